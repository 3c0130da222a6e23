#include "platform/text_codec.h"

#include <iconv.h>

#include <cerrno>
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

Converter& decoder() {
  static Converter c("UTF-8", "GBK");
  return c;
}

Converter& encoder() {
  static Converter c("GBK", "UTF-8");
  return c;
}

// Converts input, replacing each unconvertible unit by `replacement` and
// skipping `skip` input bytes (1 for a bad GBK byte, the UTF-8 length for a
// character GBK lacks).
QByteArray convert(Converter& conv, const QByteArray& in, const QByteArray& replacement,
                   bool utf8Input) {
  std::lock_guard<std::mutex> guard(conv.lock);
  QByteArray out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) return out;
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.constData());
  size_t srcLeft = static_cast<size_t>(in.size());
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<int>(dst - buf));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
    out.append(replacement);
    size_t skip = 1;
    if (utf8Input) {
      unsigned char c = static_cast<unsigned char>(*src);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (skip > srcLeft) skip = srcLeft;
    }
    src += skip;
    srcLeft -= skip;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

QString fromGbk(const QByteArray& bytes) {
  int nul = bytes.indexOf('\0');
  QByteArray in = nul >= 0 ? bytes.left(nul) : bytes;
  return QString::fromUtf8(convert(decoder(), in, QByteArray("\xEF\xBF\xBD"), false));
}

QByteArray toGbk(const QString& text) {
  return convert(encoder(), text.toUtf8(), QByteArray("?"), true);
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

QByteArray toGbkCut(const QString& text, int maxBytes) { return cutGbk(toGbk(text), maxBytes); }

}  // namespace platform
