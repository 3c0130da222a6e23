/*
 * Loads arbitrary bytes as an INI file, reads each listed key as integer and float, then parses
 * the written form again; no results are compared.
 */
#include "platform/ini_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::IniFile ini;
  ini.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  for (const QString& s : ini.sections())
    for (const QString& k : ini.keys(s)) {
      ini.readInteger(s, k, 0);
      ini.readFloat(s, k, 0);
    }
  platform::IniFile again;
  again.loadFromBytes(ini.toBytes());
  return 0;
}
