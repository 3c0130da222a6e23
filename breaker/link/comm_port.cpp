/*
 * Moves bytes between a serial line and the program, with reading on a thread of its own and
 * writing on the caller's. The reader sleeps up to one poll interval, copies the current line and
 * port under the lock, then reads and calls back without holding it. Opening hands the new line to
 * the thread and starts it; closing first takes the line away from the thread. Once terminated, a
 * reader object cannot be started again.
 */
#include "link/comm_port.h"

#include "serial/serial_line.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace brevik {
namespace {

// The serial line as a TCommLine.
class SerialCommLine : public TCommLine {
 public:
  int bytesWaiting() override { return line.bytesWaiting(); }
  QByteArray readWaiting(int maxBytes) override { return line.readWaiting(maxBytes); }
  bool writeAll(const uint8_t* bytes, int count) override {
    return line.writeAll(reinterpret_cast<const char*>(bytes), count);
  }
  bool vanished() const override { return line.hasVanished(); }
  void close() override { line.close(); }
  serial::SerialLine line;
};

// One value per thread: Execute points it at its own flag while it runs, and other threads keep
// null.
thread_local const std::atomic<bool>* tCurrentAbort = nullptr;

}  // namespace

// ---------------------------------------------------------------- TCommPort

TCommHandle TCommPort::Open(const QString& name, int baudRate, int byteSize, int parity,
                            int stopBits, int flowMode) {
  QString device = name;
  if (device.startsWith(QLatin1String("\\\\?\\"))) device = device.mid(4);
  serial::LineSettings s;
  s.baudRate = baudRate;
  s.dataBits = byteSize;
  static const char kParity[] = {'N', 'O', 'E', 'M', 'S'};
  // A parity outside 0..4 falls back to none rather than index past the table.
  s.parity = (parity >= 0 && parity <= 4) ? kParity[parity] : 'N';
  s.stopBits = stopBits == 0 ? 1 : 2;
  switch (flowMode) {
    case 2: s.flow = serial::LineSettings::Flow::RtsCts; break;
    case 5: s.flow = serial::LineSettings::Flow::XonXoff; break;
    default: s.flow = serial::LineSettings::Flow::None; break;
  }
  auto line = std::make_shared<SerialCommLine>();
  if (!line->line.open(device, s)) {
    lastError_ = line->line.errorString();
    return nullptr;
  }
  lastError_.clear();
  return line;
}

// The buffer must hold kCommBufferSize bytes; it and count are written only on success, so callers
// must test the result first.
bool TCommPort::Read(const TCommHandle& handle, uint8_t* buffer, int& count) {
  if (!handle) return false;
  const int waiting = handle->bytesWaiting();
  if (waiting <= 0) return false;
  const QByteArray got = handle->readWaiting(std::min(waiting, kCommBufferSize));
  if (got.isEmpty()) return false;
  const int n = std::min<int>(static_cast<int>(got.size()), kCommBufferSize);
  std::memcpy(buffer, got.constData(), static_cast<size_t>(n));
  count = n;
  return true;
}

bool TCommPort::Write(const TCommHandle& handle, const uint8_t* bytes, int count) {
  if (!handle) return false;
  if (count <= 0) return true;
  return handle->writeAll(bytes, count);
}

void TCommPort::Close(const TCommHandle& handle) {
  if (handle) handle->close();
}

// -------------------------------------------------------------- TCommThread

TCommThread::TCommThread() = default;

TCommThread::~TCommThread() { TerminateAndWait(); }

void TCommThread::SetHandle(TCommHandle handle) {
  std::lock_guard<std::mutex> g(lock_);
  handle_ = std::move(handle);
  wake_.notify_all();  // a new port is polled at once
}

void TCommThread::SetPort(TCommPort* port) {
  std::lock_guard<std::mutex> g(lock_);
  port_ = port;
}

