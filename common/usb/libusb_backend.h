// The libusb backend: real devices. Device paths are "usb:BBB:AAA:I" (bus,
// address, interface number), so a device plugged in again under a new
// address is a new path and is found by probing again. Every operation
// works in a libusb context of its own that lives only as long as the
// operation (an open pipe keeps its context until it is closed): nothing is
// cached between calls, and a device list is never stale.
#pragma once

#include "usb/backend.h"

#include <map>
#include <mutex>
#include <string>

namespace usb {

class LibusbBackend : public Backend {
 public:
  std::vector<std::string> enumerate(const std::vector<DeviceId>& ids) override;
  bool testOpen(const std::string& devicePath) override;
  std::unique_ptr<Pipe> openPipe(const PipeAddress& address) override;

  struct Location {
    int bus = 0;
    int address = 0;
    int interfaceNumber = 0;
  };
  static bool parsePath(const std::string& devicePath, Location* out);
  static std::string makePath(int bus, int address, int interfaceNumber);

 private:
  class LibusbPipe;
  // The ids a path was found under: a device that now sits at that bus and
  // address with other ids is not the instrument and is never written to.
  bool idsFor(const std::string& devicePath, uint16_t* vendor, uint16_t* product);

  std::mutex lock_;
  std::map<std::string, std::pair<uint16_t, uint16_t>> found_;
};

}  // namespace usb
