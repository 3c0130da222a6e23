// The heap the main window takes for the largest test on its road from the
// last byte of a data read to the curves drawn: the results computed and
// shown in the tables, the curves filtered and their series built by the
// curve thread and handed to the chart. Every allocation of every library
// and thread counts (heap_meter replaces the C allocator of this program),
// so this road has its own executable, apart from the timing benchmarks.
#include "curve_chart.h"
#include "frm_main.h"
#include "heap_meter.h"
#include "largest_test.h"

#include "records/program_state.h"
#include "records/settings.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QLineSeries>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using brevik::gContactData;
using brevik::gCurrentData;
using brevik::gTravelData;
using brevik::TFrmMain;

constexpr double kMB = 1024.0 * 1024.0;

// The short test whose road comes first (0.1 s).
constexpr long kShortSamples = 10000;

// The meter against blocks of known size: 10 MB in a vector, 4 MB in a
// QByteArray (Qt's own allocator path) and 6 MB made on another thread,
// all held at once, then let go. The peak beyond the start must be their
// 20 MB and nothing stays held.
void BM_HeapMeterSelfCheck(benchmark::State& state) {
  if (!heap::available()) {
    state.SkipWithError("the heap meter is off in a sanitized build");
    return;
  }
  constexpr long kExpected = 20L * 1024 * 1024;
  double peak = 0, held = 0;
  for (auto _ : state) {
    const int64_t start = heap::current();
    heap::resetPeak();
    {
      std::vector<char> v(10L * 1024 * 1024, 1);
      QByteArray q(4 * 1024 * 1024, '\1');
      std::vector<char>* other = nullptr;
      std::thread([&other] { other = new std::vector<char>(6L * 1024 * 1024, 1); }).join();
      benchmark::DoNotOptimize(v.data());
      benchmark::DoNotOptimize(q.data());
      delete other;
    }
    peak = static_cast<double>(heap::peak() - start);
    held = static_cast<double>(heap::current() - start);
  }
  // A few hundred bytes of book-keeping (the thread's own) may come on top.
  if (peak < kExpected || peak > kExpected + 64 * 1024 || held != 0)
    state.SkipWithError("the heap meter's figures are off");
  state.counters["peak_MB"] = peak / kMB;
  state.counters["expected_MB"] = kExpected / kMB;
  state.counters["held_bytes"] = held;
}
BENCHMARK(BM_HeapMeterSelfCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the program's event loop does between two tests: the busy windows
// closed by the last road (deleted on close, later) are deleted.
void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each iteration starts as a new data read does: the curves of the last
// test are cleared, and the three arrays of the largest test are in place
// (both outside the figures). What the window, the chart and the fonts take
// at their first use is not counted: a short test's road runs first, then
// one road of the largest test before the loop.
//
// peak_*: the most the road holds at once beyond the heap at its start.
// held_*: what it still holds after it (the chart's series, the filtered
//   curves, the results), beyond the heap at its start.
// kept_*: what stays held between two roads beyond the heap after the
//   short test's road (buffers the analysis keeps for the next test).
// peak_all_*: peak and kept together, the road's whole peak beyond the
//   window and the arrays.
// The copies are those of one curve array, 2 bytes a sample.
void lastByteToCurvesDrawnPeakHeap(benchmark::State& state, bool bars) {
  if (!heap::available()) {
    state.SkipWithError("the heap meter is off in a sanitized build");
    return;
  }
  TFrmMain& w = largest_test::window();
  // Once per program: the benchmark library calls this more than once.
  static const int64_t floor = [&w] {
    largest_test::load();  // the largest test's arrays are made (and kept)
    largest_test::load(kShortSamples);
    w.RefreshResults();
    w.DrawCurves();
    w.ClearCurves();
    settle();
    return heap::current();
  }();
  brevik::gZhuXin = bars;  // the contact traces as lines (the chart's default), or as bars
  largest_test::load();
  w.RefreshResults();
  w.DrawCurves();
  int64_t peak = 0, held = 0, kept = 0, blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    w.ClearView();
    largest_test::load();
    const int64_t start = heap::current();
    const int64_t startBlocks = heap::allocations();
    heap::resetPeak();
    state.ResumeTiming();
    w.RefreshResults();
    w.DrawCurves();
    state.PauseTiming();
    peak = std::max(peak, heap::peak() - start);
    held = heap::current() - start;
    kept = start - floor;
    blocks = heap::allocations() - startBlocks;
    benchmark::DoNotOptimize(w.MyChart->SeriesDistance->count());
    state.ResumeTiming();
  }
  constexpr double curve = largest_test::kCurveBytes;
  const double arrays = static_cast<double>(gCurrentData.size() + gTravelData.size() + gContactData.size());
  state.counters["arrays_MB"] = arrays / kMB;
  state.counters["curve_MB"] = curve / kMB;
  state.counters["peak_MB"] = static_cast<double>(peak) / kMB;
  state.counters["peak_copies"] = static_cast<double>(peak) / curve;
  state.counters["held_MB"] = static_cast<double>(held) / kMB;
  state.counters["held_copies"] = static_cast<double>(held) / curve;
  state.counters["kept_MB"] = static_cast<double>(kept) / kMB;
  state.counters["kept_copies"] = static_cast<double>(kept) / curve;
  state.counters["peak_all_MB"] = static_cast<double>(peak + kept) / kMB;
  state.counters["peak_all_copies"] = static_cast<double>(peak + kept) / curve;
  state.counters["allocations"] = static_cast<double>(blocks);
}
void BM_LastByteToCurvesDrawnPeakHeap(benchmark::State& state) { lastByteToCurvesDrawnPeakHeap(state, false); }
void BM_LastByteToCurvesDrawnBarsPeakHeap(benchmark::State& state) { lastByteToCurvesDrawnPeakHeap(state, true); }
BENCHMARK(BM_LastByteToCurvesDrawnPeakHeap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastByteToCurvesDrawnBarsPeakHeap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return largest_test::runBenchmarks(argc, argv);
}
