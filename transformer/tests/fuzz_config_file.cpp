// The transformer tester's Config.ini ("port;baud") on any bytes: read, and
// what was read written and read back the same.
#include "fuzz_files.h"

#include "records/config_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnex;
  const QString path = fuzzing::put("Config.ini", fuzzing::bytesOf(data, size));
  const PortSettings s = readConfig(path);
  if (!writeConfig(s.port, s.baud, path)) return 0;
  const PortSettings back = readConfig(path);
  if (back.port != s.port || back.baud != s.baud) __builtin_trap();
  return 0;
}
