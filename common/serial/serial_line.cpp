/*
 * Opens, configures, reads and writes one terminal device through POSIX calls. open prepares a
 * local descriptor and stores it in fd_ only at the end; the other methods load fd_ afresh and
 * give up on -1. Reads and writes are short non-blocking calls under lock_, while longer waits
 * happen in poll without the lock, so a reader and a writer do not hold each other up. A hang-up
 * met while polling, reading or writing ends in markVanished, after which reads and writes are
 * refused until close.
 */
#include "serial/serial_line.h"

#include "platform/port_names.h"
#include "serial/custom_baud.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial {
namespace {

// Returns 0 for a rate without a Bxxx constant; applySettings then takes the termios2 route.
speed_t standardSpeed(int baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
  }
  return 0;
}

// Slices in which blocking waits re-check that the port is still open.
constexpr int kSliceMs = 20;

}  // namespace

SerialLine::~SerialLine() { close(); }

void SerialLine::setError(const QString& e) {
  std::lock_guard<std::mutex> g(lock_);
  error_ = e;
}

QString SerialLine::errorString() const {
  std::lock_guard<std::mutex> g(lock_);
  return error_;
}

bool SerialLine::open(const QString& name, const LineSettings& settings) {
  close();
  const QString path = platform::devicePathForPort(name);
  if (path.isEmpty()) {
    setError(QStringLiteral("%1: not a serial port name").arg(name));
    return false;
  }
  devicePath_ = path;
  // O_NONBLOCK keeps the open from waiting for a carrier and makes later reads and writes return
  // EAGAIN instead of blocking; O_NOCTTY keeps the device from becoming the controlling terminal.
  int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    setError(QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return false;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    setError(QStringLiteral("%1: not a terminal device").arg(path));
    return false;
  }
  // Two locks: flock stops others that also ask for it, even a second open in this process, and
  // TIOCEXCL makes ordinary further opens of the device fail.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    // Saved at once, because the close below may change errno.
    int e = errno;
    ::close(fd);
    setError(QStringLiteral("%1: in use (%2)").arg(path, QString::fromLocal8Bit(std::strerror(e))));
    return false;
  }
  if (!applySettings(fd, settings)) {
    int e = errno;
    ::close(fd);
    setError(QStringLiteral("%1: line settings refused (%2)")
                 .arg(path, QString::fromLocal8Bit(std::strerror(e))));
    return false;
  }
  ::tcflush(fd, TCIOFLUSH);
  // The state is reset before fd_ is stored, so a thread that sees the new descriptor does not
  // meet the old vanished flag.
  vanished_ = false;
  setError(QString());
  fd_ = fd;
  return true;
}

// Taking lock_ waits for a read or write call in progress to finish before the descriptor goes.
// The exchange hands the descriptor to one caller, so closing twice does no harm.
void SerialLine::close() {
  std::lock_guard<std::mutex> g(lock_);
  int fd = fd_.exchange(-1);
  if (fd >= 0) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
  }
  vanished_ = false;
}

bool SerialLine::configure(const LineSettings& settings) {
  std::lock_guard<std::mutex> g(lock_);
  int fd = fd_.load();
  if (fd < 0) return false;
  return applySettings(fd, settings);
}

