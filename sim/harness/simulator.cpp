/*
 * Runs a simulated instrument on a worker thread that polls the line and a wake-up descriptor,
 * passes incoming chunks to onReceive and runs timed tasks. sendReply, sendRaw and hangUp reach
 * the line through schedule, which queues a task and wakes the poll. reply applies the fault
 * settings and ends in writeNow, which logs the bytes before writing them. lock_ guards the tasks,
 * the faults and the held-back reply, while waitLock_ serves the threads waiting for log growth.
 * start first stops an earlier run, so tasks queued before it are dropped.
 */
#include "harness/simulator.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

// A socket whose program end has gone must not raise SIGPIPE in the test
// process: sockets are written with MSG_NOSIGNAL, anything else with write().
ssize_t writeSome(int fd, const char* data, size_t n) {
  ssize_t r = ::send(fd, data, n, MSG_NOSIGNAL);
  if (r < 0 && errno == ENOTSOCK) r = ::write(fd, data, n);
  return r;
}

}  // namespace

Simulator::Simulator(QString name) : name_(std::move(name)), start_(Clock::now()) {}

Simulator::~Simulator() { stop(); }

bool Simulator::start(QString* error) {
  stop();
  if (!pty_.open(error)) return false;
  fd_ = pty_.masterFd();
  ownFd_ = false;
  // -1 keeps the pty master just stored in fd_; a real descriptor would make startOnFd stop first
  // and close the pty.
  return startOnFd(-1);
}

bool Simulator::startOnFd(int fd) {
  if (fd >= 0) {
    stop();
    fd_ = fd;
    ownFd_ = true;
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  }
  if (!wake_.open()) return false;
  start_ = Clock::now();
  stop_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void Simulator::stop() {
  // The flag is set before the wake-up so that the loop sees it on leaving poll. Descriptors are
  // closed after the join, when the worker no longer uses them; a task must therefore not call
  // this, as a thread cannot join itself.
  stop_ = true;
  wake_.wake();
  if (thread_.joinable()) thread_.join();
  wake_.close();
  if (ownFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ownFd_ = false;
  pty_.close();
  std::lock_guard<std::mutex> g(lock_);
  tasks_.clear();
  held_.clear();
}

void Simulator::setFaults(const Faults& f) {
  std::lock_guard<std::mutex> g(lock_);
  faults_ = f;
}

Faults Simulator::faults() const {
  std::lock_guard<std::mutex> g(lock_);
  return faults_;
}

void Simulator::hangUp() {
  // Runs as a task so that the line is not closed during the worker's poll or read. For a pty
  // ownFd_ is false and closeMaster does the closing, so the descriptor is closed once.
  schedule(0, [this] {
    if (ownFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    pty_.closeMaster();
    hungUp_ = true;
  });
}

double Simulator::elapsedMs() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
}

void Simulator::schedule(int ms, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> g(lock_);
    tasks_.push_back(Task{Clock::now() + std::chrono::milliseconds(std::max(0, ms)), std::move(fn)});
  }
  wake_.wake();
}

void Simulator::sendReply(const QByteArray& bytes) {
  schedule(0, [this, bytes] { reply(bytes); });
}

void Simulator::sendRaw(const QByteArray& bytes) {
  schedule(0, [this, bytes] { writeNow(bytes); });
}

void Simulator::reply(const QByteArray& bytesIn) {
  Faults f;
  {
    std::lock_guard<std::mutex> g(lock_);
    f = faults_;
    // The copy in f is taken before the countdown, so the last counted reply still gets its fault:
    // with count 1 this reply is affected and the next is not.
    if (faults_.count > 0 && --faults_.count == 0) faults_ = Faults{};
    if (f.count == 0) f = Faults{};
  }
  if (f.noReply) return;
  QByteArray bytes = bytesIn;
  if (f.corruptIndex >= 0 && f.corruptIndex < bytes.size()) {
    // In a 14-byte frame, corruptIndex 0 from the end changes byte 13. Garbage is added afterwards
    // and does not shift the index.
    int i = f.corruptFromEnd ? bytes.size() - 1 - f.corruptIndex : f.corruptIndex;
    bytes[i] = static_cast<char>(static_cast<quint8>(bytes[i]) ^ f.corruptXor);
  }
  bytes = f.garbageBefore + bytes;
  if (f.merge) {
    std::lock_guard<std::mutex> g(lock_);
    if (held_.isEmpty()) {
      held_ = bytes;
      return;
    }
  }
  {
    std::lock_guard<std::mutex> g(lock_);
    // Also releases a held reply when merging has ended meanwhile: with merge and count 1, the
    // first reply is held and the second carries it out.
    bytes = held_ + bytes;
    held_.clear();
  }
  auto send = [this, bytes, f] {
    if (f.splitAt >= 0 && f.splitAt < bytes.size()) {
      writeNow(bytes.left(f.splitAt));
      QByteArray rest = bytes.mid(f.splitAt);
      schedule(f.splitPauseMs, [this, rest] { writeNow(rest); });
    } else {
      writeNow(bytes);
    }
  };
  if (f.delayMs > 0) schedule(f.delayMs, send);
  else send();
}

void Simulator::writeNow(const QByteArray& bytes) {
  if (fd_ < 0 || bytes.isEmpty()) return;
  // Logged before the bytes go out, so that a program that has read them
  // always finds them in the log (a write cut short by a vanished line is
  // logged whole).
  log_.add(elapsedMs(), LogEntry::Dir::ToProgram, bytes);
  int done = 0;
  int spins = 0;
  while (done < bytes.size()) {
    ssize_t r = writeSome(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (r > 0) {
      done += static_cast<int>(r);
      continue;
    }
    // A full buffer is retried after up to 2 ms of polling; the 5000 limit covers the whole call,
    // about 10 s, so a program that stops reading cannot block the worker forever.
    if (r < 0 && (errno == EAGAIN || errno == EINTR) && ++spins < 5000) {
      struct pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 2);
      continue;
    }
    break;
  }
  { std::lock_guard<std::mutex> w(waitLock_); }
  // Passing through waitLock_ first means a waiter that has just found too few bytes is already
  // waiting, and does not miss this signal.
  waitCv_.notify_all();
}

void Simulator::runDueTasks() {
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> g(lock_);
      auto now = Clock::now();
      // Among equal due times min_element picks the first, so such tasks run in the order they
      // were queued.
      auto it = std::min_element(tasks_.begin(), tasks_.end(),
                                 [](const Task& a, const Task& b) { return a.due < b.due; });
      if (it == tasks_.end() || it->due > now) return;
      fn = std::move(it->fn);
      tasks_.erase(it);
    }
    // Called without lock_, because tasks themselves call schedule and reply, which take it.
    fn();
  }
}