// Atomic, so it can change while the reader runs; with a null callback, arrived bytes are read and
// dropped.
void TCommThread::SetCallback(TCommCallback callback) { callback_.store(callback); }

void TCommThread::Resume() {
  std::lock_guard<std::mutex> g(lock_);
  // joinable stays true until the thread is joined, so a second thread never starts beside the
  // first.
  if (thread_.joinable() || terminated_.load()) return;
  thread_ = std::thread([this] { Execute(); });
}

void TCommThread::Terminate() {
  std::lock_guard<std::mutex> g(lock_);
  terminated_.store(true);
  // A notify that comes while the thread is not waiting is lost; the timed wait then limits how
  // long the flag goes unnoticed.
  wake_.notify_all();
}

void TCommThread::TerminateAndWait() {
  Terminate();
  // A thread cannot join itself, so a call from within the callback only sets the flag.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

const std::atomic<bool>* TCommThread::CurrentAbortFlag() { return tCurrentAbort; }

void TCommThread::Execute() {
  tCurrentAbort = &terminated_;
  bool full = false;
  while (!terminated_.load()) {
    if (!full) {
      // The 100 ms poll; a terminate or a new port wakes it early.
      std::unique_lock<std::mutex> g(lock_);
      wake_.wait_for(g, std::chrono::milliseconds(kCommPollMs));
      if (terminated_.load()) break;
    }
    // lastCount_ keeps its value when nothing arrives, so the delivery count must have moved too;
    // otherwise one full delivery would make the loop spin. With 10000 bytes waiting, deliveries
    // of 4096, 4096 and 1808 follow, then the wait.
    const int before = deliveries_.load();
    ReadPort();
    // A full delivery may leave more waiting: take it right away instead of
    // letting the input queue fill up until the next poll.
    full = deliveries_.load() != before && lastCount_ == kCommBufferSize;
  }
  tCurrentAbort = nullptr;
}

void TCommThread::ReadPort() {
  TCommHandle handle;
  TCommPort* port = nullptr;
  {
    std::lock_guard<std::mutex> g(lock_);
    // The copied shared pointer keeps the line object alive even if SetHandle replaces it during
    // the read.
    handle = handle_;
    port = port_;
  }
  if (!port || !handle) return;
  uint8_t buffer[kCommBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  int count = 0;
  if (!port->Read(handle, buffer, count)) return;
  lastCount_ = count;
  deliveries_.fetch_add(1);
  // The buffer lives on this stack frame, so the callback must copy what it wants to keep.
  if (TCommCallback cb = callback_.load()) cb(buffer, count);
}

// -------------------------------------------------------------- TSerialComm

TSerialComm::TSerialComm() { thread_.SetPort(&port_); }

TSerialComm::~TSerialComm() {
  // The thread may be blocked handing a delivery to the user-interface thread,
  // which is this one: the terminate flag releases it, then it is joined, so
  // it never touches the port object after it is gone.
  thread_.TerminateAndWait();
  Close();
}

bool TSerialComm::Open(const QString& name, int baudRate, int byteSize, int parity, int stopBits,
                       int flowMode) {
  if (handle_) Close();
  handle_ = port_.Open(name, baudRate, byteSize, parity, stopBits, flowMode);
  thread_.SetHandle(handle_);
  thread_.Resume();
  return static_cast<bool>(handle_);
}

bool TSerialComm::OpenLine(TCommHandle line) {
  if (handle_) Close();
  handle_ = std::move(line);
  thread_.SetHandle(handle_);
  thread_.Resume();
  return static_cast<bool>(handle_);
}

bool TSerialComm::Close() {
  if (!handle_) return false;
  thread_.SetHandle(nullptr);  // the thread never polls a closed port
  port_.Close(handle_);
  handle_.reset();
  return true;
}

bool TSerialComm::Write(const uint8_t* bytes, int count) { return port_.Write(handle_, bytes, count); }

void TSerialComm::SetCallback(TCommCallback callback) { thread_.SetCallback(callback); }

}  // namespace brevik
