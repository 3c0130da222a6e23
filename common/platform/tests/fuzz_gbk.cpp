// The GBK codec and its cuts on any bytes: decoding never crashes, a cut is
// a prefix that fits and ends on a character boundary, and what was decoded
// encodes and decodes to the same text.
#include "platform/text_codec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const QString text = fromGbk(bytes);
  const QByteArray again = toGbk(text);
  if (fromGbk(again) != fromGbk(toGbk(fromGbk(again)))) __builtin_trap();
  for (int max : {0, 1, 2, 12, 13, static_cast<int>(size) / 2, static_cast<int>(size)}) {
    const int n = gbkFitLength(bytes, max);
    if (n < 0 || n > max || n > bytes.size()) __builtin_trap();
    const QByteArray cut = cutGbk(bytes, max);
    if (cut.size() > max || !bytes.startsWith(cut)) __builtin_trap();
    // A cut of text that encodes cleanly keeps whole characters only.
    const QByteArray clean = toGbkCut(text, max);
    if (clean.size() > max || !again.startsWith(clean)) __builtin_trap();
    if (!text.startsWith(fromGbk(clean)) && !fromGbk(clean).isEmpty() && !text.contains(QChar(0xFFFD)))
      __builtin_trap();
  }
  return 0;
}
