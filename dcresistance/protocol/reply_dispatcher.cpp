/*
 * Turns a complete reply frame into one call on a handler. The dispatcher checks the lead byte,
 * picks a branch by reply code, and passes on either the raw data bytes or a struct filled by one
 * of the decoders. Replies about the record store or demagnetizing are delivered only while the
 * handler reports that part open. The decoders read fixed offsets and rely on the frame's zero
 * fill, so fields beyond a short reply come out as 0.
 */
#include "protocol/reply_dispatcher.h"

#include "protocol/command_frame.h"

namespace quorvex {

ClockAndDevice decodeClockAndDevice(const std::uint8_t* d) {
  ClockAndDevice r;
  r.clock.hour = d[0];
  r.clock.minute = d[1];
  r.clock.second = d[2];
  r.clock.year2 = d[3];
  r.clock.month = d[4];
  r.clock.day = d[5];
  r.deviceNumber = deviceNumberFromBytes(d + 6);
  return r;
}

ConversionSettings decodeConversionSettings(const std::uint8_t* d) {
  ConversionSettings r;
  r.conversionSwitch = d[0];
  r.material = d[1];
  r.testTemperature = d[2];
  r.referenceTemperature = d[3];
  r.testOrder = d[4];
  return r;
}

TestConditionsReply decodeTestConditions(const std::uint8_t* d) {
  TestConditionsReply r;
  r.tap = d[0];
  // Two bytes carry the group, wiring and current codes together; a stored record packs them the
  // same way in bytes 6 and 7.
  const ConditionWord w = unpackConditionWord(d[1], d[2]);
  r.windingGroup = w.windingGroup;
  r.wiringCode = w.wiringCode;
  r.currentCode = w.currentCode;
  r.currentMask = d[3];
  return r;
}

StoredRecordHeader decodeStoredRecord(const std::uint8_t* d) {
  StoredRecordHeader r;
  // The time precedes the date in the data but follows it in the text, without zero padding: 9, 5,
  // 7, 26, 3, 4 gives "2026-3-4 9:5:7".
  r.testTime = QString::asprintf("20%d-%d-%d %d:%d:%d", d[3], d[4], d[5], d[0], d[1], d[2]);
  const ConditionWord w = unpackConditionWord(d[6], d[7]);
  r.windingGroup = w.windingGroup;
  r.wiringCode = w.wiringCode;
  r.currentCode = w.currentCode;
  r.tap = d[8];
  // The eight characters fill bytes 9 to 16, so the settings start at 17. Their order differs from
  // reply 0x62: material comes last here.
  r.deviceNumber = deviceNumberFromBytes(d + 9);
  r.conversionSwitch = d[17];
  r.testTemperature = d[18];
  r.referenceTemperature = d[19];
  r.material = d[20];
  return r;
}

bool dispatchReply(const ReplyFrame& frame, ReplyHandler& h) {
  // The zeroed frame that takeFrame() returns when nothing is queued is turned away here.
  if (frame.bytes[0] != 0x24) return false;
  const std::uint8_t* d = frame.data();
  switch (frame.code()) {
    case ReplyVoltage: h.onVoltage(d); return true;
    case ReplyMeasurement: h.onMeasurement(d); return true;
    case ReplyPhaseUnbalance: h.onPhaseUnbalance(d); return true;
    case ReplyCurrent: h.onCurrent(d); return true;
    case ReplyReserved: h.onReserved(d); return true;
    case ReplyReservedNoData: h.onReservedNoData(); return true;
    case ReplyThreePhaseResult: h.onThreePhaseResult(d); return true;
    case ReplyRecordCount:
      if (!h.isRecordStoreOpen()) return false;
      h.onRecordCount(d);
      return true;
    case ReplyRecordRow:
      if (!h.isRecordStoreOpen()) return false;
      h.onRecordRow(d);
      return true;
    case ReplyStoredRecord:
      // The results pointer points into the frame, so a handler must copy what it needs beyond the
      // frame's lifetime.
      h.onStoredRecord(decodeStoredRecord(d), d + kStoredRecordResultOffset);
      return true;
    case ReplyClockAndDevice: h.onClockAndDevice(decodeClockAndDevice(d)); return true;
    case ReplyConversion: h.onConversionSettings(decodeConversionSettings(d)); return true;
    case ReplyTestConditions: h.onTestConditions(decodeTestConditions(d)); return true;
    case ReplyDemagnetizeProgress:
      if (!h.isDemagnetizingOpen()) return false;
      h.onDemagnetizeProgress(d);
      return true;
    case ReplyDemagnetizeEnd:
      if (!h.isDemagnetizingOpen()) return false;
      h.onDemagnetizeEnd();
      return true;
    case ReplyConnectAccepted:
      if (frame.length() != 1) return false;
      h.onConnectAccepted();
      return true;
    case ReplyReceiveError:
      if (frame.length() != 1) return false;
      h.onReceiveError();
      return true;
    default: return false;
  }
}

}  // namespace quorvex
