#include "platform/text_codec.h"

#include <iconv.h>

#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// iconv descriptors are not thread-safe; one per direction, behind a lock.
struct Converter {
  explicit Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  iconv_t cd;
  std::mutex lock;
};

// iconv's name for UTF-16 in this machine's byte order, so that QString's
// own storage is read and written in place.
constexpr const char* kUtf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

Converter& decoder() {
  static Converter c(kUtf16, "GBK");
  return c;
}

Converter& encoder() {
  static Converter c("GBK", kUtf16);
  return c;
}

// Converts `in` into `out` from offset 0, which the caller has sized for the
// whole text, and returns the number of bytes written. Each unit iconv cannot
// convert becomes `replacement` and is skipped by skipAt(src, srcLeft) input
// bytes; the text is converted in one call unless such units occur.
template <typename Out, typename Skip>
qsizetype convert(Converter& conv, const char* in, size_t inSize, Out& out, const char* replacement,
                  size_t replacementSize, Skip skipAt) {
  std::lock_guard<std::mutex> guard(conv.lock);
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return 0;
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in);
  size_t srcLeft = inSize;
  char* base = reinterpret_cast<char*>(out.data());
  char* dst = base;
  size_t dstLeft = static_cast<size_t>(out.size()) * sizeof(*out.data());
  while (srcLeft > 0) {
    if (iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG || dstLeft < replacementSize) {
      // Not expected with the sizes the callers give; grow rather than lose text.
      const qsizetype written = dst - base;
      out.resize(out.size() * 2 + 16);
      base = reinterpret_cast<char*>(out.data());
      dst = base + written;
      dstLeft = static_cast<size_t>(out.size()) * sizeof(*out.data()) - static_cast<size_t>(written);
      continue;
    }
    // EILSEQ, or EINVAL for a sequence cut short at the end: replace and skip.
    memcpy(dst, replacement, replacementSize);
    dst += replacementSize;
    dstLeft -= replacementSize;
    const size_t skip = std::min(skipAt(src, srcLeft), srcLeft);
    src += skip;
    srcLeft -= skip;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  return dst - base;
}

}  // namespace

QString fromGbk(const QByteArray& bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  const qsizetype n = nul >= 0 ? nul : bytes.size();
  // Every GBK character, and every byte that is none, is one UTF-16 unit.
  QString out(n, Qt::Uninitialized);
  const char16_t replacement = 0xFFFD;
  const qsizetype written = convert(decoder(), bytes.constData(), static_cast<size_t>(n), out,
                                    reinterpret_cast<const char*>(&replacement), sizeof replacement,
                                    [](const char*, size_t) -> size_t { return 1; });
  out.resize(written / 2);
  return out;
}

QByteArray toGbk(const QString& text) {
  // A UTF-16 unit becomes at most two GBK bytes.
  QByteArray out(text.size() * 2, Qt::Uninitialized);
  const qsizetype written =
      convert(encoder(), reinterpret_cast<const char*>(text.utf16()), static_cast<size_t>(text.size()) * 2,
              out, "?", 1, [](const char* src, size_t left) -> size_t {
                // A character GBK lacks is one '?': a surrogate pair is skipped whole,
                // a lone surrogate or any other unit alone.
                char16_t u[2] = {0, 0};
                memcpy(u, src, left >= 4 ? 4 : 2);
                return QChar::isHighSurrogate(u[0]) && left >= 4 && QChar::isLowSurrogate(u[1]) ? 4 : 2;
              });
  out.resize(written);
  return out;
}

int gbkFitLength(const QByteArray& bytes, int maxBytes) {
  if (maxBytes <= 0) return 0;
  int i = 0;
  const int n = bytes.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A lead byte 0x81..0xFE followed by a trail byte makes one character.
    int width = (c >= 0x81 && c <= 0xFE && i + 1 < n) ? 2 : 1;
    if (i + width > maxBytes) break;
    i += width;
  }
  return i;
}

QByteArray cutGbk(const QByteArray& bytes, int maxBytes) {
  return bytes.left(gbkFitLength(bytes, maxBytes));
}

QByteArray toGbkCut(const QString& text, int maxBytes) {
  return cutGbk(toGbk(text), maxBytes);
}

}  // namespace platform
