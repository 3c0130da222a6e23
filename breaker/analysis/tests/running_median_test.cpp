// The running median and the curve filter against a plain sort of every window.
#include "curve_filter.h"
#include "running_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace brevik {
namespace {

// The filter as the curve thread first did it: sort each window of 89 by
// exchange and take element 44.
uint16_t sortedWindowMedian(const std::vector<uint16_t>& in, size_t i) {
  // The window is copied because the sort below reorders it in place. The caller must keep i + 89
  // within the input, since nothing here checks it.
  uint16_t w[kMedianWindow];
  std::copy(in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i) + kMedianWindow, w);
  // After pass a, w[a] holds the smallest of the elements from a on, so the array ends up
  // ascending. Equal values are left where they are, which does not change the element at the
  // middle rank.
  for (int a = 0; a < kMedianWindow; ++a)
    for (int b = a + 1; b < kMedianWindow; ++b)
      if (w[b] < w[a]) std::swap(w[a], w[b]);
  return w[kMedianRank];
}

// spread is the largest value drawn, itself included, and has to stay within 65535 or the cast
// would wrap. The fixed seed repeats the same samples on every run of a build, so a failing window
// can be reproduced.
std::vector<uint16_t> randomSamples(size_t n, uint32_t seed, int spread) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dist(0, spread);
  std::vector<uint16_t> v(n);
  for (auto& x : v) x = static_cast<uint16_t>(dist(rng));
  return v;
}

TEST(RunningMedianTest, MatchesSortedWindowsOnRandomAndShapedData) {
  struct Case {
    const char* name;
    std::vector<uint16_t> data;
  };
  std::vector<Case> cases;
  cases.push_back({"full 16-bit range", randomSamples(3000, 1, 65535)});
  cases.push_back({"few distinct values (many ties)", randomSamples(3000, 2, 3)});
  cases.push_back({"all equal", std::vector<uint16_t>(500, 7)});
  std::vector<uint16_t> ramp(2000), saw(2000), spikes = randomSamples(2000, 3, 100);
  // The largest value is 1999 * 30 = 59970, which still fits 16 bits. A longer ramp or a steeper
  // step would wrap and no longer be a ramp.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint16_t>(i * 30);
  // A tooth climbs to 149 * 400 = 59600 and drops to 0. Its 150 samples are more than a window, so
  // some windows lie wholly on a slope and others straddle the drop.
  for (size_t i = 0; i < saw.size(); ++i) saw[i] = static_cast<uint16_t>((i % 150) * 400);
  // At a distance of 37 samples a window of 89 holds two or three spikes, far fewer than the 45 it
  // would take to lift the median to 65535.
  for (size_t i = 0; i < spikes.size(); i += 37) spikes[i] = 65535;
  cases.push_back({"rising ramp", ramp});
  cases.push_back({"falling ramp", std::vector<uint16_t>(ramp.rbegin(), ramp.rend())});
  cases.push_back({"saw tooth", saw});
  cases.push_back({"noise with spikes", spikes});
  cases.push_back({"exactly one window", randomSamples(89, 4, 1000)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> got = runningMedian89(c.data);
    // 3000 samples give 2912 windows. A wrong size has to end the test here, because a longer
    // result would make the loop below read past the end of the data.
    ASSERT_EQ(got.size(), c.data.size() - kMedianWindow + 1);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], sortedWindowMedian(c.data, i)) << "window " << i;
  }
}

TEST(RunningMedianTest, ShortInputAndWindowCount) {
  // 88 samples are one short of a window, so there is no median to give.
  EXPECT_TRUE(runningMedian89(std::vector<uint16_t>(88, 1)).empty());
  EXPECT_TRUE(runningMedian89(std::vector<uint16_t>()).empty());
  std::vector<uint16_t> data = randomSamples(300, 5, 500);
  std::vector<uint16_t> part = runningMedian89(data.data(), data.size(), 10);
  ASSERT_EQ(part.size(), 10u);
  for (size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i], sortedWindowMedian(data, i));
  // A limit above the 300 - 88 = 212 possible windows is cut to what the data hold.
  EXPECT_EQ(runningMedian89(data.data(), data.size(), 100000).size(), data.size() - 88);
}

