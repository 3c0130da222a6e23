// The result reader: while a test runs (and for two passes after it), it
// gathers the instrument's result text from the link and hands each text
// whole to the main frame as WM_TEST_RESULT, the text travelling with the
// message. A text is complete once the line has been quiet briefly, so a
// short final result and one that arrives in pieces are both delivered whole.
#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace varnex {

class CDeviceLink;
class ResultReader;

// The thread's body: passes of a pause and a read while the test runs, then
// two more passes after it ended.
void ReadResultThreadProc(ResultReader* reader);

class ResultReader {
 public:
  explicit ResultReader(CDeviceLink* link);
  ~ResultReader();
  ResultReader(const ResultReader&) = delete;
  ResultReader& operator=(const ResultReader&) = delete;

  void start();
  // Hands over what is waiting, ends the thread and waits for it.
  void stop();
  bool running() const { return running_; }

  static constexpr int kQuietMs = 100;    // the text is over once the line was quiet this long
  static constexpr int kGatherCapMs = 2000;

 private:
  friend void ReadResultThreadProc(ResultReader* reader);
  void run();
  bool pause(int ms);  // false when asked to stop
  QByteArray gather();
  void deliver(const QByteArray& text);

  CDeviceLink* link_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::mutex lock_;
  std::condition_variable cv_;
  bool stop_ = false;
};

}  // namespace varnex
