/*
 * Carries pipe transfers over Unix sockets, one record per write. Pipes 2n and 2n+1 share one
 * connection, which is opened with a one-byte handshake, kept in a map and reused by later opens,
 * so closing a pipe does not close the socket. A transfer that finds the peer gone marks the
 * connection dead, and the next openPipe() connects again. lock_ guards the map, while each
 * connection has separate locks for reading and writing.
 */
#include "usb/socket_backend.h"

#include "usb/socket_protocol.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace usb {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds and stops at 0, so poll() never gets a negative value, which
// would mean waiting forever.
int msLeft(Clock::time_point end) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

// Waits for the events or the end; false on time-out. Sets *hangUp when the
// peer is gone.
bool waitFor(int fd, short events, int timeoutMs, bool* hangUp) {
  // The end is fixed once, so interruptions by signals do not lengthen the wait.
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    struct pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, msLeft(end));
    if (r < 0 && errno == EINTR) continue;
    // Errors other than EINTR also count as a time-out.
    if (r <= 0) return false;
    // A closed peer shows as POLLHUP, often together with POLLIN (the end
    // of the stream is readable); whatever is still queued can be read.
    if (p.revents & (POLLERR | POLLNVAL | POLLHUP)) *hangUp = true;
    if (p.revents & (events | POLLERR | POLLNVAL | POLLHUP)) return true;
  }
}

bool socketPathFromDevice(const std::string& devicePath, std::string* socketPath) {
  // sizeof counts the terminator, hence the minus one.
  const size_t n = sizeof kSocketPathPrefix - 1;
  if (devicePath.compare(0, n, kSocketPathPrefix) != 0) return false;
  *socketPath = devicePath.substr(n);
  return !socketPath->empty();
}

int connectTo(const std::string& path) {
  struct sockaddr_un a{};
  // A path that fills sun_path completely is refused, because the last byte has to stay zero as
  // the terminator.
  if (path.size() >= sizeof a.sun_path) return -1;
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.data(), path.size());
  // SOCK_SEQPACKET keeps record boundaries, so one send arrives as one record, much like a USB
  // transfer.
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The socket still blocks while connecting; O_NONBLOCK is set only afterwards.
  if (::connect(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  int size = kSocketBufferBytes;
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

}  // namespace

// Empty parts are skipped: "a::b:" gives "a" and "b". After a trailing colon start equals the
// size, where substr is still valid and gives an empty text.
std::vector<std::string> splitSocketPaths(const std::string& value) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start <= value.size()) {
    size_t colon = value.find(':', start);
    std::string p = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!p.empty()) paths.push_back(p);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return paths;
}

// Shared by the map and the open pipes of one pair; the socket closes when the last of them lets
// go.
struct SocketBackend::Connection {
  std::string path;
  int pair = 0;
  int fd = -1;
  // Atomic because the read side and the write side set and test it under different locks.
  std::atomic<bool> dead{false};
  // One read and one write may run at once, as on the two pipes of a
  // real device; readLock also guards pending.
  std::mutex readLock;
  std::mutex writeLock;
  std::string pending;    // the rest of a record longer than the last read
  ~Connection() {
    if (fd >= 0) ::close(fd);
  }
};

class SocketBackend::SocketPipe : public Pipe {
 public:
  SocketPipe(std::shared_ptr<Connection> c, Direction dir) : c_(std::move(c)), dir_(dir) {}

