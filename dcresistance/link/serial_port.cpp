#include "link/serial_port.h"

#include "platform/delay.h"

#include <QLoggingCategory>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace quorvex {

Q_LOGGING_CATEGORY(lcSerial, "quorvex.serial", QtWarningMsg)

namespace {
// How long a close may take to write what is still queued.
constexpr int kDrainBoundMs = 3000;
// The thread looks at its flags at least this often.
constexpr int kPollSliceMs = 200;
}  // namespace

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort() {
  // Nothing is drained here, so frames still queued are lost unless ClosePort() ran before. The
  // thread has to be joined before the members it uses are destroyed.
  StopMonitor(false);
  line_.close();
  open_ = false;
  qCDebug(lcSerial, "Thread ended");
}

QString CSerialPort::PortName(unsigned portnr) {
  return portnr <= 9 ? QStringLiteral("COM%1").arg(portnr) : QStringLiteral("\\\\.\\COM%1").arg(portnr);
}

QString CSerialPort::CommErrorText(const QString& step, const QString& systemText, unsigned portnr) {
  return QStringLiteral("WARNING:  %1 Failed with the following error: \n%2\nPort: %3\n")
      .arg(step, systemText)
      .arg(portnr)
      .left(200);
}

bool CSerialPort::OpenPort(QObject* owner, unsigned portnr, int baud, char parity, int databits,
                           int stopbits, std::uint32_t eventMask, int writeBufferSize) {
  if (portnr < 1 || portnr > 20 || !owner) return false;
  // The old thread must end before the fields below are reset, because it reads line_, ownerRaw_
  // and portnr_ without a lock.
  StopMonitor(false);
  owner_ = owner;
  ownerRaw_ = owner;
  portnr_ = portnr;
  eventMask_ = eventMask;
  writeBufferSize_ = writeBufferSize;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.clear();
    writing_ = false;
    // A gap left over from an earlier connection must not hold back the first frame of this one.
    gapEnd_ = Clock::now();
  }
  line_.close();
  settings_ = serial::LineSettings{};
  settings_.baudRate = baud;
  settings_.parity = parity;
  settings_.dataBits = databits;
  settings_.stopBits = stopbits;
  if (!line_.open(PortName(portnr), settings_)) {
    qCDebug(lcSerial) << "open failed:" << line_.errorString();
    open_ = false;
    return false;
  }
  line_.setRts(true);  // a pseudo-terminal has no modem lines; nothing happens then
  line_.purge(true, true);
  errorReported_ = false;
  qCDebug(lcSerial, "Initialisation for communicationport %u completed.\nUse Startmonitor to communicate.",
          portnr);
  open_ = true;
  return true;
}

