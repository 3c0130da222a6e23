// The DC-resistance tester's Config.ini line on any bytes.
#include "records/config_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int port = 1, baud = 9600;
  quorvex::ParseConfigText(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), &port, &baud);
  return 0;
}
