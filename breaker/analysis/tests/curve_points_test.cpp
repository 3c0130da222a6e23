// The chart's point lists and readings from hand-made filtered curves.
#include "analysis_fixture.h"
#include "curve_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace brevik {
namespace {

using testing::ExpandTrace;
using testing::HandMadeTest;

// A close stroke from 1000 to 3000 counts (samples 200..400), overshooting to
// 3200 at 420, back to 2900 at 450 and settling at 3000 from 470; the same
// values serve as working and as filtered travel, so every point can be
// worked out by hand. Left axis 0 .. 120: the travel band is 20 .. 59.
struct ChartFixture {
  HandMadeTest t;
  FilteredCurves f;
  OperateIndex op{};

  explicit ChartFixture(int mode = 0) {
    t.rec.iOperateMode = static_cast<uint8_t>(mode);
    t.rec.iOutSddyS = 16;  // definition 1
    const long n = t.n();
    f.travel.resize(static_cast<size_t>(n));
    f.current.resize(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
      long v = i < 200 ? 1000 : i < 400 ? 1000 + 10 * (i - 200) : i < 420 ? 3000 + 10 * (i - 400)
             : i < 450 ? 3200 - 10 * (i - 420) : i < 470 ? 2900 + 5 * (i - 450) : 3000;
      f.travel[static_cast<size_t>(i)] = static_cast<uint16_t>(v);
      t.curves.travel[static_cast<size_t>(i)] = static_cast<int>(v);
      f.current[static_cast<size_t>(i)] = i >= 100 && i < 300 ? 500 : 0;
    }
    CurveMarks& m = f.marks;
    m.filtered = 1;
    m.travelMax = 3200;
    m.travelMin = 1000;
    m.travelMinAfterMax = 2900;
    m.travelMaxAfterMin = 3200;
    m.currentMax = 500;
    m.currentMin = 0;
    m.changeMax = 2000;
    m.changeMin = 0;
    m.changeMaxIndex = 250;
    // Channel 1 closes (close) at 400 or opens (open) at 300.
    if (mode == 0) {
      t.curves.setContact(1, 400, static_cast<long>(n), true);
      op[0] = 400;
    } else {
      t.curves.setContact(1, 0, 300, true);
      op[0] = 300;
    }
    t.rec.iTimeDisplay[0] = 1;
  }
  CurvePoints draw(bool travelShown, bool bars = false) {
    return DrawSeries(t.ctx(), f, op, 0.0, 120.0, travelShown, bars);
  }
};

double travelY(double v) { return (v - 1000) * 39.0 / 2200 + 20; }

TEST(DrawSeriesTest, TravelCurrentAndMarksOfAClose) {
  ChartFixture c(0);
  CurvePoints p = c.draw(true);
  const size_t shown = 1000 - 5;  // samples below N - end margin
  ASSERT_EQ(p.SeriesDistance.count, static_cast<long>(shown));
  ASSERT_EQ(p.SeriesI.count, static_cast<long>(shown));
  EXPECT_TRUE(p.SeriesSpeed.empty());
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[0].y, 20.0);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[420].y, 59.0);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[300].x, 300.0);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[300].y, travelY(2000));
  EXPECT_DOUBLE_EQ(p.SeriesI.points()[150].y, 19.0);
  EXPECT_DOUBLE_EQ(p.SeriesI.points()[50].y, 1.0);
  EXPECT_EQ(p.lblMaxXQ, "0.5A");

  // Readings: largest travel from the start, overshoot over and rebound
  // under the settled travel.
  EXPECT_EQ(p.lblMaxDg, "22.0");
  EXPECT_EQ(p.lblMaxDg1, "0.0");
  EXPECT_EQ(p.overshoot, "2.0");
  EXPECT_EQ(p.rebound, "1.0");

  // The X at both ends of the speed window 300 .. 400 of definition 1.
  ASSERT_EQ(p.marks[0].size(), 2u);
  EXPECT_DOUBLE_EQ(p.marks[0][0].x, 380.0);
  EXPECT_DOUBLE_EQ(p.marks[0][0].y, travelY(2990));
  EXPECT_DOUBLE_EQ(p.marks[0][1].x, 420.0);
  EXPECT_DOUBLE_EQ(p.marks[0][1].y, travelY(3010));
  EXPECT_DOUBLE_EQ(p.marks[1][0].y, travelY(3010));
  EXPECT_DOUBLE_EQ(p.marks[1][1].y, travelY(2990));
  EXPECT_DOUBLE_EQ(p.marks[2][0].x, 280.0);
  EXPECT_DOUBLE_EQ(p.marks[3][1].x, 320.0);
  EXPECT_DOUBLE_EQ(p.marks[3][1].y, travelY(1990));

  BreakerResults r;
  c.t.rec.iReboundDistanceDisplay = 0;
  ShowCurveReadings(r, c.t.ctx(), p);
  EXPECT_EQ(r.SGData.cell(5, 9), "2.0");
  EXPECT_TRUE(r.SGData.cell(5, 10).isEmpty());
  EXPECT_EQ(r.sgData1.cell(3, 7), "2.0");
  EXPECT_EQ(r.sgData1.cell(3, 8), "1.0");
}