// Works in two steps: termios carries the framing and, where a constant exists, the speed; any
// other speed follows through setCustomBaudRate. On failure the first step may already be in
// force.
bool SerialLine::applySettings(int fd, const LineSettings& s) {
  struct termios tio;
  if (::tcgetattr(fd, &tio) != 0) return false;
  // Kept from before cfmakeraw, which clears parity and IXON among others; keepFraming puts them
  // back from here.
  const tcflag_t keptCflag = tio.c_cflag;
  const tcflag_t keptIflag = tio.c_iflag;
  ::cfmakeraw(&tio);
  // CLOCAL ignores the carrier line, so a cable without it still works; CREAD switches the
  // receiver on.
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~CSIZE;
  switch (s.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
  }
  if (s.keepFraming) {
    tio.c_cflag = (tio.c_cflag & ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS)) |
                  (keptCflag & (PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS));
    tio.c_iflag |= keptIflag & (IXON | IXOFF);
  } else {
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (s.parity) {
      case 'E': case 'e': tio.c_cflag |= PARENB; break;
      case 'O': case 'o': tio.c_cflag |= PARENB | PARODD; break;
      // With CMSPAR the parity bit is fixed: PARODD set gives mark (1), PARODD clear gives space
      // (0).
      case 'M': case 'm': tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case 'S': case 's': tio.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
    if (s.stopBits == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.flow == LineSettings::Flow::RtsCts) tio.c_cflag |= CRTSCTS;
    if (s.flow == LineSettings::Flow::XonXoff) {
      tio.c_iflag |= IXON | IXOFF;
      tio.c_cc[VSTART] = 17;
      tio.c_cc[VSTOP] = 19;
    }
  }
  // With both at 0 a read returns at once with what is there, which readWaiting relies on.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const speed_t sp = standardSpeed(s.baudRate);
  if (sp) ::cfsetspeed(&tio, sp);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
  // Must come after tcsetattr: it reads back the settings just stored and changes only the speed.
  // For 250000, standardSpeed gives 0, so the speed is set here.
  if (!sp) return setCustomBaudRate(fd, s.baudRate);
  return true;
}

// The first caller wins, so error_ keeps the original cause when later calls fail too. Callers
// must have released lock_, since the mutex is not recursive. fd_ stays as it is, so isOpen() is
// still true until close().
void SerialLine::markVanished(const char* what, int err) {
  if (!vanished_.exchange(true)) {
    std::lock_guard<std::mutex> g(lock_);
    error_ = QStringLiteral("%1: the port has gone away (%2%3)")
                 .arg(devicePath_, QString::fromLatin1(what),
                      err ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err)) : QString());
  }
}

// Waits in slices, loading fd_ and vanished_ before each one, so a close elsewhere ends the wait
// within about a slice. A time-out of 50 ms gives slices of about 20, 20 and 10; a time-out of 0
// still polls once.
bool SerialLine::pollIn(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    int fd = fd_.load();
    if (fd < 0 || vanished_) return false;
    int slice = std::max(0, std::min(kSliceMs, timeoutMs - static_cast<int>(t.elapsed())));
    struct pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, slice);
    if (r < 0 && errno != EINTR) {
      markVanished("poll", errno);
      return false;
    }
    if (r > 0) {
      // Checked before the hang-up bits: when both are set, the caller reads the remaining bytes
      // first and readWaiting finds the hang-up.
      if (p.revents & POLLIN) return true;
      if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        markVanished("hang-up", 0);
        return false;
      }
    }
    if (t.elapsed() >= timeoutMs) return false;
  }
}

int SerialLine::bytesWaiting() {
  std::unique_lock<std::mutex> g(lock_);
  int fd = fd_.load();
  if (fd < 0 || vanished_) return -1;
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) != 0) {
    // A hung-up terminal answers FIONREAD with EIO: the port has gone.
    const int e = errno;
    g.unlock();
    markVanished("FIONREAD", e);
    return -1;
  }
  if (n == 0) {
    // A hang-up shows only through poll; check without waiting.
    struct pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      g.unlock();
      markVanished("hang-up", 0);
      return -1;
    }
  }
  return n;
}

