// The report page as data: the table's rules, column lines and cells for
// every column count, the curve bands and scales, the contact levels in line
// and bar style, the X marks, the axis title, and how few points a long
// trace costs.
#include "report_layout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace brevik;
namespace g = brevik::report_geometry;

namespace {

// A test of n samples at factor f: travel rising from 1000 to 5000 over the
// middle half, current a block in the first quarter, channel 1 closing at 60 %.
ReportCurves curvesOf(long n, int f = 1) {
  ReportCurves c;
  c.sampleFactor = f;
  c.samples = n;
  c.endMargin = 5;
  c.travel.resize(static_cast<size_t>(n + 1));
  c.current.resize(static_cast<size_t>(n + 1));
  c.contacts.resize(static_cast<size_t>(n + 1));
  for (long i = 0; i <= n; ++i) {
    const double u = static_cast<double>(i) / n;
    c.travel[i] = u < 0.25 ? 1000 : u < 0.75 ? static_cast<int>(1000 + (u - 0.25) * 8000) : 5000;
    c.current[i] = u > 0.05 && u < 0.25 ? 800 : 20;
    c.contacts[i] = u >= 0.6 ? 0x001 : 0;
  }
  c.channelOn[0] = true;
  c.speedStart = n / 4;
  c.speedEnd = n / 2;
  return c;
}

ReportTexts textsOf(int rows, int cols) {
  ReportTexts t;
  t.rowCount = rows;
  t.colCount = cols;
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 8; ++c) t.resultCells[r][c] = QStringLiteral("%1,%2").arg(r).arg(c);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) t.titleCells[r][c] = QStringLiteral("t%1%2").arg(r).arg(c);
  return t;
}

bool within(const QPolygonF& p, double top, double bottom) {
  for (const QPointF& q : p)
    if (q.y() < top - 1e-6 || q.y() > bottom + 1e-6) return false;
  return true;
}

}  // namespace

TEST(ReportLayout, ColumnLinesAndCellsForEveryColumnCount) {
  const struct {
    int asked, used;
    std::vector<int> lines;  // x in the detail band
  } cases[] = {
      {3, 3, {40, 253, 466, 680}},
      {4, 4, {40, 200, 360, 520, 680}},
      {5, 5, {40, 168, 296, 424, 552, 680}},
      {6, 6, {40, 146, 252, 358, 464, 570, 680}},
      {8, 8, {40, 120, 200, 280, 360, 440, 520, 600, 680}},
      {0, 1, {40, 680}},
      {11, 8, {40, 120, 200, 280, 360, 440, 520, 600, 680}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    const ReportLayout l = LayoutReport(textsOf(13, c.asked), curvesOf(1000), false);
    EXPECT_EQ(l.colCount, c.used);
    ASSERT_EQ(l.columnLines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const QLineF& line = l.columnLines[i];
      EXPECT_EQ(line.x1(), 38 + c.lines[i]);
      const bool outer = i == 0 || i + 1 == c.lines.size();
      EXPECT_EQ(line.y1(), outer ? 113 : 113 + 125) << i;
      EXPECT_EQ(line.y2(), 113 + 450) << i;
    }
    // Cells stand 20 to the right of their column line, 8 below their rule.
    ASSERT_EQ(l.resultCells.size(), static_cast<size_t>(13 * c.used));
    for (int col = 0; col < c.used; ++col) {
      const QRectF cell = l.resultCells[static_cast<size_t>(col)].rect;
      EXPECT_EQ(cell.left(), 38 + 40 + col * (640 / c.used) + 20) << col;
      EXPECT_EQ(cell.top(), 113 + 133);
    }
    EXPECT_EQ(l.resultCells.back().text, QStringLiteral("12,%1").arg(c.used - 1));
  }
}

TEST(ReportLayout, RulesRowsAndTheTitleBlock) {
  const ReportLayout l = LayoutReport(textsOf(20, 6), curvesOf(1000), false);
  ASSERT_EQ(l.rules.size(), 19u);
  for (int i = 0; i < 19; ++i) {
    EXPECT_EQ(l.rules[i].y1(), 113 + 25 * i);
    EXPECT_EQ(l.rules[i].x1(), 78);
    EXPECT_EQ(l.rules[i].x2(), 718);
  }
  ASSERT_EQ(l.separators.size(), 3u);
  EXPECT_EQ(l.separators[0].x1(), 38 + 146);
  EXPECT_EQ(l.separators[2].x1(), 38 + 464);
  EXPECT_EQ(l.separators[1].y2() - l.separators[1].y1(), 125);
  EXPECT_EQ(l.rowCount, 13);  // clamped
  EXPECT_EQ(l.resultCells[6 * 12].rect.top(), 113 + 133 + 12 * 25);
  ASSERT_EQ(l.titleCells.size(), 20u);
  const int lefts[4] = {60, 166, 378, 484};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      const print::Item& t = l.titleCells[static_cast<size_t>(i * 4 + j)];
      EXPECT_EQ(t.rect.left(), 38 + lefts[j]);
      EXPECT_EQ(t.rect.top(), 113 + 8 + 25 * i);
      EXPECT_EQ(t.text, QStringLiteral("t%1%2").arg(i).arg(j));
    }
  // No rows: only the rules and the title block.
  EXPECT_TRUE(LayoutReport(textsOf(0, 6), curvesOf(1000), false).resultCells.empty());
}

