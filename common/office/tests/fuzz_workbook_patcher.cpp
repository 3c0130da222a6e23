// Feeds arbitrary bytes to the workbook patcher as the operator's
// maintenance-system workbook (any file the operator chose): it must refuse
// or open it, change cells, merges and a sheet's name and write it again,
// never crash or run away.
#include "office/workbook_patcher.h"

#include "fuzz_files.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzzing::put(QStringLiteral("book.xlsx"), fuzzing::bytesOf(data, size));
  office::WorkbookPatcher book;
  office::Error error;
  if (!book.open(path, &error)) return 0;
  const int sheets = book.sheetCount();
  for (int s = 1; s <= sheets; ++s) book.sheetName(s);
  book.findSheet(QStringLiteral("sheet2"));
  const int sheet = sheets >= 2 ? 2 : 1;
  book.setText(sheet, 1, 2, QString::fromUtf8("代码:jy_ZkDlq5"), &error);
  book.setText(sheet, 3, 3, QStringLiteral("x"), &error);
  book.merge(sheet, office::parseRange("B2:B3"), &error);
  book.renameSheet(sheet, QString::fromUtf8("472,断路器的速度特性（真空断路器）"), &error);
  book.save(fuzzing::folder() + QStringLiteral("/patched.xlsx"), &error);
  return 0;
}
