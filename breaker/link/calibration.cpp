/*
 * Sends the calibration request and then, poll by poll, reads what the reply parser has left in
 * gReplyBuf, telling reports and ends apart by their length. The wait flag and the command type
 * are shared with other exchanges, so they are set at the start and released at every end.
 */
#include "link/calibration.h"

#include "link/instrument_link.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"
#include "records/settings.h"

namespace brevik {
namespace {

uint8_t at(const QByteArray& a, int i) {
  return i >= 0 && i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
}

}  // namespace

int TCalibration::quietPollsMax = 30;

bool TCalibration::Start() {
  BeginReply(cmdCalibrate);
  if (gbCommMode || !WriteSerialFrame(ShortFrame(cmdCalibrate))) {
    gbWaiting = false;
    gCmdType = 0;
    running_ = false;
    return false;
  }
  running_ = true;
  quietPolls_ = 0;
  return true;
}

TCalibration::Step TCalibration::Poll() {
  if (!running_) return Step::Waiting;
  if (gReplyBuf.size() == 3) {
    const bool done =
        at(gReplyBuf, 0) == cmdCalibrate && at(gReplyBuf, 1) == kTrailer1 && at(gReplyBuf, 2) == kTrailer2;
    end();
    return done ? Step::Finished : Step::Failed;
  }
  if (gReplyBuf.size() == kCalibrationReportSize) {
    // High byte first: 0x01 0x2C gives 300.
    set_ = (at(gReplyBuf, 2) << 8) | at(gReplyBuf, 3);
    sample_ = (at(gReplyBuf, 4) << 8) | at(gReplyBuf, 5);
    gReplyBuf.clear();  // taken: the next poll sees whether another came
    quietPolls_ = 0;
    return Step::Progress;
  }
  // Counts polls in a row, since each report sets it back to 0. With 30, the thirtieth quiet poll
  // fails.
  if (++quietPolls_ >= quietPollsMax) {  // no report and no end: given up
    end();
    return Step::Failed;
  }
  return Step::Waiting;
}

void TCalibration::Abandon() {
  if (running_) end();
}

void TCalibration::end() {
  running_ = false;
  // Released only while calibration is still the current command, so another exchange's wait is
  // left alone.
  if (gCmdType == cmdCalibrate) {
    gbWaiting = false;
    gCmdType = 0;
  }
}

}  // namespace brevik
