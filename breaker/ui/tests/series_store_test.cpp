// The chart's compact series and their reduction to pixel columns.
#include "series_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace brevik {
namespace {

PointList wave(int n) {
  PointList p;
  for (int i = 0; i < n; ++i) p.push_back({static_cast<double>(i), 50 + 40 * std::sin(i / 37.0) + (i % 11 == 0 ? 9 : 0)});
  return p;
}

TEST(SeriesStoreTest, LevelStretchesKeepTheirEndsOnly) {
  PointList steps;
  for (int i = 0; i < 1000; ++i) steps.push_back({static_cast<double>(i), i < 400 || i >= 700 ? 10.0 : 20.0});
  TSeriesStore s;
  s.assign(steps);
  EXPECT_TRUE(steps.empty());
  // 0, 399 | 400, 699 | 700, 999
  ASSERT_EQ(s.size(), 6u);
  const QList<QPointF> all = s.visible(0, 1000, 500);
  const std::vector<QPointF> expected = {{0, 10}, {399, 10}, {400, 20}, {699, 20}, {700, 10}, {999, 10}};
  ASSERT_EQ(all.size(), 6);
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(all[static_cast<qsizetype>(k)], expected[k]) << k;
}

TEST(SeriesStoreTest, ColumnsKeepFirstLowestHighestLastAndTheNeighboursOfTheRange) {
  PointList p = wave(100000);
  const PointList copy = p;
  TSeriesStore s;
  s.assign(p);
  struct Case {
    double x0, x1;
    int columns;
  };
  for (const Case c : {Case{0, 100000, 800}, Case{25000, 26000, 800}, Case{30000, 90000, 300}}) {
    const QList<QPointF> v = s.visible(c.x0, c.x1, c.columns);
    EXPECT_LE(v.size(), c.columns * 4 + 2);
    // Every column's extremes are among the points.
    const double width = (c.x1 - c.x0) / c.columns;
    for (int col = 0; col < c.columns; col += 17) {
      double lo = 1e9, hi = -1e9;
      for (const ChartPoint& q : copy)
        if (q.x >= c.x0 + col * width && q.x < c.x0 + (col + 1) * width) {
          lo = std::min(lo, q.y);
          hi = std::max(hi, q.y);
        }
      bool seenLo = false, seenHi = false;
      for (const QPointF& q : v) {
        if (q.x() >= c.x0 + col * width && q.x() < c.x0 + (col + 1) * width) {
          seenLo |= std::abs(q.y() - lo) < 1e-3;
          seenHi |= std::abs(q.y() - hi) < 1e-3;
        }
      }
      EXPECT_TRUE(seenLo && seenHi) << c.x0 << " column " << col;
    }
    // The line comes in from before the range and goes on after it.
    if (c.x0 > 0) {
      EXPECT_LT(v.front().x(), c.x0);
    }
    if (c.x1 < 99999) {
      EXPECT_GT(v.back().x(), c.x1);
    }
  }
  // A narrow range with fewer than four points per column gives each point.
  const QList<QPointF> narrow = s.visible(50000, 50100, 800);
  EXPECT_EQ(narrow.size(), 101 + 2);
}

TEST(SeriesStoreTest, EmptyStoreAndEmptyRange) {
  TSeriesStore s;
  EXPECT_TRUE(s.visible(0, 10, 10).isEmpty());
  PointList p = wave(10);
  s.assign(p);
  EXPECT_TRUE(s.visible(5, 5, 10).isEmpty());
  s.clear();
  EXPECT_TRUE(s.empty());
}


// The reduction worked out point by point, as the store first did it.
QList<QPointF> naiveVisible(const std::vector<QPointF>& pts, double xMin, double xMax, int columns) {
  QList<QPointF> out;
  const size_t n = pts.size();
  size_t begin = 0;
  while (begin < n && static_cast<float>(pts[begin].x()) < static_cast<float>(xMin)) ++begin;
  size_t end = begin;
  while (end < n && !(static_cast<float>(xMax) < static_cast<float>(pts[end].x()))) ++end;
  const size_t from = begin > 0 ? begin - 1 : 0, to = end < n ? end + 1 : n;
  if (end - begin <= static_cast<size_t>(columns) * 4) {
    for (size_t i = from; i < to; ++i) out.append(pts[i]);
    return out;
  }
  if (from < begin) out.append(pts[from]);
  const double width = (xMax - xMin) / columns;
  for (size_t i = begin; i < end;) {
    const long column = static_cast<long>((pts[i].x() - xMin) / width);
    size_t first = i, low = i, high = i, last = i;
    for (++i; i < end && static_cast<long>((pts[i].x() - xMin) / width) == column; ++i) {
      if (pts[i].y() < pts[low].y()) low = i;
      if (pts[i].y() > pts[high].y()) high = i;
      last = i;
    }
    size_t previous = n;
    for (size_t k : {first, std::min(low, high), std::max(low, high), last}) {
      if (k != previous) out.append(pts[k]);
      previous = k;
    }
  }
  if (end < to) out.append(pts[end]);
  return out;
}

TEST(SeriesStoreTest, ColumnsReadFromWholeBlocksGiveThePointByPointReduction) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> level(0, 6);  // many equal values
  PointList points;
  for (int i = 0; i < 20000; ++i) points.push_back({static_cast<double>(i), static_cast<double>(level(rng))});
  std::vector<QPointF> kept;
  {
    PointList copy = points;
    TSeriesStore s;
    s.assign(copy);
    const QList<QPointF> all = s.visible(0, 20000, 100000);  // every stored point
    kept.assign(all.begin(), all.end());
  }
  TSeriesStore store;
  store.assign(points);
  for (const auto& [x0, x1, columns] : std::vector<std::tuple<double, double, int>>{
           {0, 20000, 100}, {0, 20000, 777}, {123.5, 9876.25, 333}, {5000, 5100, 7}, {0, 19999, 1}}) {
    const QList<QPointF> got = store.visible(x0, x1, columns);
    const QList<QPointF> want = naiveVisible(kept, x0, x1, columns);
    ASSERT_EQ(got.size(), want.size()) << x0 << " " << x1 << " " << columns;
    for (qsizetype k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << k;
  }
}


// A view of the chart: its time range and pixel columns.
struct View {
  double x0, x1;
  int columns;
};

// Every view hands the chart the same points from both stores.
void expectSamePoints(const TSeriesStore& made, const TSeriesStore& listed, const std::vector<View>& views) {
  for (const View& v : views) {
    SCOPED_TRACE(::testing::Message() << v.x0 << " .. " << v.x1 << " on " << v.columns);
    const QList<QPointF> got = made.visible(v.x0, v.x1, v.columns);
    const QList<QPointF> want = listed.visible(v.x0, v.x1, v.columns);
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype k = 0; k < got.size(); ++k) {
      ASSERT_EQ(got[k].x(), want[k].x()) << k;
      ASSERT_EQ(got[k].y(), want[k].y()) << k;
    }
  }
}

