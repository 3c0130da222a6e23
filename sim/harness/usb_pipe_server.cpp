/*
 * Listens on a Unix packet socket and passes each accepted connection to the simulator registered
 * for the pipe pair named by its first byte. start() binds the socket and launches the thread;
 * run() waits there for connections, and accept() reads the pair number, answers with the ack byte
 * and gives the descriptor to startOnFd(). The thread reads pairs_ without a lock, so the pairs
 * must be set before start(). stop() joins the thread before it closes the socket.
 */
#include "harness/usb_pipe_server.h"

#include "usb/socket_protocol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace sim {

UsbPipeServer::UsbPipeServer() = default;

UsbPipeServer::~UsbPipeServer() { stop(); }

void UsbPipeServer::servePair(int pair, Simulator* simulator) { pairs_[pair] = simulator; }

bool UsbPipeServer::start(const QString& pathIn, QString* error) {
  stop();
  auto fail = [&](const QString& why) {
    // errno is read before close(), which could overwrite it.
    if (error) *error = why + ": " + QString::fromLocal8Bit(std::strerror(errno));
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
    return false;
  };
  path_ = pathIn;
  if (path_.isEmpty()) {
    if (!dir_.isValid()) return fail("no temporary folder");
    // Every start gets a new path, as a device plugged in again gets a new address.
    path_ = dir_.filePath(QString("usb-device-%1").arg(++serial_));
  }
  QByteArray p = path_.toLocal8Bit();
  struct sockaddr_un a{};
  // Equality is refused too, so the zeroed array keeps a terminating zero after the path.
  if (static_cast<size_t>(p.size()) >= sizeof a.sun_path) {
    errno = ENAMETOOLONG;
    return fail("socket path too long");
  }
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, p.constData(), static_cast<size_t>(p.size()));
  // SEQPACKET keeps record boundaries, so one write stays one block.
  listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) return fail("socket");
  ::unlink(p.constData());
  if (::bind(listenFd_, reinterpret_cast<struct sockaddr*>(&a), sizeof a) != 0) return fail("bind " + path_);
  if (::listen(listenFd_, 8) != 0) return fail("listen");
  if (!wake_.open()) return fail("pipe");
  connections_ = 0;
  stop_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void UsbPipeServer::stop() {
  stop_ = true;
  wake_.wake();
  if (thread_.joinable()) thread_.join();
  wake_.close();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    ::unlink(path_.toLocal8Bit().constData());
  }
  // The thread has ended by now, so accept() cannot start a simulator again after its stop().
  for (auto& [pair, s] : pairs_) {
    (void)pair;
    if (s) s->stop();
  }
}

void UsbPipeServer::run() {
  while (!stop_) {
    struct pollfd p[2] = {{wake_.readFd(), POLLIN, 0}, {listenFd_, POLLIN, 0}};
    int r = ::poll(p, 2, 200);
    if (stop_) break;
    if (r <= 0) continue;
    if (p[1].revents & POLLIN) {
      int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) accept(fd);
    }
  }
}

void UsbPipeServer::accept(int fd) {
  // The first record names the pipe pair; a probe closes without one.
  struct pollfd p{fd, POLLIN, 0};
  unsigned char pair = 0;
  if (::poll(&p, 1, 1000) <= 0 || ::recv(fd, &pair, 1, MSG_DONTWAIT) != 1) {
    ::close(fd);
    return;
  }
  auto it = pairs_.find(pair);
  if (it == pairs_.end() || !it->second) {
    ::close(fd);  // no such pipe
    return;
  }
  int size = usb::kSocketBufferBytes;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  // The ack leaves before the simulator gets the descriptor, so no reply can precede it.
  if (::send(fd, &usb::kSocketAck, 1, MSG_NOSIGNAL) != 1) {
    ::close(fd);
    return;
  }
  ++connections_;
  // The simulator owns the connection now (and drops the one before it).
  it->second->startOnFd(fd);
}

}  // namespace sim
