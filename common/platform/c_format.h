// Number texts in the C locale, whatever the desktop's locale, and the
// rounding rules the instruments' original software used.
#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// printf-style formatting in the C locale ("%.2f" always uses '.').
QString cformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
QByteArray cformatBytes(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Parses a decimal number with '.' as the separator; *ok tells whether the
// whole (trimmed) text was a number.
double parseCDouble(const QString& text, bool* ok);

// The shortest text that reads back as the same double (at most 15
// significant digits, as the original's float-to-text conversion gave).
QString formatShortestDouble(double value);

// Rounds half to even (banker's rounding), as the original's Round did:
// 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -2.5 -> -2.
int64_t roundHalfEven(double value);

// Rounds half away from zero, as C's lround: 2.5 -> 3, -2.5 -> -3.
int64_t roundHalfAway(double value);

// Truncates toward zero, as the original's Trunc.
int64_t truncToInt(double value);

}  // namespace platform
