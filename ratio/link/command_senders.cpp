#include "link/command_senders.h"

#include "platform/c_format.h"
#include "platform/delay.h"
#include "platform/text_codec.h"
#include "protocol/frames.h"
#include "records/data_center.h"
#include "serial/receive_event_port.h"

namespace ratoxa {
namespace {

bool sendFrame(serial::ReceiveEventPort* comm, char letter, const QByteArray& payload = QByteArray()) {
  return CommWrite(comm, BuildCommandFrame(letter, payload));
}

QByteArray padded(const QString& setting, int width) { return PadLeft(platform::toGbk(setting), width); }

}  // namespace

bool CommWrite(serial::ReceiveEventPort* comm, const char* buffer, int length) {
  if (!comm || !buffer || length <= 0 || !comm->isActive()) return false;
  return comm->writeCommData(buffer, length);
}

bool CommWrite(serial::ReceiveEventPort* comm, const QByteArray& bytes) {
  return CommWrite(comm, bytes.constData(), static_cast<int>(bytes.size()));
}

bool SendStart(serial::ReceiveEventPort* comm) { return sendFrame(comm, 'B'); }
bool SendStop(serial::ReceiveEventPort* comm) { return sendFrame(comm, 'C'); }
bool SendEnd(serial::ReceiveEventPort* comm) { return sendFrame(comm, 'D'); }

QByteArray ModePayload(int testType, int line1, int line2) {
  int mode = 0;
  if (testType == 1) mode = 2;
  else if (testType == 2) mode = 3;
  return platform::cformatBytes("%d%d%d", mode, line1, line2);
}

bool SendMode(serial::ReceiveEventPort* comm) {
  return sendFrame(comm, 'M', ModePayload(giTestType, giLine1, giLine2));
}

bool SendVoltage(serial::ReceiveEventPort* comm, bool highSide) {
  return highSide ? sendFrame(comm, 'U', padded(gstrHVolt, 5)) : sendFrame(comm, 'L', padded(gstrLVolt, 5));
}

bool SendAdjustStep(serial::ReceiveEventPort* comm) { return sendFrame(comm, 'Y', padded(gstrAdjustVolt, 4)); }

bool SendTapCount(serial::ReceiveEventPort* comm) { return sendFrame(comm, 'W', padded(gstrPointNum, 2)); }

bool SendRecordNo(serial::ReceiveEventPort* comm, int recordNo) {
  return sendFrame(comm, 'H', platform::cformatBytes("%2d", recordNo));
}

bool SendCountRequest(serial::ReceiveEventPort* comm) {
  if (!sendFrame(comm, 'R')) return false;
  gstrRecvBuffer.clear();
  gbReceiving = true;
  giReceiveState = rsRecordCount;
  giHistoryCount = 0;
  gbHistoryCountBad = false;
  return true;
}

void Delay(quint16 ms) { platform::delayMs(ms); }

}  // namespace ratoxa