  TransferResult read(unsigned char* buf, int len, int timeoutMs) override {
    if (dir_ != Direction::In) return TransferResult{Status::Error, 0};
    std::lock_guard<std::mutex> g(c_->readLock);
    if (c_->dead) return TransferResult{Status::NoDevice, 0};
    // Leftover bytes go out before the socket is read again, which keeps the stream in order: a
    // 10-byte record read with len 4 gives 4, 4 and 2. No waiting happens in this case.
    if (!c_->pending.empty()) return takePending(buf, len);
    // Returns before the socket is touched, so a zero-length read consumes no record.
    if (len == 0) return TransferResult{Status::Ok, 0};
    bool hangUp = false;
    if (!waitFor(c_->fd, POLLIN, timeoutMs, &hangUp)) return TransferResult{Status::Timeout, 0};
    // The record's full size, whatever len is.
    ssize_t size = ::recv(c_->fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (size < 0) {
      // Nothing was there to read after all, which is not a lost device.
      if (errno == EAGAIN || errno == EWOULDBLOCK) return TransferResult{Status::Timeout, 0};
      return lost();
    }
    // Size 0 alone may be an empty record; together with a hang-up it is taken as the end of the
    // stream.
    if (size == 0 && hangUp) return lost();
    std::string record(static_cast<size_t>(size), '\0');
    ssize_t got = ::recv(c_->fd, size ? &record[0] : nullptr, record.size(), MSG_DONTWAIT);
    if (got < 0) return lost();
    if (got == 0 && size == 0) {
      // A zero-length record and a closed peer read alike; ask poll which.
      struct pollfd p{c_->fd, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN)) return lost();
      return TransferResult{Status::Ok, 0};
    }
    record.resize(static_cast<size_t>(got));
    // The whole record passes through pending even when it fits, so the cut to len and the keeping
    // of the rest happen only in takePending().
    c_->pending = std::move(record);
    return takePending(buf, len);
  }

  TransferResult write(const unsigned char* buf, int len, int timeoutMs) override {
    if (dir_ != Direction::Out) return TransferResult{Status::Error, 0};
    // A record is not split, so one that is too long is refused before anything is sent.
    if (len > kSocketMaxRecord) return TransferResult{Status::Error, 0};
    std::lock_guard<std::mutex> g(c_->writeLock);
    if (c_->dead) return TransferResult{Status::NoDevice, 0};
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // Sending is tried before any wait, so a time-out of 0 still succeeds when there is room.
      // MSG_NOSIGNAL turns a closed peer into an error code instead of a SIGPIPE that could end
      // the process.
      ssize_t r = ::send(c_->fd, buf, static_cast<size_t>(len), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r >= 0) return TransferResult{Status::Ok, static_cast<int>(r)};
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return lost();
      bool hangUp = false;
      // Each retry waits only for what is left until end, so all rounds together share the
      // caller's one time-out.
      if (!waitFor(c_->fd, POLLOUT, msLeft(end), &hangUp)) return TransferResult{Status::Timeout, 0};
      if (hangUp) return lost();
    }
  }

  // A simulated endpoint never halts; nothing to clear.
  void reset() override {}

 private:
  TransferResult takePending(unsigned char* buf, int len) {
    int n = std::min(len, static_cast<int>(c_->pending.size()));
    if (n > 0) std::memcpy(buf, c_->pending.data(), static_cast<size_t>(n));
    c_->pending.erase(0, static_cast<size_t>(n));
    return TransferResult{Status::Ok, n};
  }
  // The device closed the connection; the next open connects again.
  TransferResult lost() {
    // Affects both pipes of the pair: later transfers on either return NoDevice until the pipe is
    // opened again.
    c_->dead = true;
    return TransferResult{Status::NoDevice, 0};
  }

  std::shared_ptr<Connection> c_;
  Direction dir_;
};

// A variable for this program alone is looked up first: for a program called "my-tool" its name is
// kSocketEnv followed by "_MY_TOOL". If it is set, even to an empty text, the common variable is
// not consulted.
std::string socketPathsFromEnvironment() {
  std::string own = std::string(kSocketEnv) + '_';
  for (const char* c = program_invocation_short_name; c && *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    own += std::isalnum(u) && u < 128 ? static_cast<char>(std::toupper(u)) : '_';
  }
  if (const char* v = std::getenv(own.c_str())) return v;
  const char* v = std::getenv(kSocketEnv);
  return v ? v : std::string();
}

SocketBackend::SocketBackend(std::vector<std::string> socketPaths) : fixedPaths_(std::move(socketPaths)) {}

SocketBackend::~SocketBackend() = default;

