// The test conditions the frame window keeps for the record text and the
// stored-record view: written by the view when a test type is confirmed and
// by the replies 0x46, 0x62 and 0x63.
#pragma once

#include <QString>

#include <cstdint>

namespace quorvex {

struct TestConditions {
  std::uint8_t windingGroup = 1;      // 1..3
  std::uint8_t tap = 1;
  std::uint8_t wiringCode = 0x10;     // plus 0x40 in assisted tests
  std::uint8_t currentCode = 1;
  std::uint8_t currentMask = 0xFE;
  std::uint8_t conversionSwitch = 1;  // 1 on, 2 off
  std::uint8_t material = 1;          // 1 Al, 2 Cu
  std::uint8_t testTemperature = 0;   // temperature bytes
  std::uint8_t referenceTemperature = 0;
  std::uint8_t testOrder = 1;         // 1..3
  QString deviceNumber;               // eight characters
  QString testTime;                   // "%Y-%m-%d %H:%M:%S", or the stored record's time
};

}  // namespace quorvex
