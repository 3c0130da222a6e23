// The curve filter and the whole analysis of the largest test: 99 x 0.1 s at
// 0.01 ms per sample, 990,000 samples per curve, twelve channels switched on.
// Reported per sample of one curve (ns/sample).
#include "contact_analysis.h"
#include "curve_filter.h"
#include "program_analysis.h"
#include "results_model.h"
#include "running_median.h"
#include "travel_analysis.h"

#include "platform/c_format.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "tests/sample_array.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace brevik;

// A close of the largest test held in plain vectors.
class LargestTest : public TestCurves {
 public:
  LargestTest() {
    rec = DefaultTestRecord();
    rec.bTimeBase = 0;
    rec.iM3TestTime = 99;
    rec.iOperateMode = 0;
    for (auto& on : rec.iTimeDisplay) on = 1;
    n = SampleFactorOf(rec) * rec.iM3TestTime * 1000L;
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-30, 30);
    travel16.resize(static_cast<size_t>(n));
    current16.resize(static_cast<size_t>(n));
    contacts16.resize(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / n;
      double t = u < 0.2 ? 2000 : u < 0.5 ? 2000 + (u - 0.2) * 40000 : 14000 + 300 * std::sin((u - 0.5) * 60);
      travel16[static_cast<size_t>(i)] = static_cast<uint16_t>(t + noise(rng));
      current16[static_cast<size_t>(i)] = static_cast<uint16_t>((u > 0.05 && u < 0.3 ? 900 : 20) + noise(rng) + 30);
      uint16_t w = 0;
      for (int c = 1; c <= 12; ++c) {
        const double closesAt = 0.45 + 0.002 * c;
        const bool bounce = u > closesAt + 0.003 && u < closesAt + 0.004;
        if (u >= closesAt && !bounce) w |= static_cast<uint16_t>(1u << (c - 1));
      }
      contacts16[static_cast<size_t>(i)] = w;
    }
    travelWords = SampleWords(travel16);
    currentWords = SampleWords(current16);
    contactWords = SampleWords(contacts16);
  }
  int TravelToDistance(int raw) const override {
    return static_cast<int>(platform::roundHalfEven(std::abs(raw) * rec.iTestResLength * 100.0 / 20470));
  }
  int CurrentToAmps(int raw) const override { return static_cast<int>(platform::roundHalfEven(raw * 20000.0 / 2047)); }
  QString FormatTime(int v) const override { return platform::cformat(rec.bTimeBase ? "%.1f" : "%.2f", std::abs(v) / 100.0); }
  QString FormatHundredths(int v) const override { return platform::cformat("%.2f", std::abs(v) / 100.0); }

  TDataTableType rec;
  long n = 0;
  std::vector<uint16_t> travel16, current16, contacts16;  // the words, read where they lie
};

const LargestTest& largest() {
  static const LargestTest t;
  return t;
}

void perSample(benchmark::State& state, long n) {
  state.counters["ns/sample"] =
      benchmark::Counter(static_cast<double>(n) * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The straightforward filter: every window of both curves copied and
// partially sorted with std::nth_element.
std::vector<uint16_t> nthElementMedians(const std::vector<uint16_t>& in) {
  std::vector<uint16_t> out;
  if (in.size() < static_cast<size_t>(kMedianWindow)) return out;
  out.resize(in.size() - kMedianWindow + 1);
  uint16_t w[kMedianWindow];
  for (size_t i = 0; i < out.size(); ++i) {
    std::copy(in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i) + kMedianWindow, w);
    std::nth_element(w, w + kMedianRank, w + kMedianWindow);
    out[i] = w[kMedianRank];
  }
  return out;
}

// The first N samples of the largest test's curves (N = the benchmark's
// argument), so the cost per sample can be compared across test lengths.
struct CurvePrefix {
  explicit CurvePrefix(long n)
      : travel(largest().travel16.begin(), largest().travel16.begin() + n),
        current(largest().current16.begin(), largest().current16.begin() + n) {}
  std::vector<uint16_t> travel, current;
};

void BM_FilterCurves(benchmark::State& state) {
  const CurvePrefix t(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(filterCurves(t.travel, t.current, 1, 1000, 14));
  perSample(state, state.range(0));
}
BENCHMARK(BM_FilterCurves)->Arg(100000)->Arg(990000)->Unit(benchmark::kMillisecond);

// The filter as the program runs it: one filter kept between calls, its
// buffers sized to the test on the first.
void BM_FilterCurvesKept(benchmark::State& state) {
  const CurvePrefix t(state.range(0));
  CurveFilter filter;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(t.travel, t.current, 1, 1000, 14).marks);
  perSample(state, state.range(0));
}
BENCHMARK(BM_FilterCurvesKept)->Arg(100000)->Arg(990000)->Unit(benchmark::kMillisecond);

void BM_FilterCurvesNthElementReference(benchmark::State& state) {
  const LargestTest& t = largest();
  for (auto _ : state) {
    benchmark::DoNotOptimize(nthElementMedians(t.travel16));
    benchmark::DoNotOptimize(nthElementMedians(t.current16));
  }
  perSample(state, t.n);
}
BENCHMARK(BM_FilterCurvesNthElementReference)->Unit(benchmark::kMillisecond);

// What a data read or a file open runs: the curves filtered from their
// words where they lie into buffers kept for the test, and every result of
// the tables computed.
void BM_WholeAnalysis(benchmark::State& state) {
  const LargestTest& t = largest();
  const AnalysisContext ctx{t.rec, t, EndMarginFor(t.rec), t.rec.bTimeBase != 0};
  std::vector<uint16_t> travel(static_cast<size_t>(t.n)), current(static_cast<size_t>(t.n));
  for (auto _ : state) {
    const CurveMarks m = filterCurveWords(t.travelWords, t.currentWords, t.n, 1, 100 * ctx.sampleFactor(),
                                          ctx.endMargin, travel.data(), current.data());
    BreakerResults r;
    RefreshResults(r, ctx, true);
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(r);
  }
  perSample(state, t.n);
}
BENCHMARK(BM_WholeAnalysis)->Unit(benchmark::kMillisecond);

void BM_ResultsOnly(benchmark::State& state) {
  const LargestTest& t = largest();
  const AnalysisContext ctx{t.rec, t, EndMarginFor(t.rec), t.rec.bTimeBase != 0};
  for (auto _ : state) {
    BreakerResults r;
    RefreshResults(r, ctx, true);
    benchmark::DoNotOptimize(r);
  }
  perSample(state, t.n);
}
BENCHMARK(BM_ResultsOnly)->Unit(benchmark::kMillisecond);

// The same test loaded into the program's arrays, as a data read leaves it:
// the curve filter writes the filtered arrays and marks, then the tables are
// filled, both through the program's own sample accessors.
void BM_ProgramFilterAndResults(benchmark::State& state) {
  const LargestTest& t = largest();
  gTestRecord = t.rec;
  giEndMargin = EndMarginFor(gTestRecord);
  gbLittleEndian = false;
  gTravelData = brevik::testing::makeArray(t.travel16, false, kCurveTravel);
  gCurrentData = brevik::testing::makeArray(t.current16, false, kCurveCurrent);
  gContactData = brevik::testing::makeArray(t.contacts16, false, kCurveContacts);  // other channels bits, the same amount of switching
  for (auto _ : state) {
    gCurveMarks[0] = 0;
    benchmark::DoNotOptimize(FilterCurves());
    BreakerResults r;
    RefreshResults(r);
    benchmark::DoNotOptimize(r);
  }
  perSample(state, t.n);
  ClearTestData();
}
BENCHMARK(BM_ProgramFilterAndResults)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