// The ids are ignored. Paths given to the constructor win; without them the environment is read on
// each call.
std::vector<std::string> SocketBackend::enumerate(const std::vector<DeviceId>&) {
  std::vector<std::string> paths = fixedPaths_;
  if (paths.empty()) {
    const std::string env = socketPathsFromEnvironment();
    if (!env.empty()) paths = splitSocketPaths(env);
  }
  std::vector<std::string> devices;
  for (const std::string& p : paths) devices.push_back(kSocketPathPrefix + p);
  return devices;
}

// Only checks that something accepts a connection. No pair number is sent, so a missing pipe pair
// shows up only in openPipe().
bool SocketBackend::testOpen(const std::string& devicePath) {
  std::string path;
  if (!socketPathFromDevice(devicePath, &path)) return false;
  int fd = connectTo(path);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Returns the kept connection of a pair or makes a new one; null when connecting or the handshake
// fails. lock_ stays held throughout, including the wait of up to a second for the answer.
std::shared_ptr<SocketBackend::Connection> SocketBackend::connection(const std::string& socketPath, int pair) {
  std::lock_guard<std::mutex> g(lock_);
  auto key = std::make_pair(socketPath, pair);
  auto it = connections_.find(key);
  if (it != connections_.end() && !it->second->dead) {
    // A device that went away leaves a hung-up connection with nothing
    // left to read: connect again (to a device that may be back).
    // (A connection in use by a transfer is left alone.)
    Connection& c = *it->second;
    // Only tried, not waited for: a read may hold this lock for its whole time-out, and a write on
    // the same pair should still be able to open.
    std::unique_lock<std::mutex> busy(c.readLock, std::try_to_lock);
    if (!busy.owns_lock()) return it->second;
    struct pollfd p{c.fd, POLLIN, 0};
    // A hang-up alone is not enough. Leftover bytes or a queued record keep the connection in use,
    // so that data sent before the device closed can still be read.
    bool gone = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) && c.pending.empty() &&
                ::recv(c.fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT) <= 0;
    if (!gone) return it->second;
    c.dead = true;
  }
  // Drops only the map's reference; a pipe that still holds the old connection keeps it alive
  // until it is destroyed.
  if (it != connections_.end()) connections_.erase(it);
  int fd = connectTo(socketPath);
  if (fd < 0) return nullptr;
  auto c = std::make_shared<Connection>();
  c->path = socketPath;
  c->pair = pair;
  // From here the Connection owns the socket, so the early returns below close it.
  c->fd = fd;
  // openPipe() limits pipes to 255, so the pair is at most 127 and fits in the byte.
  unsigned char hello = static_cast<unsigned char>(pair);
  if (::send(fd, &hello, 1, MSG_NOSIGNAL) != 1) return nullptr;
  bool hangUp = false;
  unsigned char ack = 0;
  if (!waitFor(fd, POLLIN, 1000, &hangUp) || ::recv(fd, &ack, 1, MSG_DONTWAIT) != 1 || ack != kSocketAck)
    return nullptr;  // the device has no such pipe pair, or did not answer
  // Stored only after the acknowledgement, so a failed handshake is not reused by a later open.
  connections_[key] = c;
  return c;
}

void SocketBackend::disconnectAll() {
  std::lock_guard<std::mutex> g(lock_);
  // Pipes that are still open keep their own reference and can go on; the next openPipe() makes a
  // new connection.
  connections_.clear();
}

std::unique_ptr<Pipe> SocketBackend::openPipe(const PipeAddress& address) {
  std::string path;
  if (!socketPathFromDevice(address.devicePath, &path)) return nullptr;
  if (address.pipe < 0 || address.pipe > 255) return nullptr;
  if ((address.pipe % 2 == 0) != (address.direction == Direction::In)) return nullptr;
  // Pipes 8 and 9 both give pair 4, the read and the write side of one socket.
  std::shared_ptr<Connection> c = connection(path, address.pipe / 2);
  if (!c) return nullptr;
  return std::make_unique<SocketPipe>(std::move(c), address.direction);
}

}  // namespace usb
