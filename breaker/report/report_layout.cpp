/*
 * Turns the report's texts and sample arrays into one display list of lines, boxes, polylines and
 * text in page pixels. LayoutReport places the table first, then has the draw helpers reduce
 * travel or speed, coil current and contacts to polygons held in ReportLayout, and last appends
 * those polygons to the page with their pens. Curve values pass through two scales: a BandMap
 * takes a raw value to the left axis' 0 to 24, and bandY takes a fraction of that axis to a page
 * y. The curves share the axis without overlapping: contacts use 60 to 119 of its 120 parts,
 * travel or speed 20 to 59, current 1 to 19.
 */
#include "report_layout.h"

#include "curve_points.h"

#include <algorithm>
#include <cmath>

namespace brevik {

namespace report_geometry {

// Integer division leaves a remainder, which the last column absorbs: with 6 columns the width is
// 106, so the lines run 40, 146 ... 570, and the last is pinned to 680 instead of 676.
int columnLineX(int i, int colCount) {
  if (colCount < 1) colCount = 1;
  if (i >= colCount) return kTableLeft + kTableWidth;
  return kTableLeft + i * (kTableWidth / colCount);
}

// 60 is the table's left edge plus an inset of 20. The column width is the same truncated one as
// in columnLineX, so texts keep that inset in every column.
int resultCellLeft(int j, int colCount) { return 60 + j * (kTableWidth / std::max(colCount, 1)); }

// 133 is the five title-block rows (5 x 25) plus 8, so row 0 starts 8 below the sixth rule.
int resultCellTop(int i) { return 133 + i * kRowHeight; }

QRectF plotRect() {
  return QRectF(kBandLeft + kChartLeft, kDetailTop + kChartTop, kChartWidth, kChartHeight - kAxisStrip);
}

double bandY(double fraction) {
  const QRectF p = plotRect();
  return p.bottom() - fraction * p.height();
}

// With no samples everything falls on the left edge rather than dividing by zero. Positions are
// not clamped: an x below 0 or above the sample count lands outside the plot.
double sampleX(double x, long samples) {
  const QRectF p = plotRect();
  return p.left() + (samples > 0 ? x / static_cast<double>(samples) : 0.0) * p.width();
}

}  // namespace report_geometry

namespace {

using namespace report_geometry;

// The report's own font: Arial 8 pt in the detail band.
const print::TextStyle kBandFont{print::Face::Sans, print::pointsToPixels(8), false, Qt::black};

// The contact rule of one channel, sample after sample: open, closed, and in
// bar style the bar step for a closed sample between two closed ones that
// does not follow a step.
class ContactRule {
 public:
  // Keeps a reference to the curves, so they must outlive the rule. Use a new rule for each
  // channel and call next() with i rising by one from 0, because step_ carries over from the
  // previous call.
  ContactRule(const ReportCurves& c, int k) : c_(c), k_(k) {}
  int next(long i) {
    if (c_.contactState(i, k_) == 0) {
      step_ = false;
      return reportOpenLevel(k_);
    }
    // Both neighbours must be closed, so the first and last sample of a closed stretch stay at the
    // closed level. For channel 2 closed at samples 2 to 6 the levels are 114, 110, 114, 110, 114.
    if (c_.barStyle && !step_ && c_.contactState(i - 1, k_) == 1 && c_.contactState(i + 1, k_) == 1) {
      step_ = true;
      return reportBarStepLevel(k_);
    }
    step_ = false;
    return reportClosedLevel(k_);
  }

