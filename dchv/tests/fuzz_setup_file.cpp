// Setup.ini on any bytes: a port name of at most nine characters unless it
// is a device path.
#include "records/setup_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString name;
  plorn::SetupPortName(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), &name);
  if (name.size() > 9 && !name.startsWith(QLatin1Char('/'))) __builtin_trap();
  return 0;
}
