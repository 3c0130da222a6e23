// The command senders: each builds its frame from the settings (the frames
// of protocol/command_frames.h) and hands it to the serial component, and the
// message-pumping wait that every exchange uses.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace serial {
class ReceiveEventPort;
}

namespace ratoxa {

// Hands the bytes to the serial component. False when no port is open, the
// length is 0 or the write did not go out whole: a failed write is never
// counted as sent.
bool CommWrite(serial::ReceiveEventPort* comm, const char* buffer, int length);
bool CommWrite(serial::ReceiveEventPort* comm, const QByteArray& bytes);

bool SendStart(serial::ReceiveEventPort* comm);   // "B"
bool SendStop(serial::ReceiveEventPort* comm);    // "C"
bool SendEnd(serial::ReceiveEventPort* comm);     // "D"
// "M": the mode digit (0 single-phase, 2 Z type, 3 three-phase), giLine1,
// giLine2, as plain decimal text.
bool SendMode(serial::ReceiveEventPort* comm);
// "U" with gstrHVolt (high side) or "L" with gstrLVolt, width 5.
bool SendVoltage(serial::ReceiveEventPort* comm, bool highSide);
bool SendAdjustStep(serial::ReceiveEventPort* comm);  // "Y", gstrAdjustVolt, width 4
bool SendTapCount(serial::ReceiveEventPort* comm);    // "W", gstrPointNum, width 2
bool SendRecordNo(serial::ReceiveEventPort* comm, int recordNo);  // "H", "%2d"
// "R"; when it was sent, the receive side waits for the count.
bool SendCountRequest(serial::ReceiveEventPort* comm);

// Waits ms milliseconds while the events (the receive event, the busy
// window's Cancel, repaints) keep running.
void Delay(quint16 ms);

}  // namespace ratoxa
