#include "brantz.h"

#include "usb/backend.h"
#include "usb/device_id.h"
#include "usb/pipe_caller.h"

#include <string>
#include <vector>

namespace {

constexpr int kPipeCount = 4;

// The instrument's ids are not built in: they come from Brantz.ids beside
// the library, which the installation ships and the operator extends (an
// instrument with a new board revision answers under another product id).
// Without an entry no device is ever touched and every call returns -1.
std::vector<usb::DeviceId> instrumentIds() {
  std::vector<usb::DeviceId> ids;
  const std::string folder = usb::folderOfCode(reinterpret_cast<const void*>(&instrumentIds));
  if (!folder.empty()) {
    for (const usb::DeviceId& id : usb::readDeviceIdFile(folder + "Brantz.ids")) ids.push_back(id);
  }
  return ids;
}

usb::PipeCaller& caller() {
  static usb::PipeCaller c(usb::systemBackend(), instrumentIds, kPipeCount);
  return c;
}

}  // namespace

extern "C" {

int WriteDataPx(int pipe, unsigned char* buffer, int length, int timeoutMs) {
  if (!buffer || length < 0) return -1;
  return caller().write(pipe, buffer, length, timeoutMs);
}

int ReadDataPx(int pipe, unsigned char* buffer, int length, int timeoutMs) {
  if (!buffer || length < 0) return -1;
  return caller().read(pipe, buffer, length, timeoutMs);
}

}  // extern "C"