TEST(ReportLayout, ContactLevelsInLineAndBarStyle) {
  // Channel 2 (A2): closed 114, open 112, bar step 110.
  const struct {
    std::vector<int> bits;
    bool bars;
    std::vector<int> levels;
  } cases[] = {
      {{0, 0, 1, 1, 1, 1, 1, 0}, false, {112, 112, 114, 114, 114, 114, 114, 112}},
      {{0, 0, 1, 1, 1, 1, 1, 0}, true, {112, 112, 114, 110, 114, 110, 114, 112}},
      // Sample 0: the neighbour before the array counts as open.
      {{1, 1, 1, 0, 0, 0, 0, 0}, true, {114, 110, 114, 112, 112, 112, 112, 112}},
      {{0, 1, 1, 0, 1, 0, 0, 0}, true, {112, 114, 114, 112, 114, 112, 112, 112}},
  };
  for (const auto& c : cases) {
    ReportCurves curves;
    curves.samples = static_cast<long>(c.bits.size()) - 1 + 5;
    curves.endMargin = 5;
    curves.barStyle = c.bars;
    for (int b : c.bits) curves.contacts.push_back(static_cast<uint16_t>(b ? 0x002 : 0));
    EXPECT_EQ(ReportContactLevels(curves, 2), c.levels);
  }
  EXPECT_EQ(reportClosedLevel(1), 119);
  EXPECT_EQ(reportOpenLevel(12), 62);
  EXPECT_EQ(reportBarStepLevel(9), 75);
}

TEST(ReportLayout, CurvesStayInTheirBandsAndTheTravelScale) {
  ReportCurves c = curvesOf(30000);
  ReportLayout l = LayoutReport(textsOf(13, 6), c, false);
  const double travelTop = g::bandY(59.0 / 120), travelBottom = g::bandY(20.0 / 120);
  EXPECT_TRUE(within(l.travelOrSpeed, travelTop, travelBottom));
  EXPECT_TRUE(within(l.current, g::bandY(19.0 / 120), g::bandY(1.0 / 120)));
  EXPECT_EQ(l.curveLow, 1000);
  EXPECT_EQ(l.curveHigh, 5000);
  EXPECT_DOUBLE_EQ(l.curveScale, (24 * 59.0 / 120 - 24 * 20.0 / 120) / 4000);
  EXPECT_NEAR(l.travelOrSpeed.first().y(), travelBottom, 1e-6);  // starts at its lowest
  // Running the other way, the curve hangs from the top of its band.
  c.travelInverted = true;
  l = LayoutReport(textsOf(13, 6), c, false);
  EXPECT_NEAR(l.travelOrSpeed.first().y(), travelTop, 1e-6);
  // A flat travel: a line at the bottom of the band (the top when inverted), no X.
  c = curvesOf(30000);
  std::fill(c.travel.begin(), c.travel.end(), 3000);
  l = LayoutReport(textsOf(13, 6), c, false);
  EXPECT_EQ(l.curveScale, 0);
  EXPECT_NEAR(l.travelOrSpeed.first().y(), travelBottom, 1e-6);
  for (const QPolygonF& m : l.marks) EXPECT_TRUE(m.isEmpty());
  // Speed instead of travel: in the same band.
  c = curvesOf(30000);
  c.travelShown = false;
  c.speedShown = true;
  l = LayoutReport(textsOf(13, 6), c, false);
  EXPECT_FALSE(l.travelOrSpeed.isEmpty());
  EXPECT_TRUE(within(l.travelOrSpeed, travelTop, travelBottom));
  // The close raises the travel 8000 / 30000 per sample: the speed reads +27
  // over 10 ms (100 samples) of it, and 0 at rest. An open lowering it the
  // same way reads the same.
  EXPECT_EQ(l.curveLow, 0);
  EXPECT_NEAR(l.curveHigh, 27, 1);
  c.operateMode = 1;
  for (int& t : c.travel) t = 6000 - t;
  l = LayoutReport(textsOf(13, 6), c, false);
  EXPECT_EQ(l.curveLow, 0);
  EXPECT_NEAR(l.curveHigh, 27, 1);
}

