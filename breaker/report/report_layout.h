// The breaker analyzer's printed test report: one A4 portrait page (794 x
// 1123 page pixels) with the product title, the ruled table of the title
// block and the results of the current test, and below it the chart of the
// travel (or speed), coil-current and contact curves. The page is laid out
// by plain code from what the main window shows (ReportTexts) and from the
// sample arrays (ReportCurves) into a display list; the print layer paints
// that one list onto the printer, the preview and a PDF file.
#pragma once

#include "print/display_list.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace brevik {

// The texts of one report.
struct ReportTexts {
  QString title = QStringLiteral("Kelvo高压开关动特性测试仪(V3.5)");  // QRlblTitle
  // The title block, row by row: caption, value, caption, value.
  std::array<std::array<QString, 4>, 5> titleCells;
  // The results grid shown, [row][column]; rowCount x colCount of it in use.
  std::array<std::array<QString, 8>, 13> resultCells;
  int rowCount = 0;
  int colCount = 0;
  QString breaks = QStringLiteral("断口");   // QRLP1
  QString rod = QStringLiteral("动杆");      // QRLP2
  QString coil = QStringLiteral("线圈");     // QRLP3
  QString tip = QStringLiteral("注：时间(ms),速度(m/s),距离(mm)。");  // QRLTip
  QString curveCaption = QStringLiteral("行程");  // QRLDis: travel or speed
  QString currentCaption = QStringLiteral("电流");  // QRLU
};

// The curves of one report: the median-filtered travel and coil current and
// the contact words, element i being sample i (a sample outside reads 0).
struct ReportCurves {
  int sampleFactor = 1;  // F: 10 at 0.01 ms per sample, 1 at 0.1 ms
  long samples = 0;      // N = F x test length x 1000
  int endMargin = 5;     // E
  std::vector<int> travel;
  std::vector<int> current;
  std::vector<uint16_t> contacts;  // bit c - 1 set: channel c closed
  std::array<bool, 12> channelOn{};  // A1 .. C4 shown
  bool barStyle = false;
  bool travelShown = true;   // the travel button is down
  bool speedShown = false;   // the speed button is down
  int operateMode = 0;       // 0 close, 1 open, 2 close-open, ...
  bool travelInverted = false;
  // The ends of channel 1's speed window (the X marks of a close or open).
  long speedStart = 0;
  long speedEnd = 0;

  int travelAt(long i) const { return at(travel, i); }
  int currentAt(long i) const { return at(current, i); }
  int contactState(long i, int channel) const {
    return i >= 0 && static_cast<unsigned long>(i) < contacts.size() ? (contacts[static_cast<size_t>(i)] >> (channel - 1)) & 1
                                                                     : 0;
  }

 private:
  static int at(const std::vector<int>& v, long i) {
    return i >= 0 && static_cast<unsigned long>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
  }
};

// Colours of the report.
namespace report_colors {
inline QColor phase(int channel) {  // A orange, B green, C red
  return channel <= 4 ? QColor(255, 204, 0) : channel <= 8 ? QColor(0, 128, 0) : QColor(255, 0, 0);
}
inline QColor travel() { return QColor(0, 0, 255); }
inline QColor current() { return QColor(128, 0, 128); }
inline QColor marks() { return QColor(128, 0, 0); }
}  // namespace report_colors

// Geometry, in page pixels.
namespace report_geometry {
constexpr int kBandLeft = 38;         // the bands start at the 10 mm margin
constexpr int kTitleBandTop = 38;
constexpr int kTitleBandHeight = 75;
constexpr int kDetailTop = 113;       // the detail band
constexpr int kTableLeft = 40;        // in the detail band
constexpr int kTableWidth = 640;
constexpr int kRowHeight = 25;
constexpr int kRules = 19;
// The chart within the detail band, and the strip under its plot for the
// bottom axis' numbers and title.
constexpr int kChartLeft = 90, kChartTop = 456, kChartWidth = 585, kChartHeight = 457;
constexpr int kAxisStrip = 30;
// The left axis runs from 0 to 24.
constexpr double kAxisMax = 24;

// x of column line i (0 .. colCount) in the detail band; the last one at 680.
int columnLineX(int i, int colCount);
// Left of the result cell in column j and top of the result cell in row i,
// in the detail band.
int resultCellLeft(int j, int colCount);
int resultCellTop(int i);
// The plot area of the chart on the page.
QRectF plotRect();
// Page y of band(fraction) of the left axis (fraction 0 at the bottom).
double bandY(double fraction);
// Page x of sample x of the N samples.
double sampleX(double x, long samples);
}  // namespace report_geometry

// Contact-trace levels of channel k (1 .. 12), in 120ths of the left axis.
inline int reportClosedLevel(int k) { return 124 - 5 * k; }
inline int reportOpenLevel(int k) { return 122 - 5 * k; }
inline int reportBarStepLevel(int k) { return 120 - 5 * k; }
// The level of channel k at every sample 0 .. N - E, one per sample, as the
// report draws them: open and closed levels, and in bar style every other
// sample of a closed stretch at the bar step (a sample before the array
// counts as open).
std::vector<int> ReportContactLevels(const ReportCurves& curves, int k);

// The parts of the laid-out page, for the tests, and the page itself.
struct ReportLayout {
  int rowCount = 0, colCount = 0;  // clamped: 0 .. 13 rows, 1 .. 8 columns
  std::vector<QLineF> rules;       // the 19 horizontal rules
  std::vector<QLineF> separators;  // the three title-block separators
  std::vector<QLineF> columnLines; // 0 .. colCount
  std::vector<print::Item> resultCells;  // row by row
  std::vector<print::Item> titleCells;   // row by row
  QString axisTitle;
  // The curves as drawn (page pixels); empty when not drawn.
  QPolygonF travelOrSpeed, current;
  std::array<QPolygonF, 4> marks;           // the two strokes of each X
  std::array<QPolygonF, 12> contactTraces;  // outlines of the traces
  std::array<std::vector<QRectF>, 12> contactBars;  // filled closed stretches (bar style)
  // travel/speed: low, high and scale of the values' band (0 when flat).
  double curveLow = 0, curveHigh = 0, curveScale = 0;
  print::Page page;
};

// Lays out the page; black: travel, speed and current in black (the
// printout), else in their colours (the preview). Contact traces keep their
// phase colours in both.
ReportLayout LayoutReport(const ReportTexts& texts, const ReportCurves& curves, bool black);

}  // namespace brevik
