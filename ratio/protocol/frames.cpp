/*
 * Builds command frames and checks received ones with the same checksum routine, so both
 * directions follow one rule.
 */
#include "protocol/frames.h"

namespace ratoxa {

char FrameChecksumDigit(const QByteArray& text, int n) {
  quint8 sum = 0;  // wraps at 256 before the modulo 10
  const int last = qMin(n, static_cast<int>(text.size()));
  // Starts at 1 to skip "#". For U with three spaces and 10 the sum 278 wraps to 22, giving digit
  // 2 instead of 8.
  for (int i = 1; i < last; ++i) sum = static_cast<quint8>(sum + static_cast<quint8>(text[i]));
  return static_cast<char>('0' + sum % 10);
}

QByteArray PadLeft(const QByteArray& text, int width) {
  if (text.size() >= width) return text;
  return QByteArray(width - text.size(), ' ') + text;
}

QByteArray BuildCommandFrame(char letter, const QByteArray& payload) {
  QByteArray frame;
  frame.reserve(payload.size() + 5);
  frame += '#';
  frame += letter;
  frame += payload;
  frame += FrameChecksumDigit(frame, frame.size());
  frame += "\r\n";
  return frame;
}

bool FrameChecksumOk(const QByteArray& frame) {
  const int n = frame.size();
  // The shortest frame is "#", a letter and the digit, as in "#D8".
  if (n < 3 || frame[0] != '#') return false;
  return FrameChecksumDigit(frame, n - 1) == frame[n - 1];
}

}  // namespace ratoxa
