// The main window with the largest test (9.9 s at 0.01 ms per sample,
// 990,000 samples per curve, twelve channels): from the moment the last
// byte of a data read is in to the curves drawn and the results in the
// tables, and the chart's redraw after a zoom (the series refilled for the
// new range and the chart painted).
#include "curve_chart.h"
#include "frm_main.h"

#include "data/program_state.h"
#include "data/sample_arrays.h"
#include "data/settings.h"
#include "platform/message_box.h"

#include <QToolButton>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineSeries>
#include <QPixmap>
#include <QTemporaryDir>
#include <QValueAxis>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace brevik;

QByteArray makeArray(const std::vector<int>& words, uint8_t kind) {
  QByteArray a(static_cast<int>(kArrayOverhead + 2 * words.size()), '\0');
  a[4] = static_cast<char>(kind);
  for (size_t i = 0; i < words.size(); ++i) {
    a[static_cast<int>(kArrayHead + 2 * i)] = static_cast<char>(words[i] >> 8);
    a[static_cast<int>(kArrayHead + 2 * i + 1)] = static_cast<char>(words[i] & 0xFF);
  }
  return a;
}

// The largest close, as the arrays stand when the data read is complete.
void loadLargest() {
  static QByteArray current, travel, contacts;
  if (current.isEmpty()) {
    const long n = 990000;
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-30, 30);
    std::vector<int> t(n), c(n), k(n);
    const int bits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
    for (long i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / n;
      t[i] = static_cast<int>(u < 0.2 ? 2000 : u < 0.5 ? 2000 + (u - 0.2) * 40000 : 14000 + 300 * std::sin((u - 0.5) * 60)) +
             noise(rng);
      c[i] = (u > 0.05 && u < 0.3 ? 900 : 20) + noise(rng) + 30;
      int w = 0;
      for (int ch = 1; ch <= 12; ++ch) {
        const double at = 0.45 + 0.002 * ch;
        if (u >= at && !(u > at + 0.003 && u < at + 0.004)) w |= 1 << bits[ch - 1];
      }
      k[i] = w;
    }
    current = makeArray(c, kCurveCurrent);
    travel = makeArray(t, kCurveTravel);
    contacts = makeArray(k, kCurveContacts);
  }
  ClearTestData();
  gTestRecord.bTimeBase = 0;
  gTestRecord.iM3TestTime = 99;
  gTestRecord.iTestMode = 3;
  gTestRecord.iOperateMode = 0;
  gTestRecord.iDuanKouShu = 3;
  gTestRecord.iTimeInterval = 1;
  SwitchChannelsByBreaks(gTestRecord);
  gbLittleEndian = false;
  gbDecimated = false;
  gCurrentData = gRawCurrent = current;
  gTravelData = gRawTravel = travel;
  gContactData = gRawContacts = contacts;
  giEndMargin = EndMarginFor(gTestRecord);
  giResolution = 1;
  gbHasData = true;
  gbSaved = false;
}

std::unique_ptr<TFrmMain> gWindow;

TFrmMain& window() {
  if (!gWindow) {
    gWindow = std::make_unique<TFrmMain>();
    gWindow->resize(1280, 800);
    gWindow->show();
  }
  return *gWindow;
}

void BM_LastByteToCurvesDrawn(benchmark::State& state) {
  TFrmMain& w = window();
  for (auto _ : state) {
    state.PauseTiming();
    loadLargest();
    state.ResumeTiming();
    w.RefreshResults();
    w.DrawCurves();
    benchmark::DoNotOptimize(w.MyChart->SeriesDistance->count());
  }
}
BENCHMARK(BM_LastByteToCurvesDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir folder;
  qputenv("SUITE_PROGRAM_DIR", folder.path().toLocal8Bit());
  QApplication app(argc, argv);
  // No instrument here: the link's messages are answered at once.
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return static_cast<int>(platform::MbOk); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gWindow.reset();
  return 0;
}
