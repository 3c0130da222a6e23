/*
 * Runs curve calculations off the user-interface thread and hands each finished run to the draw
 * callback. A request is stored under the lock, then picked up in run() once gbDrawRequest is set.
 * The result lives on the worker's stack, so the worker stays in the send while the window draws
 * from it.
 */
#include "thread_series.h"

#include "program_analysis.h"

#include "platform/window_message.h"
#include "records/program_state.h"

#include <QEvent>

#include <chrono>
#include <new>

namespace brevik {
namespace {
constexpr int WM_DRAWSERIES = platform::WM_USER + 120;
}

// Receives the finished run on the user-interface thread.
class TThreadSeries::Target : public QObject {
 public:
  explicit Target(TThreadSeries* owner) : owner_(owner) {}
  std::atomic<TDrawnCurves*> pending{nullptr};
  bool event(QEvent* e) override {
    const platform::WindowMessage* m = platform::WindowMessage::from(e);
    if (m && m->message == WM_DRAWSERIES) {
      // Null once the worker has withdrawn its result, so a message handled after that draws
      // nothing.
      TDrawnCurves* p = pending.load();
      if (p && owner_->draw_) owner_->draw_(*p);
      return true;
    }
    return QObject::event(e);
  }

 private:
  TThreadSeries* owner_;
};

TThreadSeries::TThreadSeries(std::function<void(TDrawnCurves&)> draw, QObject* parent)
    : QThread(parent), draw_(std::move(draw)), target_(std::make_unique<Target>(this)) {
  setObjectName(QStringLiteral("TThreadSeries"));
}

// The thread must end before the members go, since run() uses target_, lock_ and wake_.
TThreadSeries::~TThreadSeries() { TerminateAndWait(); }

void TThreadSeries::SetRequest(double axisMin, double axisMax, bool travelShown, const BreakerResults& results) {
  std::lock_guard<std::mutex> g(lock_);
  axisMin_ = axisMin;
  axisMax_ = axisMax;
  travelShown_ = travelShown;
  results_ = results;
}

void TThreadSeries::Wake() { wake_.notify_all(); }

void TThreadSeries::TerminateAndWait() {
  // Set before the wait: the flag ends the loop and also makes a pending send give up. Nothing
  // resets it, so the object cannot be started again.
  terminated_.store(true);
  wake_.notify_all();
  if (isRunning()) wait();
}

bool TThreadSeries::FilterCurves() { return brevik::FilterCurves(); }

bool TThreadSeries::MakeCurves(TDrawnCurves& out) {
  double lo, hi;
  bool travel;
  {
    // Copying the request keeps the lock short, so SetRequest does not wait for the calculation.
    std::lock_guard<std::mutex> g(lock_);
    lo = axisMin_;
    hi = axisMax_;
    travel = travelShown_;
    out.results = results_;
  }
  try {
    out.readings = DrawSeries(out.results, lo, hi, travel, [&out](int series, PointList& list) {
      if (series >= 0 && series < kChartSeriesCount) out.stores[static_cast<size_t>(series)].assign(list);
    });
    // The three curves are read from the filtered arrays as the chart asks.
    CurvePoints& p = out.readings;
    out.stores[kSeriesDistance].assign(p.SeriesDistance);
    out.stores[kSeriesSpeed].assign(p.SeriesSpeed);
    out.stores[kSeriesI].assign(p.SeriesI);
    for (size_t j = 0; j < p.bars.size(); ++j)
      if (!p.bars[j].empty()) out.stores[kSeriesContact1 + j].assign(std::move(p.bars[j]));
    p.SeriesDistance = p.SeriesSpeed = p.SeriesI = SampledCurve();
    out.marks = p.marks;
    return true;
  } catch (const std::bad_alloc&) {
    // Gives the partly built points back; run() then skips the hand-off.
    for (TSeriesStore& s : out.stores) s.clear();
    return false;
  }
}

void TThreadSeries::run() {
  setPriority(QThread::LowestPriority);
  while (!terminated_.load()) {
    if (gbDrawRequest.load()) {
      if (FilterCurves()) {
        TDrawnCurves drawn;
        if (MakeCurves(drawn)) {
          target_->pending = &drawn;
          platform::sendWindowMessage(target_.get(), WM_DRAWSERIES, 0, 0, {}, &terminated_);
          target_->pending = nullptr;
        }
      }
      // Counted before the request is cleared, so whoever sees it cleared also sees this run in
      // runs(). Clearing happens after a failed run too, or the waiting window would never go on.
      runs_.fetch_add(1);
      gbDrawRequest.store(false);
    }
    std::unique_lock<std::mutex> g(lock_);
    // The timeout lets a request set without Wake() be noticed within about 10 ms.
    wake_.wait_for(g, std::chrono::milliseconds(10),
                   [this] { return terminated_.load() || gbDrawRequest.load(); });
  }
}

}  // namespace brevik
