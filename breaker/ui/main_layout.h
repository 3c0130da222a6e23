// Where the main window's controls stand, worked out from the notebook's size
// alone (no widget is touched), so the positions are tested without a
// display. Rectangles are in the coordinates of each control's parent:
// the pages in the notebook, PanBtnBar, MyChart and Panel3 in the curve page
// pPara, the channel buttons in PanEntry, the other bar controls in
// PanBtnBar, the reading controls in Panel3, the title controls in
// paneltitle, and PanL, PanR, paneltitle, PsgData and PsgData1 in the data
// page pDataTable.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <map>

namespace brevik {

// Widths of the curve page's side bars.
constexpr int kButtonBarWidth = 60;
constexpr int kReadingPanelWidth = 190;
// The data page keeps its title block and tables 800 pixels wide, centred.
constexpr int kDataPageWidth = 800;

struct MainLayout {
  std::map<QString, QRect> controls;  // by object name
  QRectF plotArea;                    // of MyChart, in the chart's coordinates
  int chartHeight = 0;                // H
  QRect at(const QString& name) const {
    const auto it = controls.find(name);
    return it == controls.end() ? QRect() : it->second;
  }
};

// The layout for a notebook of the given size (the window's size less its
// menu, tool and status bars).
MainLayout LayoutWindow(const QSize& notebook);

// The names of the channel buttons A1 .. C4 (index 0 .. 11).
extern const char* const kChannelButtonNames[12];

}  // namespace brevik
