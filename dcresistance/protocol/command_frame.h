// The instrument's command frame: always 14 bytes, host to instrument.
//
//   "$"  code  0x09  d0 .. d8  sum  "*"
//
// sum is the low 8 bits of d0 + ... + d8. Nothing is escaped: a data byte or
// the sum may itself be "$" or "*"; the instrument relies on the fixed length.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace quorvex {

constexpr int kCommandFrameSize = 14;
constexpr int kCommandDataBytes = 9;
constexpr char kFrameStart = '$';
constexpr char kFrameEnd = '*';

// Command codes (`CommandCode`).
enum CommandCode : std::uint8_t {
  CmdSetTestType = 0x11,
  CmdStartTest = 0x13,
  CmdStopTest = 0x14,
  CmdEmergencyStop = 0x15,
  CmdExitTest = 0x16,
  CmdPrintResult = 0x17,
  CmdSaveOnInstrument = 0x18,
  CmdSetTapPosition = 0x19,
  CmdContinueTest = 0x1A,
  CmdSetTestCurrent = 0x1B,
  CmdSetWindingGroup = 0x1C,
  CmdSetTestOrder = 0x1D,
  CmdQueryRecordCount = 0x31,
  CmdRequestRecordList = 0x32,
  CmdClearRecords = 0x34,
  CmdDeleteRecord = 0x35,
  CmdOpenRecord = 0x36,
  CmdPrintRecord = 0x37,
  CmdCloseRecords = 0x39,
  CmdQueryDeviceInfo = 0x51,
  CmdQueryConversion = 0x52,
  CmdQueryTestConditions = 0x53,
  CmdSyncClock = 0x57,
  CmdSendDeviceNumber = 0x58,
  CmdSetConversion = 0x59,
  CmdStartDemagnetize = 0x71,
  CmdCancelDemagnetize = 0x72,
  CmdCloseDemagnetize = 0x73,
  CmdDisconnect = 0xA5,
  CmdRequestConnect = 0xAA,
};

// Wiring codes (`WiringCode`); the assisted-magnetizing tests add 0x40 to the
// line codes.
enum WiringCode : std::uint8_t {
  WiringA0 = 0x10,
  WiringB0 = 0x20,
  WiringC0 = 0x30,
  WiringAB = 0x40,
  WiringBC = 0x50,
  WiringCA = 0x60,
  WiringYn = 0x71,
  WiringY = 0x72,
  WiringD = 0x73,
  WiringAssistAB = 0x80,
  WiringAssistBC = 0x90,
  WiringAssistCA = 0xA0,
};
constexpr std::uint8_t kAssistOffset = 0x40;

// The wiring code without the assisted-magnetizing offset: 0x80/0x90/0xA0 give
// 0x40/0x50/0x60, every other code stands.
std::uint8_t baseWiringCode(std::uint8_t code);

using CommandData = std::array<std::uint8_t, kCommandDataBytes>;

// The 14 bytes of one command frame.
QByteArray buildCommandFrame(std::uint8_t code, const CommandData& data = {});

// The packed condition word: bits 15..12 winding group, 11..4 wiring code,
// 3..0 current code, kept to 16 bits. Sent low byte first.
std::uint16_t packConditionWord(int windingGroup, int wiringCode, int currentCode);
struct ConditionWord {
  std::uint8_t windingGroup = 0;
  std::uint8_t wiringCode = 0;
  std::uint8_t currentCode = 0;
};
ConditionWord unpackConditionWord(std::uint8_t low, std::uint8_t high);

// Temperature bytes: 0..200 are that many degrees Celsius, 201..255 are
// -55..-1 degrees.
int temperatureFromByte(std::uint8_t b);
std::uint8_t temperatureToByte(int celsius);

// The eight data bytes of a device number: each character code minus 0x30. A
// text shorter than eight characters is padded with blanks (0x20 - 0x30 =
// 0xF0); characters beyond the eighth are not sent.
std::array<std::uint8_t, 8> deviceNumberBytes(const QString& text);
// The text back from eight received values (each the character code - 0x30).
QString deviceNumberFromBytes(const std::uint8_t* values);

// Current code to its text: 1 "1A" .. 7 "20A"; empty for other codes.
QString currentText(int currentCode);
// The text to the code; 0 when the text names no current.
int currentCodeFromText(const QString& text);

}  // namespace quorvex
