/*
 * Builds the instrument's requests as byte arrays, without sending anything. The builders give the
 * serial form; for USB, UsbRequestOf() trims that form and UsbBlock() places the result in a
 * zeroed block, in this order. Numbers are cut to their low 8 bits when they become bytes, so
 * callers must keep one-byte values within 0 to 255.
 */
#include "protocol/device_cmd.h"

#include "records/device_header.h"

#include <algorithm>
#include <cstring>

namespace brevik {
namespace {

// A two-byte number goes out as hi() then lo(): 300 becomes 01 2C.
inline uint8_t hi(int v) { return static_cast<uint8_t>((v >> 8) & 0xFF); }
inline uint8_t lo(int v) { return static_cast<uint8_t>(v & 0xFF); }
inline uint8_t b(int v) { return static_cast<uint8_t>(v & 0xFF); }

QByteArray bytes(std::initializer_list<int> list) {
  QByteArray out;
  out.reserve(static_cast<int>(list.size()));
  for (int v : list) out.append(static_cast<char>(v & 0xFF));
  return out;
}

}  // namespace

// The order of the calls is the layout of the frame, so moving one shifts every field behind it.
// Nothing checks the room in out.
int BuildParamFrame(const TDataTableType& r, uint8_t* out) {
  int i = 0;
  auto put = [&](int v) { out[i++] = b(v); };
  auto put2 = [&](int v) {
    out[i++] = hi(v);
    out[i++] = lo(v);
  };
  put(cmdSetParams);
  // The payload length, 66: the 70 bytes of the frame without command, length and the two trailer
  // bytes. A field added or removed changes this byte and kParamFrameSize together.
  put(0x42);
  put(r.iTestMode);
  put(r.iM3TestTime);
  put(r.bTimeBase);
  put(r.iDuanKouShu);
  put(r.iResSetUp);
  put2(r.iTestResLength);
  put2(r.iTestResDistance);
  put2(r.iTestResAdd);
  put2(r.iOutSddyS);
  put(r.iSpeedPage);
  for (int v : {r.iTT11, r.iTT12, r.iTT2, r.iSS11, r.iSS12, r.iSS2, r.iPP11, r.iPP12, r.iPP21,
                r.iPP22})
    put2(v);
  put(r.iSourceMode);
  put2(r.iSetVoltage);
  put(r.iOperateMode);
  for (int v : {r.iOpenTime, r.iCloseTime, r.iOpenCloseDelay, r.iCloseOpenDelay,
                r.iOpenCloseOpenDelay1, r.iOpenCloseOpenDelay2, r.iCloseOpenCloseDelay1,
                r.iCloseOpenCloseDelay2, r.iM1StartVoltage, r.iM1StopVoltage})
    put2(v);
  put(r.iM1VoltageOffset);
  put(r.iM1TimeOffset);
  put(r.iLowVolTrig);
  put(r.iTrigModeVoltage);
  put(r.iTrigModeCurrent);
  put(r.iTrigModeSensor);
  put(r.iTrigModeCloseOpen);
  put(r.iTrigCurrent);  // low byte
  put(kTrailer1);
  put(kTrailer2);
  return i;  // 70
}

QByteArray ParamFrame(const TDataTableType& record) {
  // The array gets its full size first because BuildParamFrame() writes through a bare pointer and
  // cannot make it grow.
  QByteArray out(kParamFrameSize, '\0');
  BuildParamFrame(record, reinterpret_cast<uint8_t*>(out.data()));
  return out;
}

QByteArray SingleByteFrame(uint8_t cmd) { return bytes({cmd}); }

QByteArray ShortFrame(uint8_t cmd) { return bytes({cmd, kTrailer1, kTrailer2}); }

QByteArray ClockFrame(int year, int month, int day, int hour, int minute, int second) {
  return bytes({cmdSetClock, 6, year - 2000, month, day, hour, minute, second, kTrailer1,
                kTrailer2});
}

QByteArray WriteTitleFrame(const TDataTableType& record) {
  QByteArray out = bytes({cmdWriteTitle, 0x6B});
  out += EncodeTitleBlock(record);
  out += bytes({kTrailer1, kTrailer2});
  return out;
}

QByteArray PowerFrame(bool on, int voltage) {
  return bytes({cmdPower, 3, on ? 1 : 0, hi(voltage), lo(voltage), kTrailer1, kTrailer2});
}

QByteArray StartTestFrame(int stepVoltage) {
  return bytes({cmdStartTest, 2, 1, stepVoltage, kTrailer1, kTrailer2});
}

QByteArray SerialReadDataFrame(int record) {
  return bytes({cmdReadData, 2, record, 0, kTrailer1, kTrailer2});
}

// Has no trailer, and at six bytes it is not a short request, so UsbRequestOf() passes it on
// unchanged.
QByteArray UsbReadDataFrame(int record, uint8_t part, int block) {
  return bytes({cmdReadData, 4, record, 1, part, block});
}

QByteArray DeleteRecordFrame(int record) {
  return bytes({cmdDeleteRecord, 1, record, kTrailer1, kTrailer2});
}

QByteArray LinkModeFrame(bool toUsb) {
  return bytes({cmdLinkMode, 1, toUsb ? 0x33 : 0x44, kTrailer1, kTrailer2});
}

// Takes a serial frame, not one already converted: for F0 and F2 the last two bytes are cut
// without a look at them, so a second pass would cut into the payload.
QByteArray UsbRequestOf(const QByteArray& frame) {
  if (frame.isEmpty()) return frame;
  const uint8_t cmd = static_cast<uint8_t>(frame[0]);
  // The trailer is compared as well as the size, so a three-byte frame with other contents is not
  // shortened.
  const bool shortForm = frame.size() == 3 && static_cast<uint8_t>(frame[1]) == kTrailer1 &&
                         static_cast<uint8_t>(frame[2]) == kTrailer2;
  switch (cmd) {
    case cmdSetClock:
    case cmdWriteTitle:
      return frame.size() >= 2 ? frame.left(frame.size() - 2) : frame;  // without AA 55
    case cmdSaveToCard:
      return frame;  // FB AA 55 as it stands
    default:
      // F1 AA 55 becomes F1, while the parameter frame and the single-byte E0 stay whole.
      return shortForm ? frame.left(1) : frame;
  }
}

QByteArray UsbBlock(const QByteArray& request) {
  QByteArray block(kUsbBlockSize, '\0');
  // A request longer than the block is cut at its end, which keeps the copy inside the block.
  std::memcpy(block.data(), request.constData(),
              static_cast<size_t>(std::min<int>(static_cast<int>(request.size()), kUsbBlockSize)));
  return block;
}

// BeginReply() passes this to the assembler, which would otherwise skip the FA that answers E2 as
// a reply to another command.
uint8_t ReplyCommandFor(uint8_t cmd) { return cmd == cmdEndTest ? uint8_t(cmdStartTest) : cmd; }

}  // namespace brevik
