/*
 * Picks simulated or real USB devices for the program. Enumeration follows the environment as it
 * stands at each call, while a probe or an open goes by the prefix of the path. One shared object
 * holds both backends.
 */
#include "usb/backend.h"

#include "usb/libusb_backend.h"
#include "usb/socket_backend.h"
#include "usb/socket_protocol.h"

#include <cstdlib>

namespace usb {

namespace {

bool simulated() {
  return !socketPathsFromEnvironment().empty();
}

bool isSocketPath(const std::string& devicePath) {
  // sizeof counts the terminating zero, so minus 1 leaves the 7 characters of the prefix; a path
  // shorter than that compares unequal.
  return devicePath.compare(0, sizeof kSocketPathPrefix - 1, kSocketPathPrefix) == 0;
}

class SystemBackend : public Backend {
 public:
  std::vector<std::string> enumerate(const std::vector<DeviceId>& ids) override {
    return simulated() ? socket_.enumerate(ids) : libusb_.enumerate(ids);
  }
  bool testOpen(const std::string& devicePath) override {
    return isSocketPath(devicePath) ? socket_.testOpen(devicePath) : libusb_.testOpen(devicePath);
  }
  std::unique_ptr<Pipe> openPipe(const PipeAddress& address) override {
    if (isSocketPath(address.devicePath)) return socket_.openPipe(address);
    // A test that points the pipes at a simulator never reaches a real device.
    if (simulated()) return nullptr;
    return libusb_.openPipe(address);
  }

 private:
  SocketBackend socket_;
  LibusbBackend libusb_;
};

}  // namespace

Backend& systemBackend() {
  static SystemBackend backend;
  return backend;
}

}  // namespace usb
