// How measured values become texts: resistances and voltages with an SI
// prefix ("m", "μ") and a fixed number of characters, currents with four
// decimals, all in the C locale. Values arrive as IEEE 754 single-precision
// numbers, least significant byte first.
#pragma once

#include <QString>

#include <cstdint>

namespace quorvex {

enum class ValueKind { Resistance = 1, Current = 2, Voltage = 3 };

float bytesToFloat(const std::uint8_t* b);
std::uint16_t bytesToWord(const std::uint8_t* b);  // low byte first

// "%f"; when that starts with "0", the value x 1000 with "m" ("%4f"); when
// that again starts with "0", x 1000 once more with "μ". A resistance keeps
// its first 5 characters, a voltage its first 6, but never loses a digit
// before the decimal point. Then "Ω" or "V".
QString formatResistance(float value);
QString formatVoltage(float value);
// "%0.4f", the first 6 characters and "A".
QString formatCurrent(float value);
// A current below this marks the circuit open.
bool isOpenCircuitCurrent(float value);

// A rate the instrument sends in hundredths of a percent: "%0.2f" and "%".
QString hundredthsPercentText(std::uint16_t hundredths);

}  // namespace quorvex
