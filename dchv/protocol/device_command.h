// The single command bytes that the program sends to the DC high-voltage
// generator. Upper and lower case are different commands: 'x' goes back to
// the function menu, 'X' leaves a running test.
#pragma once

#include <QByteArray>
#include <QString>

namespace plorn {

enum class DeviceCommand : unsigned char {
  ConnectProbe = 0xAA,     // answered by 0x55
  StatusPoll = 0x67,       // 'g': a status frame comes back
  ReadRecords = 0x51,      // 'Q': first stored record, or 0x00 when none
  SelectManual = 0x4D,     // 'M'
  SelectAutomatic = 0x41,  // 'A'
  SelectArrester = 0x4F,   // 'O'
  EnterTest = 0x0D,        // CR: enter the test with the accepted parameters
  BackToMenu = 0x78,       // 'x': answered by 'x'
  HighVoltageOn = 0x52,    // 'R': answered by 'R'
  HighVoltageOff = 0x47,   // 'G': answered by 'G'
  ThreeQuarterU = 0x59,    // 'Y': answered by 'Y'
  StepDownFast = 0x77,     // 'w': double left arrow
  StepDown = 0x66,         // 'f': left arrow
  StepUp = 0x46,           // 'F': right arrow
  StepUpFast = 0x57,       // 'W': double right arrow
  LeaveTest = 0x58,        // 'X': answered by a parameter echo
  StoreResult = 0x73,      // 's': answered by 's'
  PrintResult = 0x70,      // 'p'
  BackToPanel = 0x62,      // 'b': answered by 'b'
  PreviousRecord = 0x50,   // 'P'
  NextRecord = 0x4E,       // 'N'
  ClearRecords = 0x43,     // 'C'
};

inline QByteArray commandBytes(DeviceCommand c) {
  return QByteArray(1, static_cast<char>(static_cast<unsigned char>(c)));
}

// The three test modes; the mode letter is also the selection command and
// the acknowledgement of an accepted parameter frame.
enum class TestMode { None, Manual, Automatic, Arrester };

// "手动试验", "自动试验", "MOA试验"; empty for None.
QString testModeText(TestMode m);
// The mode whose text this is; None for any other text.
TestMode testModeFromText(const QString& text);
// 'M', 'A', 'O'; 0 for None.
char modeLetter(TestMode m);
// The mode of 'M', 'A' or 'O'; None for any other byte.
TestMode modeFromLetter(char c);

}  // namespace plorn
