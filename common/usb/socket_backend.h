// The socket backend: the pipes of simulated devices (see socket_protocol.h).
// Device paths are "socket:" followed by the socket path. Used through
// systemBackend() when SUITE_USB_SOCKET is set, or made directly by a test.
#pragma once

#include "usb/backend.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace usb {

class SocketBackend : public Backend {
 public:
  // With no paths given, the paths are read from SUITE_USB_SOCKET at every
  // enumeration.
  explicit SocketBackend(std::vector<std::string> socketPaths = {});
  ~SocketBackend() override;

  std::vector<std::string> enumerate(const std::vector<DeviceId>& ids) override;
  bool testOpen(const std::string& devicePath) override;
  std::unique_ptr<Pipe> openPipe(const PipeAddress& address) override;

  // Drops every kept connection (a test that starts a new simulator).
  void disconnectAll();

  struct Connection;

 private:
  class SocketPipe;
  std::shared_ptr<Connection> connection(const std::string& socketPath, int pair);

  std::vector<std::string> fixedPaths_;
  std::mutex lock_;
  std::map<std::pair<std::string, int>, std::shared_ptr<Connection>> connections_;
};

// Splits a SUITE_USB_SOCKET value into paths.
std::vector<std::string> splitSocketPaths(const std::string& value);

}  // namespace usb
