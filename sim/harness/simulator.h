// The base of every instrument simulator: it owns the master side of a
// pseudo-terminal pair (or any byte-stream fd, such as one end of a socket)
// and runs on a thread of its own. The thread reads what the program sends and
// hands it to onReceive(); the instrument answers with reply(), which passes
// through the fault knobs and the byte log. Timed actions (an instrument that
// streams data, a late reply) are scheduled on the same thread.
#pragma once

#include "harness/wake_pipe.h"
#include "harness/byte_log.h"
#include "harness/faults.h"
#include "harness/pty_pair.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

class Simulator {
 public:
  explicit Simulator(QString name);
  virtual ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  const QString& name() const { return name_; }

  // Opens a pseudo-terminal and starts the thread; portPath() is the path to
  // point a program at.
  bool start(QString* error = nullptr);
  // Runs on a byte-stream fd the caller made (a socket end); takes ownership.
  bool startOnFd(int fd);
  // Stops the thread and closes the line. Derived classes call it in their
  // destructor so that onReceive never runs on a half-destroyed object.
  void stop();
  QString portPath() const { return pty_.slavePath(); }

  void setFaults(const Faults& f);
  Faults faults() const;
  void clearFaults() { setFaults(Faults{}); }
  // The line vanishes, as a pulled cable does: the master is closed (on the
  // simulator's thread, soon after the call; hungUp() tells when it is).
  void hangUp();
  bool hungUp() const { return hungUp_.load(); }

  ByteLog& log() { return log_; }
  // Waits until the program has sent at least n bytes in all.
  bool waitForReceived(int n, int timeoutMs);
  // Waits until the simulator has sent at least n bytes in all.
  bool waitForSent(int n, int timeoutMs);

  // Sends bytes from any thread, through the fault knobs (as a reply) or
  // as they stand.
  void sendReply(const QByteArray& bytes);
  void sendRaw(const QByteArray& bytes);

 protected:
  // Called on the simulator thread with each chunk read from the line.
  virtual void onReceive(const QByteArray& bytes) = 0;
  // Called on the simulator thread: a reply through the fault knobs.
  void reply(const QByteArray& bytes);
  // Runs fn on the simulator thread after ms milliseconds.
  void schedule(int ms, std::function<void()> fn);
  double elapsedMs() const;

 private:
  using Clock = std::chrono::steady_clock;
  struct Task {
    Clock::time_point due;
    std::function<void()> fn;
  };
  void run();
  void writeNow(const QByteArray& bytes);
  void runDueTasks();
  int msToNextTask();

  QString name_;
  PtyPair pty_;
  int fd_ = -1;
  bool ownFd_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> hungUp_{false};
  WakePipe wake_;
  mutable std::mutex lock_;  // guards faults_, tasks_, held_
  Faults faults_;
  QByteArray held_;
  std::vector<Task> tasks_;
  Clock::time_point start_;
  ByteLog log_;
  std::mutex waitLock_;
  std::condition_variable waitCv_;
};

}  // namespace sim
