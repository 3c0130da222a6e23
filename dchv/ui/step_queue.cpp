/*
 * Runs queued functions in order from one single-shot timer, armed again for the gap of the front
 * step. While running_ is set, add() only appends, so a step may queue more steps from inside its
 * own call.
 */
#include "ui/step_queue.h"

namespace plorn {

StepQueue::StepQueue(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &StepQueue::runNext);
}

void StepQueue::add(int gapMs, std::function<void()> fn) {
  steps_.push_back(Step{gapMs, std::move(fn)});
  if (!running_) {
    running_ = true;
    const int gap = steps_.front().gapMs;
    if (gap <= 0) runNext();
    else timer_.start(gap);
  }
}

void StepQueue::clear() {
  timer_.stop();
  steps_.clear();
  running_ = false;
}

void StepQueue::runNext() {
  if (steps_.empty()) {
    running_ = false;
    return;
  }
  // Moved out and popped before the call, so a step that clears the queue does not destroy the
  // function being run.
  Step s = std::move(steps_.front());
  steps_.pop_front();
  s.fn();
  // The step may have cleared the queue.
  if (!running_) return;
  // Steps without a gap share one timeout: gaps 100, 0, 50 run the first two together, then arm
  // the timer for 50.
  while (!steps_.empty() && steps_.front().gapMs <= 0) {
    Step now = std::move(steps_.front());
    steps_.pop_front();
    now.fn();
    if (!running_) return;
  }
  if (steps_.empty()) {
    running_ = false;
    return;
  }
  timer_.start(steps_.front().gapMs);
}

}  // namespace plorn