 private:
  const ReportCurves& c_;
  int k_;
  // True when the previous sample was drawn at the bar step, which forces the next closed one back
  // to the closed level.
  bool step_ = false;
};

double levelY(int level120) { return bandY(level120 / 120.0); }

// Points of a curve every tenth sample, reduced to what four columns per
// page pixel can show, mapped onto the page.
QPolygonF toPage(const PointList& points, long samples) {
  // The plot is 585 pixels wide, so the curve is reduced to 2340 columns however long the test is.
  const int columns = static_cast<int>(plotRect().width() * 4);
  const PointList reduced = ReduceToColumns(points, 0, static_cast<double>(samples), columns);
  QPolygonF out;
  out.reserve(static_cast<int>(reduced.size()));
  for (const ChartPoint& p : reduced) out << QPointF(sampleX(p.x, samples), bandY(p.y / kAxisMax));
  return out;
}

// A value's place in its band, as the painters map it.
struct BandMap {
  double top, bottom, low, scale;
  bool inverted = false;
  double y(double v) const { return inverted ? top - (v - low) * scale : bottom + (v - low) * scale; }
};

// Fractions are of the whole left axis. Travel from 1000 to 5000 in the band 20/120 to 59/120
// gives bottom 4, top 11.8 and scale 0.00195, so 3000 maps to 7.9. A flat curve gets scale 0 and
// lies on the band's bottom, or its top when inverted.
BandMap bandOf(double topFraction, double bottomFraction, double low, double high) {
  BandMap m;
  m.top = topFraction * kAxisMax;
  m.bottom = bottomFraction * kAxisMax;
  m.low = low;
  m.scale = high == low ? 0.0 : (m.top - m.bottom) / (high - low);
  return m;
}

void drawTravel(ReportLayout& out, const ReportCurves& c) {
  const long n = c.samples, last = n - c.endMargin;
  if (last < 0) return;
  int low = c.travelAt(0), high = low;
  // The extremes come from every sample, not just the tenth ones that are drawn, so the points
  // below cannot leave the band.
  for (long i = 1; i <= last; ++i) {
    low = std::min(low, c.travelAt(i));
    high = std::max(high, c.travelAt(i));
  }
  BandMap m = bandOf(59.0 / 120, 20.0 / 120, low, high);
  m.inverted = c.travelInverted;
  out.curveLow = low;
  out.curveHigh = high;
  out.curveScale = m.scale;
  PointList points;
  for (long x = 0; x < last; x += 10) points.push_back({static_cast<double>(x), m.y(c.travelAt(x))});
  out.travelOrSpeed = toPage(points, n);
  // The X at both ends of channel 1's speed window.
  if (high - low < 100 || (c.operateMode != 0 && c.operateMode != 1)) return;
  // Strokes 0 and 1 cross at the window's start, 2 and 3 at its end. Each reaches 20 x F samples
  // sideways and 10 travel units up and down, so the height of the X follows the curve's scale.
  const long ends[2] = {c.speedStart, c.speedEnd};
  for (int e = 0; e < 2; ++e) {
    const long p = ends[e];
    const double v = c.travelAt(p);
    const double dx = 20.0 * c.sampleFactor;
    out.marks[2 * e] << QPointF(sampleX(p - dx, n), bandY(m.y(v - 10) / kAxisMax))
                     << QPointF(sampleX(p + dx, n), bandY(m.y(v + 10) / kAxisMax));
    out.marks[2 * e + 1] << QPointF(sampleX(p - dx, n), bandY(m.y(v + 10) / kAxisMax))
                         << QPointF(sampleX(p + dx, n), bandY(m.y(v - 10) / kAxisMax));
  }
}

void drawSpeed(ReportLayout& out, const ReportCurves& c) {
  const long n = c.samples;
  const int sign = SpeedSign(c.operateMode);
  // 100 x F samples are 10 ms at either resolution: 100 at 0.1 ms, 1000 at 0.01 ms. The speed is
  // the travel difference across that window, in travel units.
  const long w = static_cast<long>(c.sampleFactor) * 100;
  auto speed = [&](long i) { return sign * (c.travelAt(i) - c.travelAt(i + w)); };
  // Stops where i + w is still a sample below n; reading further would give 0 and show up as a
  // false jump in speed. A test no longer than the window draws nothing.
  const long last = n - w - 1;
  if (last < 0) return;
  int low = speed(0), high = low;
  for (long i = 1; i <= last; ++i) {
    low = std::min(low, speed(i));
    high = std::max(high, speed(i));
  }
  const BandMap m = bandOf(59.0 / 120, 20.0 / 120, low, high);
  out.curveLow = low;
  out.curveHigh = high;
  out.curveScale = m.scale;
  PointList points;
  for (long x = 0; x < last; x += 10) points.push_back({static_cast<double>(x), m.y(speed(x))});
  out.travelOrSpeed = toPage(points, n);
}

// Leaves curveLow, curveHigh and curveScale alone, since they describe the travel or speed curve.
void drawCurrent(ReportLayout& out, const ReportCurves& c) {
  const long n = c.samples, last = n - c.endMargin;
  if (last < 0) return;
  int low = c.currentAt(0), high = low;
  for (long i = 1; i <= last; ++i) {
    low = std::min(low, c.currentAt(i));
    high = std::max(high, c.currentAt(i));
  }
  const BandMap m = bandOf(19.0 / 120, 1.0 / 120, low, high);
  PointList points;
  for (long x = 0; x < last; x += 10) points.push_back({static_cast<double>(x), m.y(c.currentAt(x))});
  out.current = toPage(points, n);
}

// One contact trace, compressed: the outline has a point only where the
// level changes (a closed stretch drawn at its closed level), and in bar
// style the stretch between its first and last bar step is one filled band
// between the closed level and the step, as the zigzag of every other sample
// reads on paper.
void drawContact(ReportLayout& out, const ReportCurves& c, int k) {
  const long n = c.samples, last = n - c.endMargin;
  if (last < 0) return;
  QPolygonF& trace = out.contactTraces[k - 1];
  std::vector<QRectF>& bars = out.contactBars[k - 1];
  const int closed = reportClosedLevel(k), step = reportBarStepLevel(k);
  ContactRule rule(c, k);
  int prevOutline = 0;
  long barFirst = -1, barLast = -1;
  // Ends the open bar, if there is one. The closed level lies above the step on the page, so it
  // gives the rectangle's top edge.
  auto closeBar = [&] {
    if (barFirst < 0) return;
    bars.push_back(QRectF(QPointF(sampleX(barFirst, n), levelY(closed)), QPointF(sampleX(barLast, n), levelY(step))));
    barFirst = barLast = -1;
  };
  for (long i = 0; i <= last; ++i) {
    const int level = rule.next(i);
    // The step is folded into the closed level, so the outline does not zigzag; only the bars show
    // the steps.
    const int outline = level == step ? closed : level;
    if (level == step) {
      // Steps within one closed stretch are exactly two samples apart, so they extend the same
      // bar: steps at 3 and 5 give one bar from 3 to 5. A lone step gives a bar of zero width.
      if (barFirst >= 0 && barLast == i - 2) barLast = i;
      else {
        closeBar();
        barFirst = barLast = i;
      }
    } else if (level != closed) {
      closeBar();
    }
    if (i == 0) {
      trace << QPointF(sampleX(0, n), levelY(outline));
    } else if (outline != prevOutline) {
      // The old level is held up to the sample before the change; without this point the line
      // would slant all the way from the previous change. Channel 1 closing at sample 600 of 1000
      // gives points at 0, 599, 600 and 995.
      const QPointF before(sampleX(i - 1, n), levelY(prevOutline));
      // When the level also changed one sample earlier, that point is already the last one and is
      // not repeated.
      if (trace.last() != before) trace << before;
      trace << QPointF(sampleX(i, n), levelY(outline));
    }
    prevOutline = outline;
  }
  // A contact still closed at the end has its bar open here.
  closeBar();
  const QPointF end(sampleX(last, n), levelY(prevOutline));
  if (trace.last() != end) trace << end;
}

// Numbers and title of the bottom axis.
void drawBottomAxis(print::Page& page, const ReportCurves& c, const QString& title) {
  const QRectF p = plotRect();
  page.push_back(print::lineItem(p.bottomLeft(), p.bottomRight()));
  page.push_back(print::lineItem(p.topLeft(), p.bottomLeft()));
  // At least 1, so the logarithm below stays finite for an empty test.
  const double n = static_cast<double>(std::max<long>(c.samples, 1));
  // A step of 1, 2 or 5 times a power of ten giving at most ten numbers.
  double step = std::pow(10.0, std::floor(std::log10(n / 10.0)));
  // For 20000 samples the step starts at 1000, which gives 20 intervals; the factor 2 gives 10, so
  // the numbers go 0, 2000 ... 20000. The factor 10 always fits, so the loop never ends without a
  // choice.
  for (double f : {1.0, 2.0, 5.0, 10.0})
    if (n / (step * f) <= 10) {
      step *= f;
      break;
    }
  for (double x = 0; x <= n + 0.5; x += step) {
    const double px = sampleX(x, c.samples);
    page.push_back(print::lineItem({px, p.bottom()}, {px, p.bottom() + 4}));
    page.push_back(print::textItem(QRectF(px - 40, p.bottom() + 4, 80, 12), QString::number(static_cast<long long>(x)),
                                   kBandFont, Qt::AlignHCenter | Qt::AlignTop));
  }
  page.push_back(print::textItem(QRectF(p.left(), p.bottom() + 16, p.width(), 13), title, kBandFont,
                                 Qt::AlignHCenter | Qt::AlignTop));
}

}  // namespace

// Runs the same ContactRule as drawContact but keeps every sample. The result has N - E + 1
// entries, or none when the margin exceeds the sample count.
std::vector<int> ReportContactLevels(const ReportCurves& curves, int k) {
  std::vector<int> levels;
  const long last = curves.samples - curves.endMargin;
  if (last < 0) return levels;
  levels.reserve(static_cast<size_t>(last + 1));
  ContactRule rule(curves, k);
  for (long i = 0; i <= last; ++i) levels.push_back(rule.next(i));
  return levels;
}

ReportLayout LayoutReport(const ReportTexts& texts, const ReportCurves& curves, bool black) {
  ReportLayout out;
  // The limits match the 13 x 8 array of result texts, and at least one column keeps the width
  // division below valid.
  out.rowCount = std::clamp(texts.rowCount, 0, 13);
  out.colCount = std::clamp(texts.colCount, 1, 8);
  print::Page& page = out.page;
  const double bx = kBandLeft, by = kDetailTop;

  // Title band.
  page.push_back(print::textItem(QRectF(kBandLeft, kTitleBandTop + 24, 718, 40), texts.title,
                                 {print::Face::Kai, print::pointsToPixels(20), true, Qt::black},
                                 Qt::AlignHCenter | Qt::AlignTop));

  // Rules, separators, column lines.
  for (int i = 0; i < kRules; ++i) {
    const double y = by + i * kRowHeight;
    out.rules.push_back(QLineF(bx + kTableLeft, y, bx + kTableLeft + kTableWidth, y));
  }
  for (int x : {146, 358, 464}) out.separators.push_back(QLineF(bx + x, by, bx + x, by + 5 * kRowHeight));
  for (int i = 0; i <= out.colCount; ++i) {
    const double x = bx + columnLineX(i, out.colCount);
    // Inner column lines start under the title block, whose own separators stand at other places;
    // the two outer ones frame the whole table.
    const bool outer = i == 0 || i == out.colCount;
    out.columnLines.push_back(QLineF(x, by + (outer ? 0 : 5 * kRowHeight), x, by + 18 * kRowHeight));
  }
  for (const QLineF& l : out.rules) page.push_back(print::lineItem(l.p1(), l.p2()));
  for (const QLineF& l : out.separators) page.push_back(print::lineItem(l.p1(), l.p2()));
  for (const QLineF& l : out.columnLines) page.push_back(print::lineItem(l.p1(), l.p2()));

  // Title block and results.
  const int titleLefts[4] = {60, 166, 378, 484}, titleRights[4] = {146, 358, 464, 680};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j)
      out.titleCells.push_back(print::textItem(
          QRectF(bx + titleLefts[j], by + 8 + i * kRowHeight, titleRights[j] - titleLefts[j] - 2, 16),
          texts.titleCells[i][j], kBandFont));
  const int columnWidth = kTableWidth / out.colCount;
  for (int r = 0; r < out.rowCount; ++r)
    for (int c = 0; c < out.colCount; ++c)
      out.resultCells.push_back(print::textItem(
          QRectF(bx + resultCellLeft(c, out.colCount), by + resultCellTop(r), columnWidth - 22, 16),
          texts.resultCells[r][c], kBandFont));
  for (const print::Item& t : out.titleCells) page.push_back(t);
  for (const print::Item& t : out.resultCells) page.push_back(t);

