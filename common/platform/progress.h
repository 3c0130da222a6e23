// How long operations report their progress without knowing of windows: the
// protocol and export code calls step() between its waits; the busy window
// implements it (shows the positions, keeps the events flowing and answers
// whether the operator pressed Cancel).
#pragma once

#include <QString>

namespace platform {

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  // Shows the positions and lets events run briefly; true when cancelled.
  virtual bool step(int count, int process) = 0;
  virtual void setTip(const QString& tip) = 0;
  virtual void setCountRange(int min, int max) = 0;
  virtual void setProcessRange(int min, int max) = 0;
  virtual bool cancelled() const = 0;
};

}  // namespace platform
