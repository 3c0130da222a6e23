/*
 * Runs the exchange with the instrument over one serial port: command bytes go out, and received
 * chunks are classified, decoded and passed on as signals. Chunks go through a queue, so one reply
 * is finished before the next is dispatched. A single guard timer watches one awaited reply at a
 * time. Once the way out of a test has begun, replies drive that sequence and raise no reply
 * signals.
 */
#include "link/session.h"

namespace plorn {

Session::Session(QObject* parent) : QObject(parent) {
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &Session::Timer1Timer);

  Comm1 = new serial::ReceiveEventPort(this);
  Comm1->setObjectName(QStringLiteral("Comm1"));
  Comm1->settings.baudRate = 9600;
  Comm1->settings.dataBits = 8;
  Comm1->settings.parity = 'N';
  Comm1->settings.stopBits = 1;
  Comm1->settings.flow = serial::LineSettings::Flow::None;
  Comm1->dtrOn = false;
  Comm1->rtsOn = false;
  Comm1->quietIntervalMs = 100;
  connect(Comm1, &serial::ReceiveEventPort::receiveData, this, &Session::Comm1ReceiveData);
  connect(Comm1, &serial::ReceiveEventPort::commError, this, &Session::Comm1Error);

  replyGuard_.setSingleShot(true);
  connect(&replyGuard_, &QTimer::timeout, this, [this] {
    awaited_ = ReplyKind::Unknown;
    // moveOn_ is emptied into a local first: the callback may start a new wait or, through
    // endProgram, clear moveOn_ while it is still running.
    if (auto fn = std::move(moveOn_)) fn();
  });
}

Session::~Session() {
  Comm1->stopComm();
}

void Session::probe() {
  probeTries_ = 0;
  QTimer::singleShot(200, this, &Session::tryProbe);
}

void Session::tryProbe() {
  if (ended_) return;
  const char probe = static_cast<char>(0xAA);
  if (Comm1->writeCommData(&probe, 1)) return;
  // With the port refusing each time, the tries fall at 200, 350 and so on up to 1550 ms; the
  // tenth failure makes the count 10 and nothing more is scheduled.
  if (++probeTries_ < 10) QTimer::singleShot(150, this, &Session::tryProbe);
}

void Session::end() {
  // Set first, so that a probe still scheduled and the receive loop both stop at their next check.
  ended_ = true;
  Timer1->stop();
  Comm1->stopComm();
}

bool Session::send(DeviceCommand c) {
  return sendBytes(commandBytes(c));
}

bool Session::sendBytes(const QByteArray& bytes) {
  if (!Comm1->isActive()) return false;
  return Comm1->writeCommData(bytes);
}

// A refused send runs moveOn before this returns, so callers set their own state first. A new wait
// replaces the earlier one, whose moveOn is then dropped.
void Session::sendExpectingReply(DeviceCommand c, ReplyKind answer, std::function<void()> moveOn) {
  if (!send(c)) {
    if (moveOn) moveOn();
    return;
  }
  awaited_ = answer;
  moveOn_ = std::move(moveOn);
  replyGuard_.start(replyGuardMs);
}

// A reply of another kind leaves the wait running. dispatch calls this before it emits, so a slot
// can begin a new wait without having it cleared here.
void Session::answered(ReplyKind k) {
  if (awaited_ != k) return;
  replyGuard_.stop();
  awaited_ = ReplyKind::Unknown;
  moveOn_ = nullptr;
}

void Session::Timer1Timer() {
  send(DeviceCommand::StatusPoll);
}

void Session::Comm1Error(const QString&) {
  Comm1->stopComm();
  Timer1->stop();
  emit connectionLost();
}

void Session::Comm1ReceiveData(const QByteArray& chunk) {
  queued_.push_back(chunk);
  // A slot with a nested event loop lets this be entered again; the inner call only queues its
  // chunk, and the outer loop handles it later.
  if (dispatching_) return;
  dispatching_ = true;
  while (!queued_.empty() && !ended_) {
    const QByteArray next = queued_.front();
    queued_.pop_front();
    dispatch(next);
  }
  queued_.clear();
  dispatching_ = false;
}

void Session::leaveTestAndEnd() {
  if (ending_ != Ending::No) return;
  Timer1->stop();
  // Set before sending, because a refused send goes straight to endProgram, whose Closing must not
  // be overwritten. From here dispatch hands every reply to continueEnding.
  ending_ = Ending::LeavingTest;
  sendExpectingReply(DeviceCommand::LeaveTest, ReplyKind::ParameterEcho, [this] { endProgram(false); });
}

// Each step accepts only its own answer, and each has its own guard time: with 3000 ms, the way
// out takes about 6 s at most.
void Session::continueEnding(ReplyKind k) {
  if (ending_ == Ending::LeavingTest && k == ReplyKind::ParameterEcho) {
    answered(k);
    ending_ = Ending::LeavingParameters;
    sendExpectingReply(DeviceCommand::BackToMenu, ReplyKind::BackToMenu, [this] { endProgram(false); });
  } else if (ending_ == Ending::LeavingParameters && k == ReplyKind::BackToMenu) {
    answered(k);
    endProgram(true);
  }
}

void Session::endProgram(bool answered) {
  if (ended_) return;
  // Closing matches no step in continueEnding, so late replies are ignored and testLeft is not
  // emitted twice.
  ending_ = Ending::Closing;
  replyGuard_.stop();
  moveOn_ = nullptr;
  Timer1->stop();
  emit testLeft(answered);
}

void Session::dispatch(const QByteArray& chunk) {
  const ReplyKind kind = classifyReply(chunk);
  if (ending_ != Ending::No) {
    continueEnding(kind);
    return;
  }
  switch (kind) {
    case ReplyKind::Connected:
      emit connected();
      break;
    case ReplyKind::StoreEmpty:
      emit storeEmpty();
      break;
    case ReplyKind::ParameterEcho:
      answered(kind);
      emit parameterEcho(decodeParameterEcho(chunk));
      break;
    case ReplyKind::ParametersAccepted:
      emit parametersAccepted(chunk[0]);
      break;
    case ReplyKind::HighVoltageOn:
      emit highVoltageOn();
      break;
    case ReplyKind::HighVoltageOff:
      emit highVoltageOff();
      break;
    case ReplyKind::ThreeQuarterU:
      emit threeQuarterU();
      break;
    case ReplyKind::BackToMenu:
      answered(kind);
      emit backToMenu();
      break;
    case ReplyKind::BackToPanel:
      answered(kind);
      emit backToPanel();
      break;
    case ReplyKind::StoredInInstrument:
      emit storedInInstrument();
      break;
    case ReplyKind::Status:
    case ReplyKind::StatusTime:
      emit status(decodeStatusFrame(chunk));
      break;
    case ReplyKind::Result:
      emit result(decodeResultFrame(chunk));
      break;
    case ReplyKind::Record:
      emit record(decodeRecordFrame(chunk));
      break;
    case ReplyKind::Unknown:
      break;
  }
}

}  // namespace plorn
