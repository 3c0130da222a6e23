/*
 * Turns the global settings into command frames and writes them through the two CommWrite
 * overloads, the pointer one holding the checks. Each sender writes one frame, so the caller must
 * close a batch with SendEnd. The count request also arms the receive side itself; for the other
 * exchanges the caller does that with BeginReceive.
 */
#include "link/command_senders.h"

#include "platform/delay.h"
#include "protocol/command_frames.h"
#include "records/data_center.h"
#include "serial/receive_event_port.h"

namespace ratoxa {

bool CommWrite(serial::ReceiveEventPort* comm, const char* buffer, int length) {
  if (!comm || !buffer || length <= 0 || !comm->isActive()) return false;
  return comm->writeCommData(buffer, length);
}

bool CommWrite(serial::ReceiveEventPort* comm, const QByteArray& bytes) {
  return CommWrite(comm, bytes.constData(), static_cast<int>(bytes.size()));
}

bool SendStart(serial::ReceiveEventPort* comm) { return CommWrite(comm, StartFrame()); }
bool SendStop(serial::ReceiveEventPort* comm) { return CommWrite(comm, StopFrame()); }
bool SendEnd(serial::ReceiveEventPort* comm) { return CommWrite(comm, EndFrame()); }

bool SendMode(serial::ReceiveEventPort* comm) {
  return CommWrite(comm, ModeFrame(giTestType, giLine1, giLine2));
}

bool SendVoltage(serial::ReceiveEventPort* comm, bool highSide) {
  return CommWrite(comm, VoltageFrame(highSide, highSide ? gstrHVolt : gstrLVolt));
}

bool SendAdjustStep(serial::ReceiveEventPort* comm) {
  return CommWrite(comm, AdjustStepFrame(gstrAdjustVolt));
}

bool SendTapCount(serial::ReceiveEventPort* comm) { return CommWrite(comm, TapCountFrame(gstrPointNum)); }

bool SendRecordNo(serial::ReceiveEventPort* comm, int recordNo) {
  return CommWrite(comm, RecordNoFrame(recordNo));
}

bool SendCountRequest(serial::ReceiveEventPort* comm) {
  // The receive state changes after a successful write, so a failed request leaves it as it was.
  if (!CommWrite(comm, CountRequestFrame())) return false;
  gstrRecvBuffer.clear();
  gbReceiving = true;
  giReceiveState = rsRecordCount;
  // The count and its error flag are reset so that an earlier answer cannot pass for this one.
  giHistoryCount = 0;
  gbHistoryCountBad = false;
  return true;
}

void Delay(quint16 ms) { platform::delayMs(ms); }

}  // namespace ratoxa
