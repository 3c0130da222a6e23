// The instrument's frames, the same in both directions: "#", one capital
// letter, an ASCII payload (possibly empty), one checksum digit, CR LF. The
// checksum digit is the 8-bit sum of the letter and the payload (wrapping at
// 256) modulo 10, written "0" to "9".
#pragma once

#include <QByteArray>

namespace ratoxa {

// The checksum digit over the bytes at positions 2 to n (1-based) of text;
// "0" when n is below 2. Positions beyond the end of text count as absent.
char FrameChecksumDigit(const QByteArray& text, int n);

// The text with spaces put in front until it is at least width long; a
// longer text is returned whole.
QByteArray PadLeft(const QByteArray& text, int width);

// "#" + letter + payload + checksum digit + CR LF; its length is the
// payload's length + 5.
QByteArray BuildCommandFrame(char letter, const QByteArray& payload = QByteArray());

// True when frame ("#" up to the checksum digit, without CR LF) carries the
// right checksum digit in its last byte.
bool FrameChecksumOk(const QByteArray& frame);

}  // namespace ratoxa