TEST(DrawSeriesTest, InvertedOpenIsMirroredAndReadsTheOpenLabel) {
  ChartFixture c(1);  // rising travel in an open: drawn the other way
  ASSERT_TRUE(TravelInverted(c.t.ctx()));
  CurvePoints p = c.draw(true);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[0].y, 59.0);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[300].y, 59.0 - (travelY(2000) - 20));
  EXPECT_EQ(p.lblMaxDg, "0.0");
  EXPECT_EQ(p.lblMaxDg1, "22.0");
  EXPECT_EQ(p.overshoot, "2.0");
  EXPECT_EQ(p.rebound, "1.0");
  EXPECT_EQ(p.marks[0].size(), 2u);
}

TEST(DrawSeriesTest, NoMarksForASmallStrokeOrOtherOperations) {
  ChartFixture small(0);
  small.f.marks.travelMax = small.f.marks.travelMin + 99;
  EXPECT_TRUE(small.draw(true).marks[0].empty());
  ChartFixture sequence(0);
  sequence.t.rec.iOperateMode = 2;
  CurvePoints p = sequence.draw(true);
  for (const PointList& m : p.marks) EXPECT_TRUE(m.empty());
  EXPECT_EQ(p.lblMaxDg1, "0.0") << "close-open reads like a close";
}

TEST(DrawSeriesTest, SpeedCurveHoldsTheLastFullWindowAndReadsTheLargestChange) {
  ChartFixture c(0);
  CurvePoints p = c.draw(false);
  EXPECT_TRUE(p.SeriesDistance.empty());
  for (const PointList& m : p.marks) EXPECT_TRUE(m.empty());
  ASSERT_EQ(p.SeriesSpeed.count, 995);
  // sample 250: the close raises the travel from 1500 to 2500 over 10 ms,
  // +1000 on a scale from 0 (bottom) to 2000 (top)
  EXPECT_DOUBLE_EQ(p.SeriesSpeed.points()[250].y, 1000 * 39.0 / 2000 + 20);
  EXPECT_DOUBLE_EQ(p.SeriesSpeed.points()[0].y, 20.0);  // still: change 0
  EXPECT_DOUBLE_EQ(p.SeriesSpeed.points()[990].y, p.SeriesSpeed.points()[895].y);
  EXPECT_EQ(p.lblMaxDg, "1.00");  // 10 mm in 10 ms
  EXPECT_TRUE(p.lblMaxDg1.isEmpty());
  EXPECT_FALSE(p.travelReadings);
  BreakerResults r;
  ShowCurveReadings(r, c.t.ctx(), p);
  EXPECT_TRUE(r.SGData.cell(5, 9).isEmpty());
}

TEST(DrawSeriesTest, ContactTracesAsLinesAndAsBars) {
  ChartFixture c(0);
  c.t.rec.iTimeDisplay[1] = 1;
  c.t.curves.setContact(2, 100, 106, true);  // channel 2 closed on 100 .. 105
  auto level = [](int l) { return 120.0 * l / 120; };

  // Each trace comes as its changes; one point per sample again:
  CurvePoints lines = c.draw(true, false);
  EXPECT_EQ(lines.contacts[1].size(), 6u);  // the two ends of each run: open, closed 100 .. 105, open
  const PointList a2 = ExpandTrace(lines.contacts[1]);
  ASSERT_EQ(a2.size(), 995u);
  EXPECT_DOUBLE_EQ(a2[99].y, level(110));
  EXPECT_DOUBLE_EQ(a2[100].y, level(114));
  EXPECT_DOUBLE_EQ(a2[103].y, level(114));
  EXPECT_TRUE(lines.contacts[2].empty()) << "switched off";
  EXPECT_DOUBLE_EQ(ExpandTrace(lines.contacts[0])[500].y, level(119));

  CurvePoints bars = c.draw(true, true);
  EXPECT_TRUE(bars.contacts[1].empty()) << "bar traces are kept as their changes";
  EXPECT_EQ(bars.bars[1].changes, (std::vector<long>{100, 106}));
  const PointList b2 = ExpandTrace(bars.bars[1].points());
  ASSERT_EQ(b2.size(), 995u);
  const int want[] = {112, 114, 110, 114, 110, 114, 114, 112};  // samples 99 .. 106
  for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(b2[static_cast<size_t>(99 + k)].y, level(want[k])) << 99 + k;

  // At the 0.1 ms display resolution each closed bar sample is led by nine
  // points a tenth apart.
  c.t.rec.iTimeInterval = 2;
  CurvePoints fine = c.draw(true, true);
  const PointList f2 = ExpandTrace(fine.bars[1].points());
  ASSERT_EQ(f2.size(), 995u + 6 * 9);
  EXPECT_DOUBLE_EQ(f2[99].y, level(112));
  EXPECT_DOUBLE_EQ(f2[100].x, 99.1);
  EXPECT_DOUBLE_EQ(f2[100].y, level(110));
  EXPECT_DOUBLE_EQ(f2[101].y, level(114));
  EXPECT_DOUBLE_EQ(f2[108].x, 99.9);
  EXPECT_DOUBLE_EQ(f2[109].x, 100.0);
  EXPECT_DOUBLE_EQ(f2[109].y, level(114));
}