// Reads until the queue is empty, maxBytes is reached or the line hangs up; for 5000 bytes it asks
// for 4096, then 904. Bytes read before a hang-up are still returned, so callers must check
// hasVanished() even when they got data.
QByteArray SerialLine::readWaiting(int maxBytes) {
  QByteArray out;
  if (maxBytes <= 0) return out;
  std::unique_lock<std::mutex> g(lock_);
  int fd = fd_.load();
  if (fd < 0 || vanished_) return out;
  char buf[4096];
  while (out.size() < maxBytes) {
    int want = std::min<int>(sizeof buf, maxBytes - out.size());
    ssize_t r = ::read(fd, buf, static_cast<size_t>(want));
    if (r > 0) {
      out.append(buf, static_cast<int>(r));
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // 0 with O_NONBLOCK on a terminal, or EIO: the other end hung up.
    int e = r < 0 ? errno : 0;
    g.unlock();
    // A tty in raw mode with VMIN 0 also returns 0 when empty: tell the two apart.
    if (r == 0) {
      struct pollfd p{fd, POLLIN, 0};
      if (!(::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)))) return out;
    }
    markVanished("read", e);
    return out;
  }
  return out;
}

QByteArray SerialLine::read(int maxBytes, int timeoutMs) {
  if (!pollIn(timeoutMs)) return QByteArray();
  return readWaiting(maxBytes);
}

QByteArray SerialLine::readExactly(int n, int timeoutMs) {
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (out.size() < n) {
    // One time budget covers all rounds, so slow single bytes do not extend it. A short result
    // means a time-out or a lost line; hasVanished() tells which.
    int left = timeoutMs - static_cast<int>(t.elapsed());
    if (left < 0 || !pollIn(left)) break;
    out += readWaiting(n - out.size());
  }
  return out;
}

bool SerialLine::waitForInput(int timeoutMs) { return pollIn(timeoutMs); }

bool SerialLine::writeAll(const QByteArray& bytes, int timeoutMs) {
  return writeAll(bytes.constData(), bytes.size(), timeoutMs);
}

// Holds lock_ for one write call at a time, so a reader gets its turn between partial writes. The
// time-out is checked only when the output queue is full. After a failure, part of the data may
// already have been sent.
bool SerialLine::writeAll(const char* data, int count, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  int done = 0;
  while (done < count) {
    std::unique_lock<std::mutex> g(lock_);
    int fd = fd_.load();
    if (fd < 0 || vanished_) {
      // Assigned directly because lock_ is held here and setError would lock it again. An existing
      // text stays, such as the reason the port vanished.
      if (error_.isEmpty()) error_ = QStringLiteral("write on a closed port");
      return false;
    }
    ssize_t r = ::write(fd, data + done, static_cast<size_t>(count - done));
    if (r > 0) {
      done += static_cast<int>(r);
      continue;
    }
    int e = errno;
    g.unlock();
    if (r < 0 && e == EINTR) continue;
    if (r < 0 && (e == EAGAIN || e == EWOULDBLOCK)) {
      int left = timeoutMs - static_cast<int>(t.elapsed());
      if (left <= 0) {
        setError(QStringLiteral("%1: write timed out").arg(devicePath_));
        return false;
      }
      struct pollfd p{fd, POLLOUT, 0};
      // Waits for room at most one slice, then starts over with a fresh look at fd_ and vanished_.
      int pr = ::poll(&p, 1, std::min(left, kSliceMs));
      if (pr > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        markVanished("write", 0);
        return false;
      }
      continue;
    }
    markVanished("write", r < 0 ? e : 0);
    return false;
  }
  return true;
}

void SerialLine::purge(bool input, bool output) {
  std::lock_guard<std::mutex> g(lock_);
  int fd = fd_.load();
  if (fd < 0) return;
  if (input && output) ::tcflush(fd, TCIOFLUSH);
  else if (input) ::tcflush(fd, TCIFLUSH);
  else if (output) ::tcflush(fd, TCOFLUSH);
}

bool SerialLine::setModemLine(int bit, bool on) {
  std::lock_guard<std::mutex> g(lock_);
  int fd = fd_.load();
  if (fd < 0) return false;
  int b = bit;
  // TIOCMBIS and TIOCMBIC touch only the bits in b, so changing DTR leaves RTS alone and the other
  // way round.
  return ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &b) == 0;
}

bool SerialLine::setDtr(bool on) { return setModemLine(TIOCM_DTR, on); }
bool SerialLine::setRts(bool on) { return setModemLine(TIOCM_RTS, on); }

}  // namespace serial
