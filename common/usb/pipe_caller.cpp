/*
 * Carries out one block transfer per call on top of a Backend. read and write both go through
 * call(), which checks the arguments, makes sure a device path is known, opens the pipe, moves the
 * data and lets the pipe close on return. probe() chooses the device path, which stays in use
 * until an open fails. The mutex is held for the whole transfer, so the two getters also wait for
 * a running call.
 */
#include "usb/pipe_caller.h"

#include <cstdio>

namespace usb {

const char* statusText(Status s) {
  switch (s) {
    case Status::Ok: return "ok";
    case Status::Timeout: return "time-out";
    case Status::Stall: return "stall";
    case Status::NoDevice: return "no device";
    case Status::Overflow: return "overflow";
    case Status::Error: return "error";
  }
  return "error";
}

PipeCaller::PipeCaller(Backend& backend, IdSource ids, int pipeCount)
    : backend_(backend), ids_(std::move(ids)), pipeCount_(pipeCount) {}

std::string PipeCaller::pipeName(int pipe) {
  char name[16];
  std::snprintf(name, sizeof name, "PIPE%02d", pipe);
  return name;
}

bool PipeCaller::deviceFound() const {
  std::lock_guard<std::mutex> g(lock_);
  return found_;
}

std::string PipeCaller::devicePath() const {
  std::lock_guard<std::mutex> g(lock_);
  return path_;
}

int PipeCaller::read(int pipe, unsigned char* buf, int len, int timeoutMs) {
  return call(pipe, Direction::In, buf, len, timeoutMs);
}

int PipeCaller::write(int pipe, const unsigned char* buf, int len, int timeoutMs) {
  // The buffer is only read on this path.
  return call(pipe, Direction::Out, const_cast<unsigned char*>(buf), len, timeoutMs);
}

// Runs with lock_ held. Candidates may have up to 248 characters: the backslash and a name such as
// "PIPE09" bring that to 255. path_ is set before the test, so after a failure it names the last
// candidate tried.
bool PipeCaller::probe() {
  std::vector<DeviceId> ids = ids_ ? ids_() : std::vector<DeviceId>{};
  for (const std::string& candidate : backend_.enumerate(ids)) {
    // A path that would not fit the pipe path is an interface that cannot
    // be opened.
    if (candidate.size() + 1 + 6 >= static_cast<size_t>(kPathSize)) continue;
    path_ = candidate;
    if (backend_.testOpen(candidate)) return true;
  }
  return false;
}

int PipeCaller::call(int pipe, Direction dir, unsigned char* buf, int len, int timeoutMs) {
  if (pipe < 0 || pipe >= pipeCount_) return -1;
  if ((pipe % 2 == 0) != (dir == Direction::In)) return -1;
  if (!buf || len < 0) return -1;
  if (timeoutMs < 0) timeoutMs = 0;  // every wait has a bound

  std::lock_guard<std::mutex> g(lock_);
  if (!found_) {
    if (!probe()) return -1;
    found_ = true;
  }
  // Built anew for each open, because probe() may have changed path_ in between.
  auto address = [&] {
    PipeAddress a;
    a.devicePath = path_;
    a.pipe = pipe;
    a.direction = dir;
    a.pipePath = path_ + "\\" + pipeName(pipe);
    return a;
  };
  std::unique_ptr<Pipe> p = backend_.openPipe(address());
  if (!p) {
    if (!probe()) {
      // The next call starts with a probe. If only the second open fails, found_ stays true and
      // the next call tries path_ first.
      found_ = false;
      return -1;
    }
    p = backend_.openPipe(address());
    if (!p) return -1;
  }
  TransferResult r = dir == Direction::In ? p->read(buf, len, timeoutMs) : p->write(buf, len, timeoutMs);
  // A partial count is not passed on: 3 of 8 bytes followed by a time-out still gives -1.
  if (!r.ok()) {
    p->reset();
    return -1;
  }
  if (r.count < 0 || r.count > len) return -1;  // a backend never reports more than asked
  return r.count;
}

}  // namespace usb
