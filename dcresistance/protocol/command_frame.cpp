/*
 * Converts between the program's values and the bytes of the instrument protocol: frames,
 * condition words, temperatures, device numbers and current codes. The functions keep no state,
 * and the packing and unpacking ones must change in pairs.
 */
#include "protocol/command_frame.h"

namespace quorvex {

std::uint8_t baseWiringCode(std::uint8_t code) {
  if (code == WiringAssistAB || code == WiringAssistBC || code == WiringAssistCA)
    return static_cast<std::uint8_t>(code - kAssistOffset);
  return code;
}

QByteArray buildCommandFrame(std::uint8_t code, const CommandData& data) {
  QByteArray f(kCommandFrameSize, '\0');
  f[0] = kFrameStart;
  f[1] = static_cast<char>(code);
  f[2] = static_cast<char>(kCommandDataBytes);
  std::uint8_t sum = 0;
  for (int i = 0; i < kCommandDataBytes; ++i) {
    f[3 + i] = static_cast<char>(data[i]);
    // The sum wraps at 256: eight blanks of 0xF0 add up to 0x780 and are sent as 0x80.
    sum = static_cast<std::uint8_t>(sum + data[i]);
  }
  f[12] = static_cast<char>(sum);
  f[13] = kFrameEnd;
  return f;
}

std::uint16_t packConditionWord(int windingGroup, int wiringCode, int currentCode) {
  // The fields are added without masking, so each must fit its width; a current code of 16 would
  // raise the wiring code by 1.
  return static_cast<std::uint16_t>(windingGroup * 4096 + wiringCode * 16 + currentCode);
}

ConditionWord unpackConditionWord(std::uint8_t low, std::uint8_t high) {
  const unsigned w = static_cast<unsigned>(low) | (static_cast<unsigned>(high) << 8);
  ConditionWord c;
  c.windingGroup = static_cast<std::uint8_t>((w >> 12) & 0x0F);
  c.wiringCode = static_cast<std::uint8_t>((w >> 4) & 0xFF);
  c.currentCode = static_cast<std::uint8_t>(w & 0x0F);
  return c;
}

// 246 gives -10, and temperatureToByte(-10) gives 246 again. The pair agrees for -55..200.
int temperatureFromByte(std::uint8_t b) { return b > 200 ? b - 256 : b; }

std::uint8_t temperatureToByte(int celsius) { return static_cast<std::uint8_t>(celsius & 0xFF); }

std::array<std::uint8_t, 8> deviceNumberBytes(const QString& text) {
  std::array<std::uint8_t, 8> out{};
  for (int i = 0; i < 8; ++i) {
    const unsigned code = i < text.size() ? text.at(i).unicode() : 0x20u;
    out[i] = static_cast<std::uint8_t>((code - 0x30u) & 0xFFu);
  }
  return out;
}

QString deviceNumberFromBytes(const std::uint8_t* values) {
  QString s;
  // The cast drops the carry: a blank received as 0xF0 gives 0x120, which becomes 0x20 again.
  for (int k = 0; k < 8; ++k) s.append(QChar(static_cast<std::uint8_t>(values[k] + 0x30)));
  return s;
}

namespace {
const char* const kCurrentTexts[] = {"1A", "2A", "3A", "5A", "10A", "15A", "20A"};
}

QString currentText(int currentCode) {
  if (currentCode < 1 || currentCode > 7) return QString();
  return QString::fromLatin1(kCurrentTexts[currentCode - 1]);
}

int currentCodeFromText(const QString& text) {
  for (int i = 0; i < 7; ++i)
    if (text == QLatin1String(kCurrentTexts[i])) return i + 1;
  return 0;
}

}  // namespace quorvex
