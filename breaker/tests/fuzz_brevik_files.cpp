// The breaker analyzer's small files on any bytes, the first byte picking
// which: Zud.ini (read, written back, read again to the same settings), a
// translation file, OldFile.dat, the password file, and the counted title
// text of the record and of the instrument's title block.
#include "fuzz_files.h"
#include "translate.h"

#include "records/device_header.h"
#include "records/password_store.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/settings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevik;
  if (size < 1) return 0;
  const QByteArray bytes = fuzzing::bytesOf(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: {
      const QString path = fuzzing::put("Zud.ini", bytes);
      LoadSettings(path);
      const TDataTableType first = gTestRecord;
      const int rate = CommRate;
      const QString comm = Comm;
      if (!SaveSettings(path)) break;
      LoadSettings(path);
      if (gTestRecord != first || CommRate != rate || Comm != comm) __builtin_trap();
      break;
    }
    case 1: {
      Translations t(fuzzing::put("Lang/Chinese.lang", bytes));
      t.caption(QStringLiteral("MFile"), QStringLiteral("x"));
      t.hint(QStringLiteral("SpeedButton1"), QStringLiteral("y"));
      break;
    }
    case 2:
      LoadRecentFiles(fuzzing::put("OldFile.dat", bytes));
      if (gRecentFiles.size() > kMaxRecentFiles) __builtin_trap();
      gRecentFiles.clear();
      break;
    case 3:
      fuzzing::put("config/brevik/password", bytes);
      // A line that is not ours never passes, whatever is typed.
      if (HasStoredPassword() && !bytes.trimmed().startsWith("pbkdf2-sha256$100000$")) __builtin_trap();
      if (!HasStoredPassword() && !CheckPassword(QLatin1String(kDefaultPassword))) __builtin_trap();
      PasswordMatches(QStringLiteral("6284"), QString::fromLatin1(bytes), 1);
      break;
    case 4: {
      TTitleText t;
      t.setBytes(bytes);
      if (t.len > TTitleText::kCapacity || !bytes.startsWith(t.bytes())) __builtin_trap();
      const QString text = t.text();
      // The same text set again reads back the same, line breaks aside
      // (setText drops them).
      QString expect = text;
      expect.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
      TTitleText u;
      u.setText(text);
      if (u.text() != expect && !text.contains(QChar(0xFFFD))) __builtin_trap();
      if (size - 1 >= TTitleText::kCapacity) DecodeTitleChars(data + 1).text();
      TDataTableType r;
      DecodeTitleBlock(data + 1, static_cast<int>(size - 1), r);
      break;
    }
  }
  return 0;
}
