// Reply codes, the decoders of the start-up and record replies, and the
// dispatcher that hands each complete reply frame to the one who handles it.
// Plain code: the frame window implements ReplyHandler; tests and the fuzz
// target use their own.
#pragma once

#include "protocol/reply_frame.h"

#include <QString>

#include <cstdint>

namespace quorvex {

enum ReplyCode : std::uint8_t {
  ReplyVoltage = 0x20,
  ReplyMeasurement = 0x21,
  ReplyPhaseUnbalance = 0x22,
  ReplyCurrent = 0x23,
  ReplyReserved = 0x25,
  ReplyReservedNoData = 0x26,
  ReplyThreePhaseResult = 0x27,
  ReplyRecordCount = 0x41,
  ReplyRecordRow = 0x42,
  ReplyStoredRecord = 0x46,
  ReplyClockAndDevice = 0x61,
  ReplyConversion = 0x62,
  ReplyTestConditions = 0x63,
  ReplyDemagnetizeProgress = 0x81,
  ReplyDemagnetizeEnd = 0x82,
  ReplyConnectAccepted = 0xBA,
  ReplyReceiveError = 0xBC,
};

// Reply 0x61.
struct InstrumentClock {
  int hour = 0, minute = 0, second = 0;
  int year2 = 0;  // year - 2000
  int month = 0, day = 0;
};
struct ClockAndDevice {
  InstrumentClock clock;
  QString deviceNumber;  // eight characters
};
ClockAndDevice decodeClockAndDevice(const std::uint8_t* data);

// Reply 0x62.
struct ConversionSettings {
  std::uint8_t conversionSwitch = 0;
  std::uint8_t material = 0;
  std::uint8_t testTemperature = 0;
  std::uint8_t referenceTemperature = 0;
  std::uint8_t testOrder = 0;
};
ConversionSettings decodeConversionSettings(const std::uint8_t* data);

// Reply 0x63.
struct TestConditionsReply {
  std::uint8_t tap = 0;
  std::uint8_t windingGroup = 0;
  std::uint8_t wiringCode = 0;
  std::uint8_t currentCode = 0;
  std::uint8_t currentMask = 0;
};
TestConditionsReply decodeTestConditions(const std::uint8_t* data);

// Reply 0x46: the header of a stored test record; its result block starts at
// data[21].
struct StoredRecordHeader {
  QString testTime;  // "20%d-%d-%d %d:%d:%d"
  std::uint8_t windingGroup = 0, wiringCode = 0, currentCode = 0, tap = 0;
  QString deviceNumber;
  std::uint8_t conversionSwitch = 0, testTemperature = 0, referenceTemperature = 0, material = 0;
};
StoredRecordHeader decodeStoredRecord(const std::uint8_t* data);
constexpr int kStoredRecordResultOffset = 21;

class ReplyHandler {
 public:
  virtual ~ReplyHandler() = default;
  virtual void onVoltage(const std::uint8_t* /*data*/) {}
  virtual void onMeasurement(const std::uint8_t* /*data*/) {}
  virtual void onPhaseUnbalance(const std::uint8_t* /*data*/) {}
  virtual void onCurrent(const std::uint8_t* /*data*/) {}
  virtual void onReserved(const std::uint8_t* /*data*/) {}
  virtual void onReservedNoData() {}
  virtual void onThreePhaseResult(const std::uint8_t* /*data*/) {}
  virtual bool isRecordStoreOpen() const { return false; }
  virtual void onRecordCount(const std::uint8_t* /*data*/) {}
  virtual void onRecordRow(const std::uint8_t* /*data*/) {}
  virtual void onStoredRecord(const StoredRecordHeader& /*header*/, const std::uint8_t* /*results*/) {}
  virtual void onClockAndDevice(const ClockAndDevice& /*reply*/) {}
  virtual void onConversionSettings(const ConversionSettings& /*reply*/) {}
  virtual void onTestConditions(const TestConditionsReply& /*reply*/) {}
  virtual bool isDemagnetizingOpen() const { return false; }
  virtual void onDemagnetizeProgress(const std::uint8_t* /*data*/) {}
  virtual void onDemagnetizeEnd() {}
  virtual void onConnectAccepted() {}
  virtual void onReceiveError() {}
};

// Acts on one frame by its reply code; false when the frame was ignored (not
// led by "$", an unknown code, or a condition of the code not met).
bool dispatchReply(const ReplyFrame& frame, ReplyHandler& handler);

}  // namespace quorvex
