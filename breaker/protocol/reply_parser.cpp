/*
 * Turns received bytes into the verdict on the request in progress. BeginReply() sets up the
 * shared state, then ParseCommData() takes each delivery, has the assembler cut it into frames and
 * passes them to ApplyReplyFrame(), which judges them by gCmdType. A verdict sets gbReplyOk and
 * clears gbWaiting; until then the wait goes on. Data reads bypass the assembler and pile up in
 * gDataBuf.
 */
#include "protocol/reply_parser.h"

#include "protocol/device_cmd.h"
#include "protocol/reply_assembler.h"
#include "records/program_state.h"

#include <utility>

namespace brevik {
namespace {

// Created on first use, so a sink can be set at any time, even during static initialisation.
TTimeAxisTitleSink& titleSink() {
  static TTimeAxisTitleSink sink;
  return sink;
}

inline uint8_t at(const QByteArray& a, int i) { return static_cast<uint8_t>(a[i]); }

bool isAck(const QByteArray& f) {
  return f.size() == 3 && at(f, 1) == kTrailer1 && at(f, 2) == kTrailer2;
}
bool isRefusal(const QByteArray& f) {
  return f.size() == 3 && at(f, 1) == kRefused1 && at(f, 2) == kRefused2;
}

void stop(bool ok) {
  gbReplyOk = ok;
  gbWaiting = false;
}

// The collection of a multi-part reply into its collector. The frame comes
// whole, so the first part is the last: the announced length is the frame's.
void collect(QByteArray& collector, const QByteArray& frame) {
  // For F8 01 01 AA 55 the length byte 1 gives 5, the whole frame, so the wait ends at once.
  giExpectLen = at(frame, 1) + 4;
  const int n = std::min<int>(static_cast<int>(frame.size()), giExpectLen - giRecvCount);
  collector.resize(giRecvCount + n);
  std::copy(frame.constBegin(), frame.constBegin() + n, collector.begin() + giRecvCount);
  giRecvCount += n;
  if (giRecvCount >= giExpectLen) stop(true);
}

// F7, F8 and the commands collected into gReplyBuf: an acknowledgement gives
// the verdict; a longer reply is collected.
void ackOrCollect(QByteArray& collector, const QByteArray& frame) {
  if (frame.size() == 3) {
    // Once part of a longer reply is collected, a three-byte frame no longer decides anything.
    if (giRecvCount != 0) return;
    if (isRefusal(frame)) stop(false);
    else if (isAck(frame)) stop(true);
    return;
  }
  collect(collector, frame);
}

int countBits(unsigned v) {
  // Each round clears the lowest set bit, so 0x0B takes three rounds.
  int n = 0;
  for (; v; v &= v - 1) ++n;
  return n;
}

}  // namespace

TReplyAssembler& ReplyAssembler() {
  static TReplyAssembler a;
  return a;
}

void SetTimeAxisTitleSink(TTimeAxisTitleSink sink) { titleSink() = std::move(sink); }

QString TimeAxisTitle() {
  return gTestRecord.bTimeBase ? QStringLiteral("T(0.1ms)") : QStringLiteral("T(0.01ms)");
}

int ChannelsForBreaks(int duanKouShu) {
  switch (duanKouShu) {
    case 2: return 6;
    case 3: return 12;
    default: return 3;
  }
}

// Must run before the reply's bytes are parsed: ParseCommData() drops them while gbWaiting is
// false, and the reset forgets what an earlier request left behind. gStatusBuf and gDataBuf are
// not cleared here.
void BeginReply(uint8_t cmd) {
  giRecvCount = 0;
  giExpectLen = 0;
  gReplyBuf.clear();
  gCmdType = cmd;
  gbWaiting = true;
  gbReplyOk = false;
  ReplyAssembler().Reset(ReplyCommandFor(cmd));
}

void ApplyHandshake(uint8_t o1, uint8_t o2, bool usb) {
  gTestRecord.SampleRate = o1;
  // An o2 of 0x52 gives 2 over USB and 82 over RS-232; the two globals below split it the same way
  // for both links.
  gTestRecord.InterPowerMode = usb ? static_cast<uint8_t>(o2 % 16) : o2;
  if (titleSink()) titleSink()(TimeAxisTitle());
  giDevSampleOption = o1;
  giDevPowerOption = o2 % 16;
  giDevFeatureNibble = o2 / 16;
}

void ApplyReplyFrame(const QByteArray& f) {
  if (f.size() < 3) return;
  switch (gCmdType) {
    case cmdHandshake:
      if (giRecvCount == 0 && f.size() == 3 && at(f, 0) == cmdHandshake) {
        ApplyHandshake(at(f, 1), at(f, 2), false);
        stop(true);
      }
      return;
    case cmdEndTest:
      if (isRefusal(f)) stop(false);
      else if (isAck(f)) stop(true);
      return;
    case cmdCalibrate:
    case cmdPower:
      gReplyBuf = f;
      if (isRefusal(f)) stop(false);
      else if (isAck(f)) stop(true);
      return;  // F9's five-byte replies are ignored
    case cmdStartTest:
      if (f.size() == 3) {
        gReplyBuf = f;
        if (isRefusal(f)) stop(false);
        else if (isAck(f)) stop(true);
        return;
      }
      // In mode 1 the acknowledgement is not the only way to end: step reports keep the wait open
      // until enough contacts are reported closed.
      if (gTestRecord.iTestMode == 1) {
        if (f.size() == 5) {
          gReplyBuf = f;  // a step voltage reached; the wait goes on
          return;
        }
        if (f.size() == 7 && at(f, 1) == 0x03) {
          gReplyBuf = f;
          // The low half of one byte and the whole next byte hold up to 12 contacts, the number
          // for three breaks. With one break, 00 07 counts three and ends the wait.
          const int closed = countBits(at(f, 2) & 0x0F) + countBits(at(f, 3));
          if (closed >= ChannelsForBreaks(gTestRecord.iDuanKouShu)) stop(true);
        }
        return;
      }
      // In the other modes a single five-byte FA frame with length 1 ends the wait with success.
      if (f.size() == 5 && at(f, 1) == 0x01) {
        gReplyBuf = f;
        stop(true);
      }
      return;
    case cmdChannelStatus:
    case cmdSensorStatus:
      ackOrCollect(gStatusBuf, f);
      return;
    case cmdClose:
    case cmdReadData:
      return;
    default:
      if (gCmdType < 0xF0) return;  // E3..EF and bytes below E0 are never awaited
      ackOrCollect(gReplyBuf, f);
      return;
  }
}

void ParseCommData(const uint8_t* bytes, int count) {
  if (count <= 0) return;
  // Samples can hold any byte value, so the assembler would drop or cut them. This test also
  // stands before the one for gbWaiting, so data is stored whether or not a reply is awaited.
  if (gCmdType == cmdReadData) {  // the data stream, whole
    gDataBuf.append(reinterpret_cast<const char*>(bytes), count);
    return;
  }
  if (!gbWaiting) return;
  for (const QByteArray& frame : ReplyAssembler().Feed(bytes, count)) {
    // A frame may have ended the wait; those behind it in the same delivery must not change the
    // verdict.
    if (!gbWaiting) break;
    ApplyReplyFrame(frame);
  }
}

}  // namespace brevik
