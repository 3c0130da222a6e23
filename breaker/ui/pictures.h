// The breaker analyzer's pictures, all drawn here: the channel lamps, the
// operating-power lamps, the twelve travel-sensor kinds and the program icon.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace brevik {

// A round indicator lamp of the given diameter: lit in the colour, or dark.
QPixmap LampPicture(int size, const QColor& colour, bool lit);
// The power lamps of the test window: a grey bulb (off) or a glowing green one (on).
QPixmap PowerLampPicture(bool on, int size = 32);
constexpr int kSensorKinds = 12;
// Sensor kind 0 .. 11: linear and rotary travel sensors of different
// lengths and mountings, each with its own drawing and caption.
QPixmap SensorPicture(int kind, int width = 120, int height = 90);
// The program's icon: a breaker contact pair over a travel curve.
QIcon ProgramIcon();
// The pictures of the main window's tool bar, by the button's name: tbnew,
// tbopen, tbsave, tbpreview, TbPrint, TBset, tbTest, TBpara, TBDataTable,
// TBCoor, tbCali, TBKeyBoard (an empty icon for any other name).
QIcon ToolBarIcon(const QString& button);

}  // namespace brevik