TEST(ReportLayout, SpeedWindowMarks) {
  const struct {
    int operateMode;
    int span;
    bool marked;
  } cases[] = {{0, 4000, true}, {1, 4000, true}, {2, 4000, false}, {0, 99, false}, {0, 100, true}};
  for (const auto& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.operateMode << " " << cs.span);
    ReportCurves c = curvesOf(20000, 10);
    for (int& v : c.travel) v = 1000 + (v - 1000) * cs.span / 4000;
    c.operateMode = cs.operateMode;
    const ReportLayout l = LayoutReport(textsOf(13, 6), c, false);
    for (const QPolygonF& m : l.marks) EXPECT_EQ(m.size(), cs.marked ? 2 : 0);
    if (!cs.marked) continue;
    // Each stroke spans 20 x F samples either side of its end.
    EXPECT_NEAR(l.marks[0][0].x(), g::sampleX(c.speedStart - 200, c.samples), 1e-6);
    EXPECT_NEAR(l.marks[0][1].x(), g::sampleX(c.speedStart + 200, c.samples), 1e-6);
    EXPECT_NEAR(l.marks[2][0].x(), g::sampleX(c.speedEnd - 200, c.samples), 1e-6);
    // The first stroke rises, the second falls.
    EXPECT_LT(l.marks[0][1].y(), l.marks[0][0].y());
    EXPECT_GT(l.marks[1][1].y(), l.marks[1][0].y());
  }
}

TEST(ReportLayout, AxisTitleColoursAndLabelsOfChannelsShown) {
  ReportCurves c = curvesOf(20000, 10);
  c.channelOn.fill(false);
  c.channelOn[4] = true;  // B1 only
  c.contacts.assign(c.contacts.size(), 0x010);
  ReportLayout l = LayoutReport(textsOf(13, 6), c, true);
  EXPECT_EQ(l.axisTitle, "T(0.01ms)");
  EXPECT_EQ(LayoutReport(textsOf(13, 6), curvesOf(2000, 1), true).axisTitle, "T(0.1ms)");
  EXPECT_TRUE(l.contactTraces[0].isEmpty());
  EXPECT_FALSE(l.contactTraces[4].isEmpty());
  int channelLabels = 0;
  std::vector<QColor> curvePens;
  for (const print::Item& it : l.page) {
    if (it.kind == print::Item::Kind::Text && it.text.size() == 2 && it.text[1].isDigit()) {
      ++channelLabels;
      EXPECT_EQ(it.text, "B1");
      EXPECT_EQ(it.style.color, report_colors::phase(5));
    }
    if (it.kind == print::Item::Kind::Polyline && it.pen != report_colors::marks()) curvePens.push_back(it.pen);
  }
  EXPECT_EQ(channelLabels, 1);
  // Printed: travel and current black, the contact trace green.
  ASSERT_EQ(curvePens.size(), 3u);
  EXPECT_EQ(curvePens[0], QColor(Qt::black));
  EXPECT_EQ(curvePens[1], QColor(Qt::black));
  EXPECT_EQ(curvePens[2], report_colors::phase(5));
  // Previewed: in their colours.
  l = LayoutReport(textsOf(13, 6), c, false);
  curvePens.clear();
  for (const print::Item& it : l.page)
    if (it.kind == print::Item::Kind::Polyline && it.pen != report_colors::marks()) curvePens.push_back(it.pen);
  EXPECT_EQ(curvePens[0], report_colors::travel());
  EXPECT_EQ(curvePens[1], report_colors::current());
}

TEST(ReportLayout, ALongTestCostsItsChangesNotItsSamples) {
  // 990,000 samples, every channel on, contacts bouncing a few times.
  ReportCurves c = curvesOf(990000, 10);
  c.channelOn.fill(true);
  c.barStyle = true;
  for (long i = 0; i <= c.samples; ++i) {
    const double u = static_cast<double>(i) / c.samples;
    const bool bounce = u > 0.601 && u < 0.602;
    c.contacts[static_cast<size_t>(i)] = u >= 0.6 && !bounce ? 0xFFF : 0;
  }
  const ReportLayout l = LayoutReport(textsOf(13, 8), c, false);
  const int columns = static_cast<int>(g::plotRect().width() * 4);
  EXPECT_LE(l.travelOrSpeed.size(), 4 * columns + 8);
  EXPECT_LE(l.current.size(), 4 * columns + 8);
  for (int k = 0; k < 12; ++k) {
    // Open, closed, open again (the bounce), closed: a handful of points and two bars.
    EXPECT_LE(l.contactTraces[k].size(), 10) << k;
    EXPECT_EQ(l.contactBars[k].size(), 2u) << k;
    EXPECT_TRUE(within(l.contactTraces[k], g::bandY(reportClosedLevel(k + 1) / 120.0),
                       g::bandY(reportOpenLevel(k + 1) / 120.0)));
  }
  // Everything lies inside the plot.
  const QRectF plot = g::plotRect().adjusted(-0.5, -0.5, 0.5, 0.5);
  for (const QPolygonF* p : {&l.travelOrSpeed, &l.current})
    for (const QPointF& q : *p) EXPECT_TRUE(plot.contains(q));
}