int Simulator::msToNextTask() {
  std::lock_guard<std::mutex> g(lock_);
  if (tasks_.empty()) return 50;
  auto next = std::min_element(tasks_.begin(), tasks_.end(),
                               [](const Task& a, const Task& b) { return a.due < b.due; })->due;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
  // A task due in 120 ms gives 50, an overdue one 0.
  return static_cast<int>(std::clamp<long long>(ms, 0, 50));
}

void Simulator::run() {
  // Big enough for one whole block of a USB pipe (a record on a packet socket
  // that does not fit is cut short).
  std::vector<char> storage(65536);
  char* buf = storage.data();
  const size_t bufSize = storage.size();
  while (!stop_) {
    runDueTasks();
    struct pollfd p[2] = {{wake_.readFd(), POLLIN, 0}, {fd_, POLLIN, 0}};
    // Checked on each pass, since a hangUp task may just have set fd_ to -1.
    int n = fd_ >= 0 ? 2 : 1;
    int r = ::poll(p, static_cast<nfds_t>(n), msToNextTask());
    if (stop_) break;
    if (r <= 0) continue;
    if (p[0].revents & POLLIN) wake_.drain();
    if (n == 2 && (p[1].revents & POLLIN)) {
      ssize_t got = ::read(fd_, buf, bufSize);
      if (got > 0) {
        QByteArray chunk(buf, static_cast<int>(got));
        log_.add(elapsedMs(), LogEntry::Dir::FromProgram, chunk);
        { std::lock_guard<std::mutex> w(waitLock_); }
        waitCv_.notify_all();
        onReceive(chunk);
      }
    } else if (n == 2 && (p[1].revents & (POLLHUP | POLLERR))) {
      // No program holds the line (a pty master sees POLLHUP then): wait a little.
      ::poll(nullptr, 0, 5);
    }
  }
}

bool Simulator::waitForReceived(int n, int timeoutMs) {
  std::unique_lock<std::mutex> g(waitLock_);
  // n counts all bytes in the log, not those arriving after this call.
  return waitCv_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                          [&] { return log_.received().size() >= n; });
}

bool Simulator::waitForSent(int n, int timeoutMs) {
  std::unique_lock<std::mutex> g(waitLock_);
  return waitCv_.wait_for(g, std::chrono::milliseconds(timeoutMs),
                          [&] { return log_.sent().size() >= n; });
}

}  // namespace sim
