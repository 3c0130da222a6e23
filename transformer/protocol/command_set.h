// The transformer tester's ASCII command set, host side: every command is a
// line of text ended by CR LF, sent as GBK bytes; the few replies that are
// read are decoded here. No I/O: the device link sends and receives.
#pragma once

#include <QByteArray>
#include <QString>

namespace varnex {

extern const char kCrLf[];          // "\r\n"
extern const char kRejectReply[];   // "#E\r\n": the instrument refuses a command

// "#M?": which test items the instrument offers.
QByteArray connectCommand();
// "#S<item><mode>": start a test.
QByteArray startCommand(int item, int mode);
// "#s1": lock the phase, start the next one, or end the test.
QByteArray stepCommand();
// "#C": cancel the test.
QByteArray cancelCommand();
// "#H<item>?": how many records the instrument stores for an item.
QByteArray recordCountCommand(int item);
// "#H<item><nn>": record number n (from 00).
QByteArray readRecordCommand(int item, int number);
// "#W" and exactly 10 bytes: the device number padded with blanks or cut
// at a GBK character boundary (so the command is 14 bytes or, when a
// double-byte character would be cut, shorter by its first byte, padded).
QByteArray deviceNoCommand(const QString& deviceNo);
// A setter: prefix ("#V", "#I", ...) + value + CR LF.
QByteArray setterCommand(const char* prefix, const QString& value);

// True when a value may go into a command: no CR, LF, "#" or other control
// character that could end the command or start another one.
bool isSafeCommandValue(const QString& value);

// The impedance voltage as whole hundredths, from its decimal text exactly
// (4.35 -> 435): leading blanks skipped, an optional sign, digits, an
// optional "." and digits; reading stops at the first other character; no
// digits give 0; digits beyond the hundredths are dropped (toward zero).
// Clamped to the int range.
int hundredthsFromText(const QString& text);

// The item mask from the "#M?" reply: the third byte c tried as c-55, c-87,
// c-119 and c-183 in signed 8 bits, the first one in 1..15 wins. *ok is false
// when none lies there; the result is then the last value tried (outside
// 1..15), as the item list is still filled from its four low bits.
qint8 decodeItemMask(const QByteArray& reply, bool* ok);

// The record count from the "#H<item>?" reply: the decimal value of the
// bytes at indexes 3 and 4, 0 when they are missing or not digits.
int decodeRecordCount(const QByteArray& reply);

// Reads a decimal int as C's atoi did: leading blanks, a sign, digits up to
// the first other character; no digits give 0. Clamped to the int range.
int atoiLike(const QByteArray& text);

}  // namespace varnex
