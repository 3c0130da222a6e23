// The launcher's pictures, drawn by us with QPainter: the main window's
// background, one "photo" of each instrument with its caption, the word
// buttons, the help window's page, and the suite's desktop icons. Needs a
// QGuiApplication (fonts).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace lantora {

enum class Instrument {
  Breaker,
  LoopResistance,
  DcHighVoltage,
  Insulation,
  DcResistance,
  TurnsRatio,
  TransformerLoss,
  InstrumentTransformer
};

// The caption each instrument's button shows ("开关动特性测试", ...).
QString InstrumentCaption(Instrument kind);

QImage MainBackground();                    // 1280 x 1024
QImage InstrumentPicture(Instrument kind);  // 200 x 150, photo and caption
QImage WordButtonPicture(const QString& word, int width, int height);
QImage HelpBackground();  // 400 x 600

// Desktop icons (square): one per instrument program, and the launcher's.
QImage InstrumentIcon(Instrument kind, int size);
QImage LauncherIcon(int size);

// The suite's font for Chinese words, pixelHeight pixels high.
QFont ChineseFont(int pixelHeight, bool bold);

}  // namespace lantora
