// A scripted backend for unit tests of code above the seam. The test lists the
// devices that enumeration finds, which of them open, and what each transfer
// does; the backend records every call it got as one line of text:
//   "enumerate", "testOpen <path>", "open <pipe path>", "read <pipe> <len> <ms>",
//   "write <pipe> <hex bytes> <ms>", "reset <pipe>", "close <pipe>".
// Thread-safe, so a test may change the script while a call waits.
#pragma once

#include "usb/backend.h"

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace usb {

class FakeBackend : public Backend {
 public:
  struct Step {
    Status status = Status::Ok;
    std::string data;      // a read hands these bytes over (cut to the length asked)
    int count = -1;        // a write reports this many bytes moved; -1: all
    int waitMs = 0;        // the transfer takes this long (a time-out waits the caller's time-out)
  };

  // The device paths that enumeration finds, in order.
  void setDevices(std::vector<std::string> paths);
  // Whether a device (or one of its pipes) can be opened; all can by default.
  void setOpenable(const std::string& path, bool openable);
  // Pipes that do not exist on every device (the open fails).
  void setMissingPipe(int pipe, bool missing);
  // The next transfers on a pipe; with none scripted a read times out and a
  // write moves everything at once.
  void queue(int pipe, Step step);
  void queueRead(int pipe, const std::string& data) { queue(pipe, Step{Status::Ok, data, -1, 0}); }

  std::vector<std::string> calls() const;
  void clearCalls();
  int count(const std::string& prefix) const;  // calls that start with prefix
  std::vector<DeviceId> lastIds() const;

  std::vector<std::string> enumerate(const std::vector<DeviceId>& ids) override;
  bool testOpen(const std::string& devicePath) override;
  std::unique_ptr<Pipe> openPipe(const PipeAddress& address) override;

 private:
  class FakePipe;
  void record(std::string call);
  Step next(int pipe, bool isRead);

  mutable std::mutex lock_;
  std::vector<std::string> devices_;
  std::set<std::string> closed_;
  std::set<int> missingPipes_;
  std::map<int, std::deque<Step>> steps_;
  std::vector<std::string> calls_;
  std::vector<DeviceId> lastIds_;
};

}  // namespace usb
