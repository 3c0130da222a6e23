/*
 * Builds the command lines sent to the instrument and decodes its replies, with two text-to-number
 * helpers besides. Commands begin with '#' and end in CR LF; numbers are written in decimal and
 * text goes out as GBK. The functions share only constant strings, so they can be called in any
 * order. Bad input raises no error: it yields a clamped number, a zero count or, for the item
 * mask, a cleared ok.
 */
#include "protocol/command_set.h"

#include "platform/c_format.h"
#include "platform/text_codec.h"

#include <climits>

namespace varnex {

const char kCrLf[] = "\r\n";
const char kRejectReply[] = "#E\r\n";

QByteArray connectCommand() { return QByteArray("#M?\r\n"); }

QByteArray startCommand(int item, int mode) { return platform::cformatBytes("#S%d%d\r\n", item, mode); }

QByteArray stepCommand() { return QByteArray("#s1\r\n"); }

QByteArray cancelCommand() { return QByteArray("#C\r\n"); }

QByteArray recordCountCommand(int item) { return platform::cformatBytes("#H%d?\r\n", item); }

QByteArray readRecordCommand(int item, int number) {
  // Item 1 and record 5 give "#H105"; the padding keeps single-digit records two characters wide.
  return platform::cformatBytes("#H%d%02d\r\n", item, number);
}

QByteArray deviceNoCommand(const QString& deviceNo) {
  // Ten blanks are added first so that even an empty number fills the field.
  QByteArray padded = platform::toGbk(deviceNo) + QByteArray(10, ' ');
  QByteArray ten = platform::cutGbk(padded, 10);
  // A double-byte character that would straddle the tenth byte is left out;
  // a blank takes its place so the field keeps its width.
  ten += QByteArray(10 - ten.size(), ' ');
  return QByteArray("#W") + ten + kCrLf;
}

QByteArray setterCommand(const char* prefix, const QString& value) {
  return QByteArray(prefix) + platform::toGbk(value) + kCrLf;
}

// A '#' opens a command and CR LF closes it, so a value holding either could split the line. An
// empty value passes.
bool isSafeCommandValue(const QString& value) {
  for (QChar c : value) {
    const ushort u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == '#' || (u >= 0x80 && u < 0xA0)) return false;
    if (u == 0x2028 || u == 0x2029) return false;
  }
  return true;
}

int hundredthsFromText(const QString& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                   text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long whole = 0;
  bool big = false;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    if (whole < 100000000000LL) whole = whole * 10 + (text[i].unicode() - '0');
    else big = true;
    ++i;
  }
  int frac = 0;
  if (i < n && text[i] == '.') {
    ++i;
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      // Digits past the second are dropped, not rounded: "12.345" gives 1234.
      if (digits < 2) frac = frac * 10 + (text[i].unicode() - '0');
      ++digits;
      ++i;
    }
    if (digits == 1) frac *= 10;
  }
  long long v = big ? LLONG_MAX / 4 : whole * 100 + frac;
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

qint8 decodeItemMask(const QByteArray& reply, bool* ok) {
  const quint8 c = reply.size() > 2 ? static_cast<quint8>(reply[2]) : 0;
  qint8 v = 0;
  // The ranges the four offsets accept do not overlap, so at most one fits: 'A' (65) gives 10
  // through 55, and 'a' (97) gives 10 through 87.
  for (int offset : {55, 87, 119, 183}) {
    v = static_cast<qint8>(static_cast<quint8>(c - offset));
    if (v >= 1 && v <= 15) {
      if (ok) *ok = true;
      return v;
    }
  }
  if (ok) *ok = false;
  return v;
}

int decodeRecordCount(const QByteArray& reply) {
  if (reply.size() < 4) return 0;
  int count = 0;
  // At most two digits count, from the fourth byte on: "#H112" gives 12.
  for (int i = 3; i <= 4 && i < reply.size(); ++i) {
    const char c = reply[i];
    if (c < '0' || c > '9') break;
    count = count * 10 + (c - '0');
  }
  return count;
}

int atoiLike(const QByteArray& text) {
  int i = 0;
  const int n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                   text[i] == '\v' || text[i] == '\f'))
    ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long v = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    v = v * 10 + (text[i] - '0');
    // Capping at 2^40 keeps the next multiplication by ten from overflowing; the result is still
    // clamped to int below.
    if (v > 1LL << 40) v = 1LL << 40;
    ++i;
  }
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace varnex
