// A pipe that wakes a thread sleeping in poll(): the thread polls readFd()
// beside its own descriptors; any other thread calls wake().
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace sim {

class WakePipe {
 public:
  WakePipe() = default;
  ~WakePipe() { close(); }
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  bool open() {
    close();
    return ::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) == 0;
  }
  int readFd() const { return fds_[0]; }
  void wake() {
    if (fds_[1] < 0) return;
    char c = 0;
    (void)!::write(fds_[1], &c, 1);
  }
  // Empties the pipe after a wake-up.
  void drain() {
    char buf[64];
    while (fds_[0] >= 0 && ::read(fds_[0], buf, sizeof buf) > 0) {
    }
  }
  void close() {
    for (int& fd : fds_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace sim