  // Labels beside the chart and the note.
  auto label = [&](double x, double y, const QString& text, const QColor& colour) {
    print::TextStyle s = kBandFont;
    s.color = colour;
    page.push_back(print::textItem(QRectF(bx + x, by + y, 32, 14), text, s));
  };
  label(56, 452, texts.breaks, Qt::black);
  static const char* const kNames[12] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3", "C4"};
  // Each name's height depends on its channel number alone, about 17 pixels apart from 475 to 663,
  // so a hidden channel leaves a gap and the others stay beside their traces.
  for (int k = 1; k <= 12; ++k)
    if (curves.channelOn[k - 1])
      label(64, std::round(475 + (k - 1) * (663 - 475) / 11.0), QString::fromLatin1(kNames[k - 1]),
            report_colors::phase(k));
  label(56, 720, texts.rod, Qt::black);
  label(56, 744, texts.curveCaption, report_colors::travel());
  label(56, 840, texts.coil, Qt::black);
  label(56, 864, texts.currentCaption, report_colors::current());
  page.push_back(print::textItem(QRectF(bx + kTableLeft, by + 950, kTableWidth, 16), texts.tip, kBandFont));

  // The chart.
  out.axisTitle = curves.sampleFactor == 10 ? QStringLiteral("T(0.01ms)") : QStringLiteral("T(0.1ms)");
  drawBottomAxis(page, curves, out.axisTitle);
  // Travel wins when both flags are set; with neither, the polygon stays empty and is skipped
  // below.
  if (curves.travelShown) drawTravel(out, curves);
  else if (curves.speedShown) drawSpeed(out, curves);
  drawCurrent(out, curves);
  for (int k = 1; k <= 12; ++k)
    if (curves.channelOn[k - 1]) drawContact(out, curves, k);