// Filtered words of a stroke as the chart meets them: noisy stretches, long
// level stretches (the filter's output is flat wherever the input is), single
// steps and a spike, high byte first like the program's filtered arrays.
std::vector<uint8_t> strokeWords(long n) {
  std::vector<uint8_t> bytes(static_cast<size_t>(2 * n));
  uint32_t s = 7;
  for (long i = 0; i < n; ++i) {
    s = s * 1103515245u + 12345u;
    const double u = static_cast<double>(i) / static_cast<double>(n);
    int v = u < 0.2 ? 2000 : u < 0.5 ? 2000 + static_cast<int>((u - 0.2) * 30000) + static_cast<int>((s >> 16) % 7) : 11000;
    if (u > 0.7 && u < 0.71) v = 11000 + static_cast<int>((s >> 16) % 3);
    if (i == n / 2 + 17) v = 14000;
    bytes[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(v >> 8);
    bytes[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(v & 0xFF);
  }
  return bytes;
}

// A sampled curve is handed to the chart as exactly the points a stored list
// of all its points gives: for travel, an inverted travel, the speed (a
// change over a window, held at the last full window) and scales that tie
// many values, and a curve that reads beyond its words, over whole, zoomed,
// fractional and out-of-range views.
TEST(SeriesStoreTest, SampledCurvesGiveThePointsOfTheirStoredPointList) {
  const long n = 60000;
  const std::vector<uint8_t> bytes = strokeWords(n);
  SampledCurve travel;
  travel.words = SampleWords(bytes.data(), n, false);
  travel.count = n - 14;
  travel.low = 2000;
  travel.scale = 39.0 / 12000;
  travel.foot = 20;
  SampledCurve inverted = travel;
  inverted.inverted = true;
  inverted.foot = 59;
  SampledCurve speed = travel;
  speed.window = 1000;
  speed.lastStart = n - 1000 - 14;
  speed.sign = -1;
  speed.low = -9000;
  speed.scale = 39.0 / 9000;
  SampledCurve coarse = travel;  // a scale that rounds neighbours to one level
  coarse.scale = 1e-7;
  SampledCurve beyond = speed;  // more points than words: the last read 0
  beyond.count = n + 500;
  beyond.lastStart = n + 100;

  const std::vector<View> views = {{0, 60000, 1000},   {0, 60000, 100},        {0, 60000, 1},       {0, 59986, 733},
                        {12000, 13000, 800}, {29000.5, 31000.25, 500}, {30017, 30018, 500}, {30017.2, 30017.7, 500},
                        {-500, 2000, 300},   {59000, 70000, 300},    {0, 60000, 20000},   {70000, 80000, 100},
                        {0, 12000, 2999},    {5, 6, 1}};
  int index = 0;
  for (const SampledCurve* curve : {&travel, &inverted, &speed, &coarse, &beyond}) {
    SCOPED_TRACE(::testing::Message() << "curve " << index++);
    TSeriesStore sampled, listed;
    sampled.assign(*curve);
    PointList all = curve->points();
    listed.assign(all);
    expectSamePoints(sampled, listed, views);
  }
  TSeriesStore none;
  none.assign(SampledCurve());
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.visible(0, 100, 10).isEmpty());
}

// The bar rule worked out sample by sample, as the curve thread first drew
// it: open samples at the open level; a closed sample at the step level when
// the one before drew closed and its neighbours are closed, else closed; at
// the 0.1 ms display nine points a tenth apart before each closed sample;
// the inner points of every level stretch left out.
PointList barsSampleBySample(const AnalysisContext& ctx, int channel, long end, const ContactLevels& levels) {
  auto y = [](int level) { return 120.0 * level / 120.0; };  // a left axis of 0 .. 120
  const double closedY = y(levels.closed), openY = y(levels.open), stepY = y(levels.step);
  PointList out;
  auto push = [&out](double x, double yv) {
    const size_t s = out.size();
    if (s >= 2 && out[s - 1].y == yv && out[s - 2].y == yv)
      out[s - 1].x = x;
    else
      out.push_back({x, yv});
  };
  auto state = [&](long i) { return ctx.curves.ContactState(i, channel) != 0; };
  const bool fine = ctx.rec.iTimeInterval == 2;
  bool barStep = false;
  for (long i = 0; i < end; ++i) {
    if (!state(i)) {
      push(static_cast<double>(i), openY);
      barStep = false;
      continue;
    }
    if (fine)
      for (int k = 1; k <= 9; ++k) push(static_cast<double>(i - 1) + k / 10.0, k % 2 ? stepY : closedY);
    barStep = !barStep && state(i - 1) && state(i + 1);
    push(static_cast<double>(i), barStep ? stepY : closedY);
  }
  return out;
}

// A bar trace made from its changes is handed to the chart as exactly the
// points the stored list of its points worked out sample by sample gives: short and long
// closed stretches, a bounce of one sample, stretches at either end, words
// that end before the trace, both byte orders, a channel in the high byte,
// the 0.1 ms resolution's tenth points, over whole, zoomed, fractional,
// out-of-range views and views inside long stretches.
TEST(SeriesStoreTest, BarTracesGiveThePointsOfTheirStoredPointList) {
  struct Curves : TestCurves {
    int TravelToDistance(int raw) const override { return raw; }
    int CurrentToAmps(int raw) const override { return raw; }
    QString FormatTime(int) const override { return {}; }
    QString FormatHundredths(int) const override { return {}; }
  };
  const long n = 30000;
  // Channel 1 (bit 0) and channel 9 (bit 10, in the high byte) closed on these stretches.
  // The last one goes on beyond the trace's end (n - 14) and the words.
  const std::vector<std::pair<long, long>> stretches = {{0, 3},     {100, 101},   {200, 202},     {203, 204},    {400, 406},
                                                        {408, 411}, {5000, 17000}, {17002, 17003}, {29976, 30100}};
  for (bool little : {false, true}) {
    std::vector<uint8_t> bytes(static_cast<size_t>(2 * (n - 5)));  // the words end before the trace
    for (const auto& st : stretches)
      for (long i = st.first; i < st.second && i < n - 5; ++i) {
        bytes[static_cast<size_t>(2 * i + (little ? 0 : 1))] |= 0x01;  // bit 0
        bytes[static_cast<size_t>(2 * i + (little ? 1 : 0))] |= 0x04;  // bit 10
      }
    Curves curves;
    curves.contactWords = SampleWords(bytes.data(), n - 5, little);
    curves.contactBit[8] = 10;
    for (int interval : {1, 2}) {
      TDataTableType rec;
      rec.iTimeInterval = static_cast<uint8_t>(interval);
      const AnalysisContext ctx{rec, curves, 14, true};
      for (int channel : {1, 9}) {
        for (long end : {n - 14, n + 20}) {
          SCOPED_TRACE(::testing::Message() << (little ? "low byte first" : "high byte first") << ", interval "
                                            << interval << ", channel " << channel << ", end " << end);
          const ContactLevels levels = ChannelLevels(channel, true);
          PointList points = barsSampleBySample(ctx, channel, end, levels);
          const BarTrace trace = ContactBarTrace(ctx, channel, end, 0, 120, levels);
          const PointList walked = trace.points();
          ASSERT_EQ(walked.size(), points.size());
          for (size_t k = 0; k < points.size(); ++k) {
            ASSERT_EQ(walked[k].x, points[k].x) << k;
            ASSERT_EQ(walked[k].y, points[k].y) << k;
          }
          TSeriesStore made, listed;
          made.assign(trace);
          listed.assign(points);
          expectSamePoints(made, listed,
                           {{0, 30000, 1000},     {0, 30000, 7},         {0, 30000, 20000},  {8000, 9000, 100},
                            {8000.5, 8003.2, 100}, {16990, 17010, 200},   {16990, 17010, 2},  {99.5, 205.3, 300},
                            {-10, 5, 10},         {29900, 40000, 50},    {31000, 32000, 10}, {-50, -10, 10},
                            {1000, 4000, 5},      {1000, 4000, 5000},    {4999.95, 5000.05, 3}, {0.05, 0.95, 1},
                            {395, 410.5, 1},      {395, 412, 2}});
        }
      }
    }
  }
}

}  // namespace
}  // namespace brevik
