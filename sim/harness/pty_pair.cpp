/*
 * Opens a pseudo-terminal pair in raw mode and stores its descriptors only once every opening step
 * has succeeded, so a failed open leaves both at -1.
 */
#include "harness/pty_pair.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

PtyPair::~PtyPair() { close(); }

bool PtyPair::open(QString* error) {
  close();
  int m = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0 || ::grantpt(m) != 0 || ::unlockpt(m) != 0) {
    // errno is read before the close below, which could overwrite it.
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    if (m >= 0) ::close(m);
    return false;
  }
  char name[128];
  if (::ptsname_r(m, name, sizeof name) != 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(m);
    return false;
  }
  // The slave can be opened only after grantpt and unlockpt on the master.
  int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(m);
    return false;
  }
  struct termios tio;
  ::tcgetattr(s, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(s, TCSANOW, &tio);
  ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  slaveKeepAlive_ = s;
  slavePath_ = QString::fromLocal8Bit(name);
  return true;
}

void PtyPair::closeMaster() {
  if (master_ >= 0) ::close(master_);
  // Resetting to -1 lets close run again, as open and the destructor do.
  master_ = -1;
  if (slaveKeepAlive_ >= 0) ::close(slaveKeepAlive_);
  slaveKeepAlive_ = -1;
}

void PtyPair::close() { closeMaster(); }

}  // namespace sim
