/*
 * Plays back a script in place of real transfers and logs what was asked for. Tests fill the
 * device list, the closed and missing sets and the step queues; opening a pipe checks those sets,
 * and each transfer logs itself, takes one step from its pipe's queue and turns it into a result.
 * All of this state sits behind one mutex, which is not held while a transfer sleeps.
 */
#include "usb/fake_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace usb {

namespace {

// The bytes 1 and 255 become "01 ff". The four-byte buffer just holds a space, two digits and the
// terminator.
std::string hex(const unsigned char* p, int n) {
  std::string s;
  char b[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i ? " %02x" : "%02x", p[i]);
    s += b;
  }
  return s;
}

}  // namespace

// Keeps a reference to the backend and logs its own closing there, so the backend must outlive
// every pipe it handed out.
class FakeBackend::FakePipe : public Pipe {
 public:
  FakePipe(FakeBackend& owner, int pipe) : owner_(owner), pipe_(pipe) {}
  ~FakePipe() override { owner_.record("close " + std::to_string(pipe_)); }

  TransferResult read(unsigned char* buf, int len, int timeoutMs) override {
    owner_.record("read " + std::to_string(pipe_) + " " + std::to_string(len) + " " +
                  std::to_string(timeoutMs));
    Step s = owner_.next(pipe_, true);
    wait(s, timeoutMs);
    // A failing step reports 0 bytes; its data is ignored.
    if (s.status != Status::Ok) return TransferResult{s.status, 0};
    // The step has already left the queue, so a surplus is dropped: 10 scripted bytes read with
    // len 4 give 4, and the other 6 do not reach the next read.
    int n = std::min(len, static_cast<int>(s.data.size()));
    if (n > 0) std::memcpy(buf, s.data.data(), static_cast<size_t>(n));
    return TransferResult{Status::Ok, n};
  }

  TransferResult write(const unsigned char* buf, int len, int timeoutMs) override {
    owner_.record("write " + std::to_string(pipe_) + " " + hex(buf, len) + " " + std::to_string(timeoutMs));
    Step s = owner_.next(pipe_, false);
    wait(s, timeoutMs);
    if (s.status != Status::Ok) return TransferResult{s.status, 0};
    // A count of 3 for an 8-byte write gives Ok with 3, which lets a test script a short write.
    return TransferResult{Status::Ok, s.count < 0 ? len : std::min(len, s.count)};
  }

  void reset() override { owner_.record("reset " + std::to_string(pipe_)); }

 private:
  static void wait(const Step& s, int timeoutMs) {
    // A scripted time-out sleeps for the caller's time-out and ignores waitMs.
    int ms = s.status == Status::Timeout ? timeoutMs : s.waitMs;
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  FakeBackend& owner_;
  int pipe_;
};

void FakeBackend::setDevices(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> g(lock_);
  devices_ = std::move(paths);
}

void FakeBackend::setOpenable(const std::string& path, bool openable) {
  std::lock_guard<std::mutex> g(lock_);
  if (openable) closed_.erase(path);
  else closed_.insert(path);
}

void FakeBackend::setMissingPipe(int pipe, bool missing) {
  std::lock_guard<std::mutex> g(lock_);
  if (missing) missingPipes_.insert(pipe);
  else missingPipes_.erase(pipe);
}

void FakeBackend::queue(int pipe, Step step) {
  std::lock_guard<std::mutex> g(lock_);
  steps_[pipe].push_back(std::move(step));
}

std::vector<std::string> FakeBackend::calls() const {
  std::lock_guard<std::mutex> g(lock_);
  return calls_;
}

void FakeBackend::clearCalls() {
  std::lock_guard<std::mutex> g(lock_);
  calls_.clear();
}

int FakeBackend::count(const std::string& prefix) const {
  std::lock_guard<std::mutex> g(lock_);
  // A plain text prefix: "read 1" also counts "read 10 ...", so end the pipe number with a space
  // to count one pipe.
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
    return c.compare(0, prefix.size(), prefix) == 0;
  }));
}

std::vector<DeviceId> FakeBackend::lastIds() const {
  std::lock_guard<std::mutex> g(lock_);
  return lastIds_;
}

void FakeBackend::record(std::string call) {
  std::lock_guard<std::mutex> g(lock_);
  calls_.push_back(std::move(call));
}

// Each queued step is used once. When the queue is empty, a default step stands in, and it differs
// for reads and writes.
FakeBackend::Step FakeBackend::next(int pipe, bool isRead) {
  std::lock_guard<std::mutex> g(lock_);
  auto& q = steps_[pipe];
  if (q.empty()) return isRead ? Step{Status::Timeout, {}, -1, 0} : Step{};
  Step s = q.front();
  q.pop_front();
  return s;
}

std::vector<std::string> FakeBackend::enumerate(const std::vector<DeviceId>& ids) {
  std::lock_guard<std::mutex> g(lock_);
  // Pushed directly rather than through record(), which would lock the same non-recursive mutex
  // again and deadlock.
  calls_.push_back("enumerate");
  // The ids do not filter the result; they are only kept for lastIds().
  lastIds_ = ids;
  return devices_;
}

bool FakeBackend::testOpen(const std::string& devicePath) {
  std::lock_guard<std::mutex> g(lock_);
  calls_.push_back("testOpen " + devicePath);
  return std::find(devices_.begin(), devices_.end(), devicePath) != devices_.end() &&
         !closed_.count(devicePath);
}

std::unique_ptr<Pipe> FakeBackend::openPipe(const PipeAddress& address) {
  {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back("open " + address.pipePath);
    bool present = std::find(devices_.begin(), devices_.end(), address.devicePath) != devices_.end();
    if (!present || closed_.count(address.devicePath) || missingPipes_.count(address.pipe)) return nullptr;
    if ((address.pipe % 2 == 0) != (address.direction == Direction::In)) return nullptr;
  }
  return std::make_unique<FakePipe>(*this, address.pipe);
}

}  // namespace usb