TEST(CurveFilterTest, FilteredCurvesAreWindowMediansThenTheLast89SamplesUnfiltered) {
  const size_t n = 1000;
  std::vector<uint16_t> travel = randomSamples(n, 6, 4000);
  std::vector<uint16_t> current = randomSamples(n, 7, 2047);
  FilteredCurves f = filterCurves(travel, current, 1, 100, 5);
  ASSERT_EQ(f.travel.size(), n);
  ASSERT_EQ(f.current.size(), n);
  // The last median is expected at 910. A whole window would also fit at 911, but that sample
  // already belongs to the raw tail.
  for (size_t i = 0; i + kMedianWindow < n; ++i) {  // 0 .. n - 90
    ASSERT_EQ(f.travel[i], sortedWindowMedian(travel, i)) << i;
    ASSERT_EQ(f.current[i], sortedWindowMedian(current, i)) << i;
  }
  for (size_t i = n - kMedianWindow; i < n; ++i) {
    EXPECT_EQ(f.travel[i], travel[i]) << i;
    EXPECT_EQ(f.current[i], current[i]) << i;
  }
  EXPECT_EQ(f.marks.filtered, 1);
}

// The marks by a literal reading of their definition.
CurveMarks bruteMarks(const std::vector<uint16_t>& raw, const FilteredCurves& f, int sign, long w, long margin) {
  // A signed length lets the loop bounds below go negative for a short curve, which skips the
  // work; an unsigned one would wrap to a huge limit. The curves need at least one sample, as
  // element 0 is read without a check.
  const long n = static_cast<long>(raw.size());
  // Samples past the end count as zero. This matters for the starting change r(0) - r(w) when the
  // curve is no longer than w.
  auto r = [&](long i) { return i < n ? static_cast<int>(raw[static_cast<size_t>(i)]) : 0; };
  CurveMarks m;
  long maxAt = 0, minAt = 0;
  m.travelMax = m.travelMin = f.travel[0];
  m.currentMax = m.currentMin = f.current[0];
  m.changeMax = m.changeMin = sign * (r(0) - r(w));
  for (long i = 0; i <= n - 90; ++i) {
    // The extremes leave out the end margin: with 3000 samples and a margin of 14 the last index
    // considered is 2897, while the medians run to 2910.
    if (i <= n - margin - 89) {
      int t = f.travel[static_cast<size_t>(i)], c = f.current[static_cast<size_t>(i)];
      // The strict comparison keeps the earliest index among equal extremes, and that index
      // decides where the searches after the loop begin.
      if (t > m.travelMax) m.travelMax = t, maxAt = i;
      if (t < m.travelMin) m.travelMin = t, minAt = i;
      m.currentMax = std::max(m.currentMax, c);
      m.currentMin = std::min(m.currentMin, c);
    }
    // The change is taken from raw samples, not from medians. With n = 3000 and w = 100 the last
    // start is 2811, so i + w reaches 2911 at most.
    if (i <= n - w - 89) {
      int t = sign * (r(i) - r(i + w));
      if (t > m.changeMax) m.changeMax = t, m.changeMaxIndex = static_cast<int>(i);
      if (t < m.changeMin) m.changeMin = t, m.changeMinIndex = static_cast<int>(i);
    }
  }
  // Starting from the maximum gives that same value when nothing lower follows. The search runs on
  // to n - 90, past the margin that bounded the maximum itself.
  m.travelMinAfterMax = m.travelMax;
  for (long i = maxAt + 1; i <= n - 90; ++i) m.travelMinAfterMax = std::min<int>(m.travelMinAfterMax, f.travel[static_cast<size_t>(i)]);
  m.travelMaxAfterMin = m.travelMin;
  for (long i = minAt + 1; i <= n - 90; ++i) m.travelMaxAfterMin = std::max<int>(m.travelMaxAfterMin, f.travel[static_cast<size_t>(i)]);
  m.filtered = 1;
  return m;
}

