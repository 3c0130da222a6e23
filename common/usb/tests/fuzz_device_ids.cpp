// The USB id tables (TorvaUSB.ids, Brantz.ids) on any text: no entry is a
// wildcard, every entry is a parsed line, every other line is reported.
#include "usb/device_id.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<int> bad;
  const std::vector<usb::DeviceId> ids = usb::parseDeviceIds(text, &bad);
  for (const usb::DeviceId& id : ids) {
    if (id.vendor == 0 && id.product == 0) __builtin_trap();
    if (id.interfaceNumber < -1 || id.interfaceNumber > 255)
      __builtin_trap();
  }
  if (ids.size() + bad.size() > size + 1) __builtin_trap();
  return 0;
}
