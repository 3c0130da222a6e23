// The port table: any ports.ini and any SUITE_PORTS text, any port name.
// A name maps to a device path or to nothing; a number is 0 or 1..255.
#include "fuzz_files.h"
#include "platform/port_names.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  const QByteArray bytes = fuzzing::bytesOf(data, size);
  const int split = size > 0 ? data[0] % (static_cast<int>(size) + 1) : 0;
  fuzzing::put("config/ports.ini", bytes.mid(split));
  qputenv("SUITE_PORTS", bytes.left(split).replace('\0', ' '));
  const QString name = QString::fromLatin1(bytes.left(split));
  const int n = portNumberOf(name);
  if (n < 0 || n > 255) __builtin_trap();
  devicePathForPort(name);
  for (const char* port : {"COM1", "COM3", "\\\\.\\COM12"}) devicePathForPort(QLatin1String(port));
  qunsetenv("SUITE_PORTS");
  return 0;
}
