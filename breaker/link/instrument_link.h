// The exchanges of the breaker analyzer with its instrument: a request, then
// the wait for its reply, over RS-232 (the reader thread hands every delivery
// to the user-interface thread as WM_COMMDATA, where the reply parser runs)
// or over USB (synchronous block transfers through the Brantz library).
// Progress and Cancel go through the busy window the caller gives, as a
// platform::ProgressReporter; everything else the operator sees goes through
// the TLinkHost (link_host.h).
#pragma once

#include "link/comm_port.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>

namespace platform {
class ProgressReporter;
}

namespace brevik {

class TLinkHost;

// WM_USER + 100: a serial delivery for the main window, sent synchronously.
constexpr int WM_COMMDATA = 0x0400 + 100;

// The link object of the run (created by the main window at start-up; null
// when there is none).
void SetSerialComm(TSerialComm* comm);
TSerialComm* SerialComm();

// The object that receives WM_COMMDATA on the user-interface thread; null
// until set. TCommDataWindow is one such object; a main window may be another
// (its event handler calls WMCommData).
void SetCommDataTarget(QObject* target);

// The receive callback of the reader thread: traces the bytes ("收到 ...")
// and sends them to the target as WM_COMMDATA, waiting until they have been
// parsed. The wait gives up when the reader thread is told to end, so a
// shut-down never deadlocks against it.
void SerialReceive(const uint8_t* bytes, int count);

// The WM_COMMDATA handler: takes the delivery into RecvBuf/RecvLen and parses
// it (reply_parser.h). Runs on the user-interface thread.
void WMCommData(const QByteArray& delivery);

// A small object of the user-interface thread that handles WM_COMMDATA.
class TCommDataWindow : public QObject {
 public:
  explicit TCommDataWindow(QObject* parent = nullptr) : QObject(parent) {}
  bool event(QEvent* e) override;
};

// Rounds of 10 ms that WaitReply waits at most (12000, about two minutes).
extern int giWaitRounds;

// Sends a serial request and waits for its verdict: true only on a positive
// reply. expected 0 awaits the frame's first byte. False at once when the
// write fails; false on a refusal, a time-out, Cancel, or when the port
// vanishes during the wait.
bool SendSerialCommand(platform::ProgressReporter* busy, const uint8_t* frame, int length,
                       uint8_t expected = 0);
bool SendSerialCommand(platform::ProgressReporter* busy, const QByteArray& frame,
                       uint8_t expected = 0);

// Waits until the parser clears gbWaiting (true), or Cancel (false, gbWaiting
// cleared), or the port vanishes (false, gbWaiting cleared), or giWaitRounds
// rounds have passed (false, gbWaiting still set). Each round is one
// busy-window step: count bar 1, progress bar the round number, 10 ms of
// event processing.
bool WaitReply(platform::ProgressReporter* busy);

// Writes a serial frame without waiting for a reply (traced). False when it
// did not go out.
bool WriteSerialFrame(const QByteArray& frame);

// One USB exchange through Brantz; 0, or the number of the failing step:
//  1 the two length bytes on pipe 1; 2 the ready byte on pipe 0; 3 the
//  ready byte is not 1; 4 the request on pipe 3; 5 the reply on pipe 2
//  (with or without a progress time, a short reply fails).
// With a progress time the busy window (when given) steps progressMs / 100
// times, 100 ms each, before the reply is read with a 1000 ms time-out;
// without one the reply is read with a 10000 ms time-out. When the library
// cannot be bound the result is 1 and the operator is told once.
int UsbTransfer(const uint8_t* request, int requestLength, uint8_t* reply,
                platform::ProgressReporter* busy, int progressMs, int replyLength);

// A request in its serial form sent as one USB exchange: the USB form of the
// frame in a zeroed 4096-byte block, a 4096-byte reply into *reply.
int UsbCommand(const QByteArray& serialFrame, QByteArray* reply,
               platform::ProgressReporter* busy = nullptr, int progressMs = 0);

// The channel status F7 over the link in use: the high and low contact bytes
// of the reply. False when the exchange failed (or, on RS-232, the reply was
// not a whole status frame; both bytes are then 0).
bool ReadChannelStatus(platform::ProgressReporter* busy, uint8_t* high, uint8_t* low);

// The handshake at start-up (and after a link change): sets SampleRate,
// InterPowerMode and the instrument options, and the connection text.
// True when the instrument answered.
bool Connect();
// The closing notice E1; true when it went out (over USB: and was answered
// with E1).
bool Disconnect();
// Sets the receive callback again and opens the serial port with the serial
// line settings (CommName, BaudRate, ByteSize, Parity, StopBits, flow 0).
bool ReopenSerialPort();
// "存储至SD卡": tells the instrument to store its last test on its card.
bool ActSaveDataExecute();

}  // namespace brevik