TEST(CurveFilterTest, MarksFollowTheFilteredExtremesAndTheTenMillisecondChange) {
  // A stroke with overshoot and rebound, noise on top; both operation signs.
  const long n = 3000;
  std::mt19937 rng(8);
  std::uniform_int_distribution<int> noise(0, 40);
  std::vector<uint16_t> travel(n), current(n);
  for (long i = 0; i < n; ++i) {
    // Flat at 1000, then up 6 per sample to 4600 at 1400, up 3 per sample to 4900 at 1500, and
    // down 0.5 per sample to about 4150 at the end.
    double x = i < 800 ? 1000 : i < 1400 ? 1000 + (i - 800) * 6.0 : i < 1500 ? 4600 + (i - 1400) * 3.0 : 4900 - (i - 1500) * 0.5;
    travel[static_cast<size_t>(i)] = static_cast<uint16_t>(std::max(0.0, x) + noise(rng));
    current[static_cast<size_t>(i)] = static_cast<uint16_t>(i > 200 && i < 900 ? 1500 + noise(rng) : noise(rng));
  }
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    FilteredCurves f = filterCurves(travel, current, sign, 100, 14);
    // The expected marks are built on the filter's own medians, so this comparison checks the
    // marks alone.
    CurveMarks want = bruteMarks(travel, f, sign, 100, 14);
    EXPECT_EQ(f.marks.toArray(), want.toArray());
  }
  FilteredCurves f = filterCurves(travel, current, 1, 100, 14);
  EXPECT_GT(f.marks.travelMax, 4800);
  EXPECT_LT(f.marks.travelMinAfterMax, f.marks.travelMax);
  EXPECT_EQ(CurveMarks::fromArray(f.marks.toArray()).toArray(), f.marks.toArray());
}

TEST(CurveFilterTest, ShortCurvesAreCarriedOverWholeAndAMissingCurrentCountsZero) {
  std::vector<uint16_t> travel = randomSamples(50, 9, 100);
  FilteredCurves f = filterCurves(travel, {}, 1, 100, 5);
  EXPECT_EQ(f.travel, travel);
  EXPECT_EQ(f.current, std::vector<uint16_t>(50, 0));
  FilteredCurves none = filterCurves({}, {}, 1, 100, 5);
  EXPECT_TRUE(none.travel.empty());
  EXPECT_EQ(none.marks.filtered, 1);
}

TEST(CurveFilterTest, AKeptFilterGivesEachTestInTurnWhatAFreshFilterGives) {
  // Tests of different lengths and signs through one filter, each compared
  // with a fresh filter: nothing of an earlier, longer test may show through.
  struct Case {
    size_t travelSamples, currentSamples;
    int sign, changeWindow, endMargin;
    unsigned seed;
  };
  const Case cases[] = {
      {5000, 5000, 1, 100, 14, 21},  // a long test first: the buffers grow to it
      {1200, 700, -1, 100, 5, 22},   // shorter, with a short current padded by zeros
      {3000, 3000, 1, 200, 14, 23},
      {60, 0, 1, 100, 5, 24},        // shorter than one window, no current
      {0, 0, 1, 100, 5, 25},
      {5000, 5000, -1, 100, 14, 26},
  };
  CurveFilter kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.travelSamples);
    const std::vector<uint16_t> travel = randomSamples(c.travelSamples, c.seed, 4000);
    // The shifted seed keeps the current from repeating the travel's random sequence.
    const std::vector<uint16_t> current = randomSamples(c.currentSamples, c.seed + 100, 2047);
    const FilteredCurves fresh = filterCurves(travel, current, c.sign, c.changeWindow, c.endMargin);
    // The result is a reference into the kept filter, so the next call changes what it shows; it
    // has to be compared before the loop goes on.
    const FilteredCurves& reused = kept.filter(travel, current, c.sign, c.changeWindow, c.endMargin);
    EXPECT_EQ(&reused, &kept.curves());
    EXPECT_EQ(reused.travel, fresh.travel);
    EXPECT_EQ(reused.current, fresh.current);
    EXPECT_EQ(reused.marks.toArray(), fresh.marks.toArray());
  }

  // A test of no more samples than the last one filters in the same buffers.
  const std::vector<uint16_t> travel = randomSamples(4000, 30, 4000);
  // The address is noted before the call, since an unchanged address afterwards shows that the
  // travel buffer was not replaced.
  const uint16_t* before = kept.curves().travel.data();
  kept.filter(travel, travel, 1, 100, 14);
  EXPECT_EQ(kept.curves().travel.data(), before);
}

}  // namespace
}  // namespace brevik