bool CSerialPort::StartMonitor() {
  // A thread that ended by itself after the port vanished is still joinable, so StopMonitor() has
  // to join it before a new one can start.
  if (!open_ || thread_.joinable()) return false;
  // Both ends are non-blocking: Wake() must not stall its caller on a full pipe, and the thread
  // reads until nothing is left.
  if (wakePipe_[0] < 0 && ::pipe2(wakePipe_, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  shutdown_ = false;
  alive_ = true;
  thread_ = std::thread([this] { MonitorThread(); });
  qCDebug(lcSerial, "Thread started");
  return true;
}

void CSerialPort::Wake() {
  if (wakePipe_[1] >= 0) {
    // The value of the byte means nothing. If the pipe is full the write fails, but the unread
    // bytes already make poll() return.
    char c = 0;
    (void)!::write(wakePipe_[1], &c, 1);
  }
}

void CSerialPort::StopMonitor(bool drain) {
  if (!thread_.joinable()) return;
  // Set before shutdown_, because the thread looks at drain_ after it has seen shutdown_.
  drain_ = drain;
  shutdown_ = true;
  Wake();
  // The thread may be handing a byte to this (user-interface) thread: keep
  // handling events while it ends. Its hand-off gives up once shutdown_ is
  // set, and its writes and gaps are bounded.
  QObject* owner = owner_.data();
  if (owner && QThread::currentThread() == owner->thread())
    platform::waitUntil([this] { return !alive_.load(); }, kDrainBoundMs + 2000, 2);
  // Clearing alive_ is the last thing the thread does, so join() returns soon after a completed
  // wait; if the wait ran out first, it blocks until the thread ends.
  thread_.join();
  for (int& p : wakePipe_) {
    if (p >= 0) ::close(p);
    p = -1;
  }
  qCDebug(lcSerial, "Thread ended");
}

void CSerialPort::ClosePort() {
  // open_ stays true during the drain, so a frame queued by an event handled meanwhile is still
  // accepted. Whatever is left afterwards is discarded below.
  StopMonitor(true);
  open_ = false;
  line_.close();
  std::lock_guard<std::mutex> g(queueLock_);
  queue_.clear();
  writing_ = false;
}

bool CSerialPort::QueueWrite(const QByteArray& bytes, int gapAfterMs) {
  if (!open_ || bytes.size() > writeBufferSize_) return false;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    queue_.push_back(Pending{bytes, std::max(0, gapAfterMs)});
  }
  Wake();
  return true;
}

bool CSerialPort::writesIdle() const {
  std::lock_guard<std::mutex> g(queueLock_);
  // writing_ covers the time when a frame has left the queue but its write has not finished.
  return queue_.empty() && !writing_ && Clock::now() >= gapEnd_;
}

int CSerialPort::MsToNextWrite() const {
  std::lock_guard<std::mutex> g(queueLock_);
  if (queue_.empty()) return -1;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(gapEnd_ - Clock::now()).count();
  // Held to 0..200 ms: with 500 ms of a gap left the thread polls for 200 ms and asks again. An
  // overdue frame gives 0.
  return static_cast<int>(std::clamp<long long>(ms, 0, kPollSliceMs));
}

void CSerialPort::WriteBuffer() {
  Pending p;
  {
    std::lock_guard<std::mutex> g(queueLock_);
    if (queue_.empty() || Clock::now() < gapEnd_) return;
    p = queue_.front();
    queue_.pop_front();
    writing_ = true;
  }
  // The lock is released during the write, so QueueWrite() on the user-interface thread does not
  // wait for the line.
  const bool ok = line_.writeAll(p.bytes, 2000);
  {
    std::lock_guard<std::mutex> g(queueLock_);
    writing_ = false;
    // The gap counts from the end of the write, not from the time of queueing, and applies after a
    // failed write too.
    gapEnd_ = Clock::now() + std::chrono::milliseconds(p.gapAfterMs);
  }
  if (!ok) ReportError(QStringLiteral("WriteFile()"), line_.hasVanished());
}

void CSerialPort::ReportError(const QString& step, bool vanished) {
  // Comes before the check for an earlier report, so a port that vanishes after a reported write
  // error still refuses new frames.
  if (vanished) open_ = false;
  if (errorReported_.exchange(true)) return;
  const QString text = CommErrorText(step, line_.errorString(), portnr_);
  qCDebug(lcSerial) << text;
  platform::postWindowMessage(ownerRaw_, WM_SERIAL_ERROR, vanished ? 1 : 0, portnr_, text.toUtf8());
}

void CSerialPort::DeliverBytes(const QByteArray& bytes) {
  for (char c : bytes) {
    if (shutdown_) return;  // nothing is delivered once the thread is asked to end
    platform::sendWindowMessage(ownerRaw_, WM_SERIAL_BYTE, static_cast<std::uint8_t>(c), portnr_, {},
                                &shutdown_);
  }
}

void CSerialPort::MonitorThread() {
  // The port was purged when it opened; a second purge here would throw away
  // a reply that arrived before the thread ran.
  while (!shutdown_) {
    WriteBuffer();
    if (line_.hasVanished()) break;
    int timeout = MsToNextWrite();
    if (timeout < 0) timeout = kPollSliceMs;
    struct pollfd p[2] = {{line_.fd(), POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    const int r = ::poll(p, 2, timeout);
    if (shutdown_) break;
    if (r <= 0) continue;
    if (p[1].revents & POLLIN) {
      char buf[64];
      while (::read(wakePipe_[0], buf, sizeof buf) > 0) {
      }
    }
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      const QByteArray got = line_.readWaiting(4096);
      DeliverBytes(got);
      if (line_.hasVanished()) break;
    }
  }
  if (line_.hasVanished()) {
    ReportError(QStringLiteral("ReadFile()"), true);
  } else if (drain_) {
    // The port closes: what was queued before still goes out, with the gaps
    // between its frames. The gap after the last one is not waited out: no
    // frame follows it, and closing the line lets its bytes finish leaving.
    const auto bound = Clock::now() + std::chrono::milliseconds(kDrainBoundMs);
    for (;;) {
      {
        std::lock_guard<std::mutex> g(queueLock_);
        if (queue_.empty()) break;
      }
      if (Clock::now() > bound) break;
      WriteBuffer();
      if (line_.hasVanished()) break;
      ::poll(nullptr, 0, 2);
    }
  }
  alive_ = false;
}

}  // namespace quorvex