  const QColor travelPen = black ? QColor(Qt::black) : report_colors::travel();
  const QColor currentPen = black ? QColor(Qt::black) : report_colors::current();
  if (!out.travelOrSpeed.isEmpty()) page.push_back(print::polylineItem(out.travelOrSpeed, 1, travelPen));
  if (!out.current.isEmpty()) page.push_back(print::polylineItem(out.current, 1, currentPen));
  for (const QPolygonF& m : out.marks)
    if (!m.isEmpty()) page.push_back(print::polylineItem(m, 1, report_colors::marks()));
  // Channels that are off need no check here, as their bars and traces were never filled.
  for (int k = 1; k <= 12; ++k) {
    const QColor pen = report_colors::phase(k);
    for (const QRectF& bar : out.contactBars[k - 1]) {
      // A bar under half a pixel, such as a single step, has next to no area to fill, so it
      // becomes a vertical line. At 990000 samples half a pixel is about 846 samples.
      if (bar.width() < 0.5) page.push_back(print::lineItem(bar.topLeft(), bar.bottomLeft(), 1, pen));
      else page.push_back(print::boxItem(bar, 1, pen, pen));
    }
    if (!out.contactTraces[k - 1].isEmpty()) page.push_back(print::polylineItem(out.contactTraces[k - 1], 1, pen));
  }
  return out;
}

}  // namespace brevik
