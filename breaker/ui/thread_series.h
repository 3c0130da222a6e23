// The curve thread: at the lowest priority it median-filters the travel and
// coil-current curves of the loaded test and works out the chart's points,
// then has the user-interface thread put them into the chart (a sent
// hand-off that gives up when the thread is told to end, so closing the
// window never waits on a thread that waits on the window).
//
// gbDrawRequest is its only trigger: the main window sets it once the request
// is in place and waits, processing events, until the thread clears it.
#pragma once

#include "curve_chart.h"
#include "results_model.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace brevik {

// What one run hands to the user-interface thread.
struct TDrawnCurves {
  std::array<TSeriesStore, kChartSeriesCount> stores;
  std::array<PointList, 4> marks;
  CurvePoints readings;    // the label texts (its series are empty)
  BreakerResults results;  // the results with the overshoot and rebound put in
};

class TThreadSeries : public QThread {
  Q_OBJECT
 public:
  // draw runs on the user-interface thread (the thread object's own thread)
  // with each finished run.
  explicit TThreadSeries(std::function<void(TDrawnCurves&)> draw, QObject* parent = nullptr);
  ~TThreadSeries() override;  // terminates and waits

  // The request of the next run; set before gbDrawRequest.
  void SetRequest(double axisMin, double axisMax, bool travelShown, const BreakerResults& results);
  // Wakes the thread early (after gbDrawRequest was set).
  void Wake();
  // Asks the thread to end and waits for it.
  void TerminateAndWait();
  bool Terminated() const { return terminated_.load(); }
  // Runs finished (for tests and benchmarks).
  int runs() const { return runs_.load(); }

  // One run on the calling thread: FilterCurves, then the points; false when
  // the filtered curves could not be made.
  bool FilterCurves();
  bool MakeCurves(TDrawnCurves& out);

 protected:
  void run() override;  // Execute

 private:
  class Target;
  std::function<void(TDrawnCurves&)> draw_;
  std::unique_ptr<Target> target_;
  std::mutex lock_;
  std::condition_variable wake_;
  double axisMin_ = 0, axisMax_ = 120;
  bool travelShown_ = true;
  BreakerResults results_;
  std::atomic<bool> terminated_{false};
  std::atomic<int> runs_{0};
};

}  // namespace brevik
