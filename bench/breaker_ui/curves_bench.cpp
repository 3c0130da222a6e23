// The main window with the largest test (9.9 s at 0.01 ms per sample,
// 990,000 samples per curve, twelve channels): from the moment the last
// byte of a data read is in to the curves drawn and the results in the
// tables, and the chart's redraw after a zoom (the series refilled for the
// new range and the chart painted).
#include "curve_chart.h"
#include "frm_main.h"
#include "largest_test.h"

#include "records/program_state.h"
#include "records/settings.h"

#include <QToolButton>

#include <benchmark/benchmark.h>

#include <QLineSeries>
#include <QPixmap>

#include <random>

namespace {

using namespace brevik;

using largest_test::window;

// The largest close, as the arrays stand when the data read is complete.
void loadLargest() { largest_test::load(); }

// The contact traces as lines (the chart's default), or as bars.
void lastByteToCurvesDrawn(benchmark::State& state, bool bars) {
  TFrmMain& w = window();
  gZhuXin = bars;
  for (auto _ : state) {
    state.PauseTiming();
    loadLargest();
    state.ResumeTiming();
    w.RefreshResults();
    w.DrawCurves();
    benchmark::DoNotOptimize(w.MyChart->SeriesDistance->count());
  }
  if (gZhuXin) {  // the benchmarks below start from the line style
    gZhuXin = false;
    loadLargest();
    w.RefreshResults();
    w.DrawCurves();
  }
}
void BM_LastByteToCurvesDrawn(benchmark::State& state) { lastByteToCurvesDrawn(state, false); }
void BM_LastByteToCurvesDrawnBars(benchmark::State& state) { lastByteToCurvesDrawn(state, true); }
BENCHMARK(BM_LastByteToCurvesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LastByteToCurvesDrawnBars)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedrawAfterZoom(benchmark::State& state) {
  TFrmMain& w = window();
  if (w.MyChart->store(kSeriesDistance).empty()) {
    loadLargest();
    w.RefreshResults();
    w.DrawCurves();
  }
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> from(0, 900000);
  long points = 0;
  for (auto _ : state) {
    const double x0 = from(rng);
    const double width = state.range(0) ? 990000.0 / state.range(0) : 990000.0;
    if (state.range(0))
      w.MyChart->zoomTo(x0, x0 + width);
    else
      w.MyChart->zoomTo(0, w.MyChart->timeAxisEnd());  // the whole test, refilled
    const QPixmap shot = w.MyChart->grab();  // the chart painted
    benchmark::DoNotOptimize(shot.width());
    points += w.MyChart->SeriesDistance->count();
  }
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kAvgIterations);
}
// 0: the whole test (refilled); 10, 100, 10000: a tenth, a hundredth, 99 samples.
BENCHMARK(BM_RedrawAfterZoom)->Arg(0)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The largest test drawn in bar style, the chart shown whole.
TFrmMain& windowWithBars() {
  TFrmMain& w = window();
  if (!gZhuXin || w.MyChart->store(kSeriesContact1).empty()) {
    gZhuXin = true;
    loadLargest();
    w.RefreshResults();
    w.DrawCurves();
  }
  w.MyChart->UndoZoom();
  return w;
}

// A curve button and the chart painted: 0 presses channel A1 (A1 enlarged
// over phase A's band), 1 releases it (the four channels of phase A drawn
// again), 2 switches between travel and speed.
void BM_CurveButtonRedraw(benchmark::State& state) {
  TFrmMain& w = windowWithBars();
  QToolButton* a1 = w.gChannelButtons[0];
  for (auto _ : state) {
    if (state.range(0) < 2) {
      state.PauseTiming();
      if (a1->isChecked() == (state.range(0) == 0)) a1->click();  // into the state before the press
      state.ResumeTiming();
      a1->click();
    } else {
      (w.SBDistance->isChecked() ? w.SBDistance : w.sBSpeed)->click();
    }
    const QPixmap shot = w.MyChart->grab();
    benchmark::DoNotOptimize(shot.width());
  }
  if (a1->isChecked()) a1->click();
}
BENCHMARK(BM_CurveButtonRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The zoom redraw with the contact traces in bar style (all fifteen series).
void BM_RedrawAfterZoomBars(benchmark::State& state) {
  TFrmMain& w = windowWithBars();
  std::mt19937 rng(9);
  std::uniform_int_distribution<int> from(0, 900000);
  for (auto _ : state) {
    const double x0 = from(rng);
    if (state.range(0))
      w.MyChart->zoomTo(x0, x0 + 990000.0 / state.range(0));
    else
      w.MyChart->zoomTo(0, w.MyChart->timeAxisEnd());
    const QPixmap shot = w.MyChart->grab();
    benchmark::DoNotOptimize(shot.width());
  }
  w.MyChart->UndoZoom();
}
BENCHMARK(BM_RedrawAfterZoomBars)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mouse moved over the chart (readings), then a cursor placed and
// removed again, and the chart painted.
void BM_CursorMoveWithReadings(benchmark::State& state) {
  TFrmMain& w = windowWithBars();
  QWidget* view = w.MyChart->viewport();
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> x(10, view->width() - 10);
  for (auto _ : state) {
    const QPoint at(x(rng), view->height() / 2);
    w.MyChartMouseMove(at, Qt::NoButton);
    w.MyChartClick(at);
    w.AppMessage(Qt::Key_Escape);
    const QPixmap shot = w.MyChart->grab();
    benchmark::DoNotOptimize(shot.width());
  }
}
BENCHMARK(BM_CursorMoveWithReadings)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return largest_test::runBenchmarks(argc, argv); }
