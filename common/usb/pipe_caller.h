// One pipe call as the USB transfer libraries make it: check the pipe number
// and direction, find the device if it is not known yet, open the pipe (and
// find the device again once when that fails: it may have been plugged in
// again under a new address), move one block with the caller's time-out, reset
// the pipe after an error, close. Nothing but the device path found last is
// kept between calls; a lock makes calls from several threads take turns.
#pragma once

#include "usb/backend.h"

#include <functional>
#include <mutex>
#include <string>

namespace usb {

class PipeCaller {
 public:
  using IdSource = std::function<std::vector<DeviceId>()>;
  // pipeCount: pipes 0 .. pipeCount-1 exist; even ones read, odd ones write.
  // ids is asked at every probe, so an edited id file counts at once.
  PipeCaller(Backend& backend, IdSource ids, int pipeCount);

  // The number of bytes moved, or -1.
  int read(int pipe, unsigned char* buf, int len, int timeoutMs);
  int write(int pipe, const unsigned char* buf, int len, int timeoutMs);

  bool deviceFound() const;
  std::string devicePath() const;

  // "PIPE00" .. "PIPE99".
  static std::string pipeName(int pipe);
  static constexpr int kPathSize = 256;  // path texts hold at most 255 characters

 private:
  int call(int pipe, Direction dir, unsigned char* buf, int len, int timeoutMs);
  bool probe();

  Backend& backend_;
  IdSource ids_;
  int pipeCount_;
  mutable std::mutex lock_;
  std::string path_;  // the device path kept between calls
  bool found_ = false;
};

}  // namespace usb
