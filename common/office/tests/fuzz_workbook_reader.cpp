// Feeds arbitrary bytes to the workbook reader (an imported record file may
// be anything): it must refuse or read them, never crash or run away. Old
// binary workbooks are parsed in a child process; when libfreexl fails there
// under libFuzzer, the child's death is recorded as a crash file although this
// process goes on unharmed.
#include "office/workbook_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  office::WorkbookReader reader;
  office::Error error;
  if (reader.openBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), "fuzz",
                       &error)) {
    for (int s = 1; s <= reader.sheetCount(); ++s) {
      reader.usedRowCount(s);
      reader.lastColumn(s);
      reader.text(s, 1, 1);
    }
  }
  return 0;
}
