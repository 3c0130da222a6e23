/*
 * Cuts frames and fields out of received bytes, formats times and checks typed characters.
 * FirstFrameText takes the first complete frame, and NextFrameText moves on to the following "#",
 * so calling them in turn walks through a batch. An empty result means that no complete frame, or
 * no further start mark, was found. None of the functions keeps state between calls.
 */
#include "records/text_helpers.h"

#include "platform/c_format.h"

namespace ratoxa {

QByteArray FirstFrameText(const QByteArray& text) {
  const int start = static_cast<int>(text.indexOf('#'));
  if (start < 0) return QByteArray();
  // The search starts at the "#", so a line end left over from earlier bytes is not taken for the
  // end of this frame.
  const int end = static_cast<int>(text.indexOf("\r\n", start));
  if (end < 0) return QByteArray();
  return text.mid(start, end - start);
}

QByteArray NextFrameText(const QByteArray& text) {
  const int first = static_cast<int>(text.indexOf('#'));
  if (first < 0) return QByteArray();
  const int next = static_cast<int>(text.indexOf('#', first + 1));
  if (next < 0) return QByteArray();
  return text.mid(next);
}

QByteArray CopyFrom(const QByteArray& text, int n, int count, bool whole) {
  // Because n counts from 1, the characters after it begin at index n: for "#ABCD", n = 2 and
  // count = 2 give "BC". A negative n counts as 0.
  const int from = qMax(0, n);
  if (from >= text.size()) return QByteArray();
  if (whole) return text.mid(from);
  if (count != 0) return text.mid(from, qMax(0, count));
  // With count 0 the last character is left off: "#ABCD" with n = 2 gives "BC", without the D.
  return text.mid(from, text.size() - from - 1);
}

QByteArray RightText(const QByteArray& text, int n) {
  if (n <= 0) return QByteArray();
  return text.size() <= n ? text : text.right(n);
}

QString RightText(const QString& text, int n) {
  if (n <= 0) return QString();
  return text.size() <= n ? text : text.right(n);
}

QString TimeDigitsToText(const QString& text) {
  auto g = [&](int pos) { return text.mid(pos - 1, 2); };
  // All six texts go in through one arg call, so a "%1" within the received text is not replaced
  // in turn. A short "2401" gives "24-01- ::".
  return QStringLiteral("%1-%2-%3 %4:%5:%6").arg(g(1), g(3), g(5), g(7), g(9), g(11));
}

QString FormatTestTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  // The precision .2 fills with zeros, so month 5 prints as "05"; the year 2024 is reduced to 24.
  return platform::cformat("%-.2d-%-.2d-%-.2d %-.2d:%-.2d:%-.2d", d.year() % 100, d.month(), d.day(),
                           h.hour(), h.minute(), h.second());
}

QString FormatFileTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  // Hyphens replace the colons of the time, since Windows does not allow a colon in a file name.
  return platform::cformat("%-.2d-%-.2d-%-.2d %-.2d-%-.2d-%-.2d", d.year() % 100, d.month(), d.day(),
                           h.hour(), h.minute(), h.second());
}

bool IsNumericText(const QString& text) {
  // Only the characters are tested, not their arrangement: "1.2.3" passes as well.
  for (QChar c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ' ')) return false;
  return true;
}

bool IsPrintableChar(QChar c) {
  const char16_t u = c.unicode();
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  switch (u) {
    case ' ': case '%': case '(': case ')': case '*': case '+': case '-':
    case '.': case '/': case ':': case '<': case '>': case '?':
      return true;
    default:
      return false;
  }
}

bool IsPrintableText(const QString& text) {
  for (QChar c : text)
    if (!IsPrintableChar(c)) return false;
  return true;
}

int HexStatusValue(const QByteArray& text) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  int value = 0;
  int i = 0;
  while (i < text.size()) {
    const int hi = hex(text[i]);
    if (hi < 0) {
      ++i;
      continue;
    }
    const int lo = i + 1 < text.size() ? hex(text[i + 1]) : -1;
    // Each group overwrites the one before, so the last one counts: "A5 3" gives 165 first and
    // then 3. Digits pair up from the left, so "123" is read as 12 and 3, and the result is 3.
    value = lo >= 0 ? hi * 16 + lo : hi;
    // The second character can be skipped even when it was no digit, as it could not have started
    // a group.
    i += 2;
  }
  return value;
}

}  // namespace ratoxa
