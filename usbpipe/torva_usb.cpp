// The two exports of libTorvaUSB.so over the pipe call of common/usb.
#include "TorvaUSB.h"

#include "usb/backend.h"
#include "usb/device_id.h"
#include "usb/pipe_caller.h"

#include <vector>

namespace {

constexpr int kPipeCount = 14;  // pipes 0..13

// Ids compiled in. None is known for the instrument: a site lists its
// device in TorvaUSB.ids beside the library.
const std::vector<usb::DeviceId>& builtInIds() {
  static const std::vector<usb::DeviceId> ids;
  return ids;
}

std::vector<usb::DeviceId> deviceIds() {
  std::vector<usb::DeviceId> ids = builtInIds();
  std::string folder = usb::folderOfCode(reinterpret_cast<const void*>(&TRV_ReadData));
  if (!folder.empty()) {
    std::vector<usb::DeviceId> more = usb::readDeviceIdFile(folder + "TorvaUSB.ids");
    ids.insert(ids.end(), more.begin(), more.end());
  }
  return ids;
}

usb::PipeCaller& caller() {
  static usb::PipeCaller c(usb::systemBackend(), deviceIds, kPipeCount);
  return c;
}

}  // namespace

extern "C" int TRV_ReadData(int pipe, unsigned char* buffer, int length, int timeoutMs) {
  return caller().read(pipe, buffer, length, timeoutMs);
}

extern "C" int TRV_WriteData(int pipe, unsigned char* buffer, int length, int timeoutMs) {
  return caller().write(pipe, buffer, length, timeoutMs);
}
