// SystemFile.ini on any bytes: read, written back, read again to the same
// settings (a text cut to its length may end in a blank, which the next read
// trims, as the private-profile calls do); the texts keep to their byte
// lengths.
#include "fuzz_files.h"

#include "platform/text_codec.h"
#include "records/data_center.h"
#include "records/settings_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ratoxa;
  const QString path = fuzzing::put("SystemFile.ini", fuzzing::bytesOf(data, size));
  LoadSettings(path);
  if (platform::toGbk(gstrHVolt).size() > 5 || platform::toGbk(gstrTestUser).size() > 10) __builtin_trap();
  const QString volt = gstrHVolt, user = gstrTestUser;
  const int port = giCommPort, baud = giBaudRate, type = giTestType;
  if (!SaveSettings(path)) return 0;
  LoadSettings(path);
  auto same = [](const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); };
  if (!same(gstrHVolt, volt) || !same(gstrTestUser, user) || giCommPort != port || giBaudRate != baud ||
      giTestType != type)
    __builtin_trap();
  return 0;
}
