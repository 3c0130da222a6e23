/*
 * Formats and parses numbers under a private C locale, and rounds doubles to integers. The two
 * public formatters share one helper that switches the thread's locale around vsnprintf; parsing
 * hands the same locale object to strtod_l, so both sides agree on the decimal point.
 */
#include "platform/c_format.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace platform {
namespace {

// A C locale object, so formatting never depends on the process locale
// (Qt sets LC_NUMERIC from the desktop on some systems).
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

QByteArray vformat(const char* fmt, va_list ap) {
  // uselocale() acts on the calling thread alone; both ways out have to restore the old locale.
  locale_t old = uselocale(cLocale());
  char small[256];
  va_list copy;
  // The first pass uses up its argument list, so it gets a copy and ap stays fresh for the second.
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  QByteArray out;
  if (n < 0) {
    uselocale(old);
    return out;
  }
  if (n < static_cast<int>(sizeof small)) {
    out = QByteArray(small, n);
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, ap);
    out = QByteArray(big.data(), n);
  }
  uselocale(old);
  return out;
}

}  // namespace

QString cformat(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  QByteArray b = vformat(fmt, ap);
  va_end(ap);
  return QString::fromUtf8(b);
}

QByteArray cformatBytes(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  QByteArray b = vformat(fmt, ap);
  va_end(ap);
  return b;
}

double parseCDouble(const QString& text, bool* ok) {
  QByteArray b = text.trimmed().toLatin1();
  if (b.isEmpty()) {
    if (ok) *ok = false;
    return 0;
  }
  char* end = nullptr;
  double d = strtod_l(b.constData(), &end, cLocale());
  // "12x" fails because text is left over, "1e999" because it overflows to infinity.
  bool good = end && *end == '\0' && std::isfinite(d);
  if (ok) *ok = good;
  return good ? d : 0;
}

QString formatShortestDouble(double value) {
  for (int prec = 1; prec <= 15; ++prec) {
    QByteArray t = cformatBytes("%.*g", prec, value);
    char* end = nullptr;
    if (strtod_l(t.constData(), &end, cLocale()) == value) return QString::fromLatin1(t);
  }
  // 1/3 gets here: no text of up to 15 digits reads back equal, so the 15-digit one is returned.
  return cformat("%.15g", value);
}

int64_t roundHalfEven(double value) {
  const double f = std::floor(value);
  const double frac = value - f;
  double r = f;
  // For -2.5 the floor is -3 and the fraction 0.5; -3 is odd, so the result is -2.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1;
  return static_cast<int64_t>(r);
}

int64_t roundHalfAway(double value) { return static_cast<int64_t>(std::llround(value)); }

int64_t truncToInt(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace platform
