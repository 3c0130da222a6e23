// The link to the instrument for the whole run: the serial component Comm1
// (9600 baud, 8N1, no flow control, DTR and RTS off, a chunk after 100 ms of
// quiet), the status poll Timer1, and the receive handler Comm1ReceiveData,
// which reads every chunk as one reply and signals it to the windows. A
// command whose answer moves the windows on is watched for a bounded time,
// and the way out of a test after a protection trip ('X', then 'x') runs
// here too. No widgets: the windows connect to the signals.
#pragma once

#include "protocol/device_command.h"
#include "protocol/frames.h"
#include "protocol/reply_classifier.h"
#include "serial/receive_event_port.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace plorn {

class Session : public QObject {
  Q_OBJECT
 public:
  explicit Session(QObject* parent = nullptr);
  ~Session() override;

  QTimer* Timer1 = nullptr;  // status poll, 500 ms
  serial::ReceiveEventPort* Comm1 = nullptr;

  // How long a "返回" waits for the instrument's answer before the windows
  // move on without it.
  int replyGuardMs = 3000;

  void setPortName(const QString& name) { Comm1->commName = name; }
  QString portName() const { return Comm1->commName; }
  bool open() { return Comm1->startComm(); }
  bool portOpen() const { return Comm1->isActive(); }
  // The connect probe 0xAA, 200 ms after the port opened; while the port
  // does not take it, again every 150 ms, ten tries in all.
  void probe();
  // The program has ended: the poll and the port stop, and no further chunk
  // is read.
  void end();
  bool ended() const { return ended_; }

  // Sends one command byte; true when the port took it.
  bool send(DeviceCommand c);
  bool sendBytes(const QByteArray& bytes);
  // Sends a command whose answer moves the windows on (answer). When the
  // port refuses it, or no answer comes within replyGuardMs, moveOn runs so
  // the operator is never left without a way back.
  void sendExpectingReply(DeviceCommand c, ReplyKind answer, std::function<void()> moveOn);

  // Takes the instrument out of its test ('X', answered by its parameters)
  // and back to its menu ('x'), where the next start expects it, before the
  // program ends after a protection trip; testLeft tells whether both
  // answers came. Replies on the way out are signalled to no window.
  void leaveTestAndEnd();

 signals:
  void connected();                            // 0x55
  void storeEmpty();                           // 0x00
  void parameterEcho(const ParameterEcho& e);  // a mode's stored parameters
  void parametersAccepted(char letter);        // 'M', 'A' or 'O'
  void highVoltageOn();                        // 'R'
  void highVoltageOff();                       // 'G'
  void threeQuarterU();                        // 'Y'
  void backToMenu();                           // 'x'
  void backToPanel();                          // 'b'
  void storedInInstrument();                   // 's'
  void status(const StatusFrame& s);
  void result(const ResultFrame& r);
  void record(const RecordFrame& r);
  // The port vanished; the poll and the port are stopped.
  void connectionLost();
  void testLeft(bool answered);

 public slots:
  void Timer1Timer();
  // One receive chunk. A chunk that arrives while an earlier one is being
  // handled (a message box of a window is open) waits until it is done.
  void Comm1ReceiveData(const QByteArray& chunk);
  void Comm1Error(const QString& text);

 private:
  void tryProbe();
  void dispatch(const QByteArray& chunk);
  void answered(ReplyKind k);

  enum class Ending { No, LeavingTest, LeavingParameters, Closing };
  void continueEnding(ReplyKind k);
  void endProgram(bool answered);

  Ending ending_ = Ending::No;
  bool ended_ = false;
  int probeTries_ = 0;
  std::deque<QByteArray> queued_;
  bool dispatching_ = false;
  QTimer replyGuard_;
  ReplyKind awaited_ = ReplyKind::Unknown;
  std::function<void()> moveOn_;
};

}  // namespace plorn
