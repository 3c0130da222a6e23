// Which USB devices are the instrument: vendor and product id, and optionally
// the interface number, one entry per line "vvvv:pppp[:interface]" in hex
// (interface in decimal). Lines starting with '#' and blank lines are skipped.
// An entry never matches "any device": both ids are required.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace usb {

struct DeviceId {
  uint16_t vendor = 0;
  uint16_t product = 0;
  int interfaceNumber = -1;  // -1: the first interface that has the pipes
  bool operator==(const DeviceId& o) const {
    return vendor == o.vendor && product == o.product && interfaceNumber == o.interfaceNumber;
  }
};

// Parses the id table text; malformed lines are skipped and, when badLines is
// given, their 1-based numbers are appended to it.
std::vector<DeviceId> parseDeviceIds(const std::string& text, std::vector<int>* badLines = nullptr);

// Reads an id file; a missing or unreadable file gives no entries.
std::vector<DeviceId> readDeviceIdFile(const std::string& path);

// The folder of the shared object (or program) that holds the given address,
// with a trailing '/'; empty when it cannot be found. A library uses it to find
// its id file beside itself.
std::string folderOfCode(const void* address);

}  // namespace usb
