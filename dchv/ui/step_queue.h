// Timed command sequences without sleeping on the user-interface thread:
// each step runs a fixed gap after the previous one, driven by a timer. A
// sequence asked for while another runs is queued behind it, as a press
// during a blocking wait would have been handled after it.
#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace plorn {

class StepQueue : public QObject {
  Q_OBJECT
 public:
  explicit StepQueue(QObject* parent = nullptr);
  // Runs fn gapMs after the previous step (at once when idle and gapMs is 0).
  void add(int gapMs, std::function<void()> fn);
  bool busy() const { return running_ || !steps_.empty(); }
  void clear();

 private:
  void runNext();
  struct Step {
    int gapMs;
    std::function<void()> fn;
  };
  std::deque<Step> steps_;
  QTimer timer_;
  bool running_ = false;
};

}  // namespace plorn
