// The frames of the DC high-voltage instrument's link. There is no checksum,
// no length byte and no framing character: a reply is a receive chunk whose
// length and key byte match (reply_classifier.h). Every 16-bit field is low
// byte first; fields marked x10 carry tenths of a kV.
#pragma once

#include "protocol/device_command.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace plorn {

constexpr int kShortFrameSize = 16;  // parameter frame, echo, status, result
constexpr int kLongFrameSize = 18;   // status with time, stored record

constexpr unsigned char kStatusKey = 0x0B;      // byte 2 of a status frame
constexpr unsigned char kStatusTimeKey = 0x0E;  // byte 2 of a status frame with time
constexpr unsigned char kResultKey = 0xBB;      // byte 2 of a result frame
constexpr unsigned char kRecordKey = 0x0D;      // byte 2 of a stored record
constexpr uint16_t kNoSecondCurrent = 0x0F0F;   // bytes 14-15 of a status frame with time

// value = byte[n] + 256 * byte[n+1]; 0 when the bytes are not there.
uint16_t wordAt(const QByteArray& bytes, int n);
int byteAt(const QByteArray& bytes, int n);
void putWord(QByteArray& bytes, int n, uint16_t value);

// Texts of field values, as the windows, the reports and the rows show them.
QString tenthsText(int tenths);        // 125 -> "12.5", 120 -> "12", 3 -> "0.3"
QString tenthsFixedText(int tenths);   // 125 -> "12.5", 120 -> "12.0" (the format "0.0")
QString signedText(uint16_t value);    // 0xFFFF -> "-1", 0x8000 -> "-32768", 0x7FFF -> "32767"
QString unsignedText(uint16_t value);  // 0xFFFF -> "65535"

// The parameter frame that the host sends: A4 01 0B, the mode letter, 'S',
// the stage, four words, 00 FE.
struct ParameterValues {
  TestMode mode = TestMode::None;
  int stage = 0;                     // 0..3: "单节".."四节"
  std::array<uint16_t, 4> fields{};  // as sent (kV fields in tenths)
};
QByteArray buildParameterFrame(const ParameterValues& v);

// The instrument's stored parameters of one mode (16 bytes, byte 3 the letter).
struct ParameterEcho {
  TestMode mode = TestMode::None;
  int stage = 0;
  std::array<uint16_t, 4> fields{};
};
ParameterEcho decodeParameterEcho(const QByteArray& frame);

// Live status: the 16-byte frame (key 11) or the 18-byte frame with a second
// test-object current (key 14).
struct StatusFrame {
  bool withTime = false;       // the 18-byte kind
  int displayMode = 0;         // byte 3 of the 16-byte kind: 0 signed, 1 unsigned, else keep
  int protection = 0;          // 0 none, 1..4 a protection trip
  int state = 0;               // the test state code
  uint16_t voltage = 0;        // tenths of kV
  uint16_t totalCurrent = 0;   // uA
  uint16_t objectCurrent = 0;  // uA, signed or unsigned by displayMode
  uint16_t time = 0;           // s
  uint16_t secondCurrent = kNoSecondCurrent;  // the 18-byte kind only
};
StatusFrame decodeStatusFrame(const QByteArray& frame);

// The date bytes of a result or a record: year within the century.
struct FrameDate {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// The end of a test; the meaning of the three values depends on the mode the
// program entered (the frame does not say).
struct ResultFrame {
  FrameDate date;
  uint16_t value1 = 0;  // bytes 8-9
  uint16_t value2 = 0;  // bytes 10-11
  uint16_t value3 = 0;  // bytes 12-13
};
ResultFrame decodeResultFrame(const QByteArray& frame);

// One record of the instrument's store.
struct RecordFrame {
  int number = 0;  // 0 is the first record
  int mode = 0;    // 0 manual, 1 automatic, 2 arrester
  FrameDate date;
  uint16_t value1 = 0;  // bytes 10-11
  uint16_t value2 = 0;  // bytes 12-13
  uint16_t value3 = 0;  // bytes 14-15
};
RecordFrame decodeRecordFrame(const QByteArray& frame);

// Builders of the instrument's frames, for the simulator and the tests.
QByteArray encodeStatusFrame(const StatusFrame& s);
QByteArray encodeResultFrame(const ResultFrame& r);
QByteArray encodeRecordFrame(const RecordFrame& r);
QByteArray encodeParameterEcho(const ParameterEcho& e);

}  // namespace plorn
