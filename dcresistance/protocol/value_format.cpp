/*
 * Turns raw little-endian bytes from the instrument into numbers, and numbers into display texts.
 * The byte readers and the formatters keep no state. Resistance and voltage share one scaling
 * routine, while current has its own path without a prefix.
 */
#include "protocol/value_format.h"

#include "platform/c_format.h"

#include <algorithm>
#include <cstring>

namespace quorvex {

float bytesToFloat(const std::uint8_t* b) {
  const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                          (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  float f;
  // Copying the bits avoids the aliasing rules a pointer cast would break; the bytes 00 00 20 41
  // give 0x41200000, which is 10.0.
  std::memcpy(&f, &u, sizeof f);
  return f;
}

std::uint16_t bytesToWord(const std::uint8_t* b) {
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

namespace {

QString formatScaled(float value, int keep, const QString& unit) {
  QString prefix;
  QString t = platform::cformat("%f", static_cast<double>(value));
  // The leading character decides the prefix: 0.5 prints as "0.500000", so it becomes 500 with "m"
  // and is cut to "500.0mΩ".
  if (t.startsWith(QLatin1Char('0'))) {
    value *= 1000.0f;
    prefix = QStringLiteral("m");
    t = platform::cformat("%4f", static_cast<double>(value));
    if (t.startsWith(QLatin1Char('0'))) {
      value *= 1000.0f;
      prefix = QString::fromUtf8("μ");
      t = platform::cformat("%4f", static_cast<double>(value));
    }
  }
  // The integer digits always stay: 123456 Ω must not read as 12345 Ω.
  int point = t.indexOf(QLatin1Char('.'));
  if (point < 0) point = t.size();
  return t.left(std::max(keep, point)) + prefix + unit;
}

}  // namespace

QString formatResistance(float value) { return formatScaled(value, 5, QString::fromUtf8("Ω")); }

QString formatVoltage(float value) { return formatScaled(value, 6, QStringLiteral("V")); }

QString formatCurrent(float value) {
  QString t = platform::cformat("%0.4f", static_cast<double>(value));
  int point = t.indexOf(QLatin1Char('.'));
  if (point < 0) point = t.size();
  return t.left(std::max(6, point)) + QStringLiteral("A");
}

// 0.01 held as a float widens to slightly less than the double 0.01, so that value counts as open
// too.
bool isOpenCircuitCurrent(float value) { return static_cast<double>(value) < 0.01; }

QString hundredthsPercentText(std::uint16_t hundredths) {
  return platform::cformat("%0.2f", static_cast<double>(hundredths / 100.0f)) + QStringLiteral("%");
}

}  // namespace quorvex