TEST(DrawSeriesTest, EachContactTraceGoesToTheShrinkOnceAsSoonAsItIsMade) {
  ChartFixture c(0);
  c.t.rec.iTimeDisplay[1] = 1;
  c.t.curves.setContact(2, 100, 106, true);
  const CurvePoints full = DrawSeries(c.t.ctx(), c.f, c.op, 0, 120, true, false);
  std::vector<std::pair<int, size_t>> seen;
  std::mutex lock;  // the traces are made side by side
  const CurvePoints taken = DrawSeries(c.t.ctx(), c.f, c.op, 0, 120, true, false, [&](int series, PointList& list) {
    std::lock_guard<std::mutex> g(lock);
    seen.emplace_back(series, list.size());
    list.clear();  // taken away
  });
  std::sort(seen.begin(), seen.end());
  const std::vector<std::pair<int, size_t>> expected = {{kSeriesContact1, full.contacts[0].size()},
                                                        {kSeriesContact1 + 1, full.contacts[1].size()}};
  EXPECT_EQ(seen, expected) << "the switched-on traces only; the curves are read from their words";
  EXPECT_TRUE(taken.contacts[1].empty());
  EXPECT_EQ(taken.SeriesDistance.count, full.SeriesDistance.count);
  EXPECT_EQ(taken.marks[0].size(), full.marks[0].size());
  EXPECT_EQ(taken.overshoot, full.overshoot);
}

TEST(DrawSeriesTest, FlatCurvesDrawAtTheBandBottom) {
  ChartFixture c(0);
  std::fill(c.f.travel.begin(), c.f.travel.end(), 1500);
  std::fill(c.f.current.begin(), c.f.current.end(), 0);
  c.f.marks.travelMax = c.f.marks.travelMin = 1500;
  c.f.marks.currentMax = c.f.marks.currentMin = 0;
  CurvePoints p = c.draw(true);
  EXPECT_DOUBLE_EQ(p.SeriesDistance.points()[10].y, 20.0);
  EXPECT_DOUBLE_EQ(p.SeriesI.points()[10].y, 1.0);
  EXPECT_DOUBLE_EQ(Slope(5, 5, 1, 2), 0.0);
  EXPECT_DOUBLE_EQ(Slope(10, 0, 59, 20), 3.9);
}

TEST(ChartHelpersTest, MarkerEndsAndColourBytes) {
  double x = 0;
  EXPECT_DOUBLE_EQ(MarkerLeftEnd(x, 500, true, 100, 10), 90);
  EXPECT_DOUBLE_EQ(x, 300);
  EXPECT_DOUBLE_EQ(MarkerLeftEnd(x, 500, false, 100, 1), 110);
  EXPECT_DOUBLE_EQ(x, 480);
  EXPECT_DOUBLE_EQ(MarkerRightEnd(x, 500, true, 100, 1), 110);
  EXPECT_DOUBLE_EQ(x, 520);
  EXPECT_DOUBLE_EQ(MarkerRightEnd(x, 500, false, 100, 1), 90);
  EXPECT_EQ(ColorRed(0x00C0B0A0u), 0xA0);
  EXPECT_EQ(ColorGreen(0x00C0B0A0u), 0xB0);
  EXPECT_EQ(ColorBlue(0x00C0B0A0u), 0xC0);
}

TEST(ReduceToColumnsTest, KeepsFirstLowestHighestAndLastOfEveryColumn) {
  PointList steps;
  for (int i = 0; i < 10000; ++i) steps.push_back({static_cast<double>(i), i >= 5003 && i < 5007 ? 9.0 : i % 2 ? 1.0 : 2.0});
  PointList r = ReduceToColumns(steps, 0, 10000, 100);
  EXPECT_LE(r.size(), 400u);
  EXPECT_DOUBLE_EQ(r.front().x, 0);
  EXPECT_DOUBLE_EQ(r.back().x, 9999);
  for (size_t k = 1; k < r.size(); ++k) EXPECT_LT(r[k - 1].x, r[k].x);
  // The short spike survives, and every column still spans both levels.
  EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](const ChartPoint& p) { return p.y == 9.0; }));
  int lows = 0;
  for (const ChartPoint& p : r) lows += p.y == 1.0;
  EXPECT_EQ(lows, 200);  // each column: its first point (2), its lowest and its last (both 1)
  // Short series, a bad range and points outside the range are left alone.
  PointList few(steps.begin(), steps.begin() + 400);
  EXPECT_EQ(ReduceToColumns(few, 0, 400, 100).size(), 400u);
  EXPECT_EQ(ReduceToColumns(steps, 5, 5, 100).size(), steps.size());
  PointList outside = ReduceToColumns(steps, 2000, 3000, 10);
  EXPECT_EQ(outside.size(), 9000u + 10u * 3);
}

}  // namespace
}  // namespace brevik
