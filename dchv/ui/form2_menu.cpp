#include "ui/form2_menu.h"

#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"
#include "protocol/test_state.h"
#include "records/result_text.h"
#include "records/setup_file.h"
#include "ui/form10_upload.h"
#include "ui/form1_start.h"
#include "ui/form6_test_panel.h"
#include "ui/form7_result_view.h"
#include "ui/form8_local_data.h"
#include "ui/form9_record_pager.h"
#include "ui/parameter_form.h"
#include "ui/plorn.h"
#include "ui/result_saving.h"

#include <QFont>

namespace plorn {

TForm2::TForm2(Plorn& app) : PictureForm(app, "Form2", 441, 305, Picture::Background) {
  makeTitle(QStringLiteral("功能选择     "));
  const int left = 50, right = 241, w = 150, h = 40;
  SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("本地查询"), QRect(left, 70, w, h));
  SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("仪器查询"), QRect(right, 70, w, h));
  SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("上传数据"), QRect(left, 125, w, h));
  SpeedButton4 = makeButton("SpeedButton4", QStringLiteral("手动升压"), QRect(right, 125, w, h));
  SpeedButton5 = makeButton("SpeedButton5", QStringLiteral("自动升压"), QRect(left, 180, w, h));
  SpeedButton6 = makeButton("SpeedButton6", QStringLiteral("MOA自测"), QRect(right, 180, w, h));
  SpeedButton7 = makeButton("SpeedButton7", QStringLiteral("退出"), QRect(145, 240, w, h));
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm2::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm2::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm2::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TForm2::SpeedButton5Click);
  connect(SpeedButton6, &QToolButton::clicked, this, &TForm2::SpeedButton6Click);
  connect(SpeedButton7, &QToolButton::clicked, this, &TForm2::SpeedButton7Click);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);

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
  connect(Comm1, &serial::ReceiveEventPort::receiveData, this, &TForm2::Comm1ReceiveData);
  connect(Comm1, &serial::ReceiveEventPort::commError, this, &TForm2::Comm1Error);

  replyGuard_.setSingleShot(true);
  connect(&replyGuard_, &QTimer::timeout, this, [this] {
    awaited_ = ReplyKind::Unknown;
    if (auto fn = std::move(moveOn_)) fn();
  });
  setWindowTitle(QStringLiteral("功能选择"));
  startUp();
}

TForm2::~TForm2() { Comm1->stopComm(); }

void TForm2::startUp() {
  TForm1* f1 = app_.Form1;
  f1->SpeedButton1->hide();
  f1->setStatus(connectingText());
  // Setup.ini: the port name is on the second line; its first nine
  // characters, or the whole line when it is a device path.
  QByteArray bytes;
  bool haveName = false;
  if (platform::readSettingsFile(platform::programFile("Plorn", "Setup.ini"), &bytes))
    haveName = SetupPortName(bytes, &portName_);
  Comm1->commName = portName_;
  if (haveName && Comm1->startComm()) {
    f1->Timer1->start();
    probeTries_ = 0;
    QTimer::singleShot(200, this, &TForm2::tryProbe);
    return;
  }
  f1->Timer1->stop();
  f1->setStatus(connectFailedText());
  // The box comes once the start window shows; the grid stays usable.
  QTimer::singleShot(0, this, [this] { app_.ShowMessage(QStringLiteral("端口打开失败！")); });
}

void TForm2::tryProbe() {
  if (app_.terminated()) return;
  const char probe = static_cast<char>(0xAA);
  if (Comm1->writeCommData(&probe, 1)) return;
  if (++probeTries_ < 10) QTimer::singleShot(150, this, &TForm2::tryProbe);
}

bool TForm2::send(DeviceCommand c) { return sendBytes(commandBytes(c)); }

bool TForm2::sendBytes(const QByteArray& bytes) {
  if (!Comm1->isActive()) return false;
  return Comm1->writeCommData(bytes);
}

void TForm2::sendExpectingReply(DeviceCommand c, ReplyKind answer, std::function<void()> moveOn) {
  if (!send(c)) {
    if (moveOn) moveOn();
    return;
  }
  awaited_ = answer;
  moveOn_ = std::move(moveOn);
  replyGuard_.start(replyGuardMs);
}

void TForm2::answered(ReplyKind k) {
  if (awaited_ != k) return;
  replyGuard_.stop();
  awaited_ = ReplyKind::Unknown;
  moveOn_ = nullptr;
}

void TForm2::SpeedButton1Click() {
  app_.Form8->show();
  app_.Form8->raise();
}

void TForm2::SpeedButton3Click() {
  if (!send(DeviceCommand::ReadRecords)) return;
  app_.Form9->show();
  RecordNo = 1;
  hide();
}

void TForm2::SpeedButton2Click() {
  if (!send(DeviceCommand::ReadRecords)) return;
  app_.Form10->startUpload();
  hide();
}

void TForm2::selectMode(DeviceCommand c, char letter) {
  if (!send(c)) return;
  TParameterForm* f = app_.parameterForm(letter);
  f->show();
  hide();
  f->setCaption(parameterSetCaption());
}

void TForm2::SpeedButton4Click() { selectMode(DeviceCommand::SelectManual, 'M'); }
void TForm2::SpeedButton5Click() { selectMode(DeviceCommand::SelectAutomatic, 'A'); }
void TForm2::SpeedButton6Click() { selectMode(DeviceCommand::SelectArrester, 'O'); }

void TForm2::SpeedButton7Click() {
  Comm1->stopComm();
  Timer1->stop();
  app_.Terminate();
}

void TForm2::Timer1Timer() { send(DeviceCommand::StatusPoll); }

void TForm2::Comm1Error(const QString&) {
  Comm1->stopComm();
  Timer1->stop();
  app_.Form6->stopSequences();
  app_.Form10->connectionLost();
  app_.Form1->setStatus(connectFailedText());
  app_.ShowMessage(QStringLiteral("与仪器的连接已断开,请检查仪器和连接线!"));
}

void TForm2::Comm1ReceiveData(const QByteArray& chunk) {
  queued_.push_back(chunk);
  if (dispatching_) return;
  dispatching_ = true;
  while (!queued_.empty() && !app_.terminated()) {
    const QByteArray next = queued_.front();
    queued_.pop_front();
    dispatch(next);
  }
  queued_.clear();
  dispatching_ = false;
}

void TForm2::backToMenu() {
  app_.Form3->Close();
  app_.Form4->Close();
  app_.Form5->Close();
  app_.Form6->Close();
  app_.Form7->Close();
  app_.Form8->Close();
  app_.Form9->Close();
  show();
}

void TForm2::backToPanel() {
  hide();
  app_.Form3->Close();
  app_.Form4->Close();
  app_.Form5->Close();
  app_.Form6->show();
  app_.Form7->Close();
  app_.Form8->Close();
  app_.Form9->Close();
}

void TForm2::leaveTestAndEnd() {
  if (ending_ != Ending::No) return;
  Timer1->stop();
  ending_ = Ending::LeavingTest;
  sendExpectingReply(DeviceCommand::LeaveTest, ReplyKind::ParameterEcho, [this] { endProgram(false); });
}

void TForm2::continueEnding(ReplyKind k) {
  if (ending_ == Ending::LeavingTest && k == ReplyKind::ParameterEcho) {
    answered(k);
    ending_ = Ending::LeavingParameters;
    sendExpectingReply(DeviceCommand::BackToMenu, ReplyKind::BackToMenu, [this] { endProgram(false); });
  } else if (ending_ == Ending::LeavingParameters && k == ReplyKind::BackToMenu) {
    answered(k);
    endProgram(true);
  }
}

void TForm2::endProgram(bool answered) {
  if (app_.terminated()) return;
  ending_ = Ending::Closing;
  replyGuard_.stop();
  moveOn_ = nullptr;
  Timer1->stop();
  if (!answered) app_.ShowMessage(QStringLiteral("仪器没有应答,未能退出试验,请在仪器上退出试验！"));
  Comm1->stopComm();
  app_.Terminate();
}

void TForm2::dispatch(const QByteArray& chunk) {
  const ReplyKind kind = classifyReply(chunk);
  if (ending_ != Ending::No) {
    continueEnding(kind);
    return;
  }
  TForm6* panel = app_.Form6;
  switch (kind) {
    case ReplyKind::Connected: onConnected(); break;
    case ReplyKind::StoreEmpty: onStoreEmpty(); break;
    case ReplyKind::ParameterEcho: onParameterEcho(chunk); break;
    case ReplyKind::ParametersAccepted: onParametersAccepted(chunk[0]); break;
    case ReplyKind::HighVoltageOn:
      panel->setLamps(LampPattern::On);
      Timer1->start();
      panel->SpeedButton8->setEnabled(false);
      if (testModeFromText(TestMode) == plorn::TestMode::Manual) panel->setArrowsVisible(true);
      break;
    case ReplyKind::HighVoltageOff:
      panel->setLamps(LampPattern::Off);
      panel->setArrowsVisible(false);
      panel->SpeedButton8->setEnabled(true);
      Timer1->start();
      break;
    case ReplyKind::ThreeQuarterU:
      panel->setLamps(LampPattern::Low);
      panel->setArrowsVisible(false);
      panel->SpeedButton8->setEnabled(false);
      Timer1->start();
      break;
    case ReplyKind::BackToMenu:
      answered(kind);
      backToMenu();
      break;
    case ReplyKind::BackToPanel:
      answered(kind);
      backToPanel();
      break;
    case ReplyKind::StoredInInstrument:
      app_.ShowMessage(QStringLiteral("试验数据保存到仪器成功！"));
      break;
    case ReplyKind::Status:
    case ReplyKind::StatusTime: onStatus(chunk); break;
    case ReplyKind::Result: onResult(chunk); break;
    case ReplyKind::Record: onRecord(chunk); break;
    case ReplyKind::Unknown: break;
  }
}

void TForm2::onConnected() {
  TForm1* f1 = app_.Form1;
  f1->SpeedButton1->setText(shownText(connectedText()));
  f1->SpeedButton1->setEnabled(true);
  f1->SpeedButton1->show();
  f1->Timer1->stop();
  f1->Label1->hide();
}

void TForm2::onStoreEmpty() {
  app_.Form10->storeEmpty();
  TForm9* pager = app_.Form9;
  if (pager->isVisible()) {
    pager->RichEdit1->clear();
    app_.ShowMessage(QStringLiteral("仪器试验记录为空"));
    pager->Close();
    show();
  }
}

void TForm2::onParameterEcho(const QByteArray& chunk) {
  const ParameterEcho e = decodeParameterEcho(chunk);
  TParameterForm* f = app_.parameterForm(modeLetter(e.mode));
  if (!f) return;
  answered(ReplyKind::ParameterEcho);
  f->fillFromEcho(e);
  f->show();
  app_.Form6->Close();
}

void TForm2::onParametersAccepted(char letter) {
  if (TParameterForm* f = app_.parameterForm(letter)) f->lockForEntry();
}

void TForm2::onStatus(const QByteArray& chunk) {
  const StatusFrame s = decodeStatusFrame(chunk);
  TForm6* p = app_.Form6;
  const plorn::TestMode mode = testModeFromText(TestMode);
  // 1. The current group: one field, or two side by side.
  p->setSecondCurrentShown(s.withTime);
  // 2. The voltage.
  p->Edit1->setText(tenthsText(s.voltage));
  // The state's row is looked up first, so that a state that takes the
  // measured voltage as the set voltage already shows 100 % in its frame.
  std::optional<StateRow> row;
  if (s.protection == 0) row = stateRow(mode, s.state);
  if (row && row->takesMeasuredVoltage) SetVoltage = s.voltage;
  // 3. The progress.
  const Progress pr = computeProgress(mode, s.state, s.voltage, s.totalCurrent, SetVoltage, CurrentLimit);
  p->ProgressBar1->setValue(pr.position);
  p->Label4->setText(pr.label);
  // 4. The values.
  if (!s.withTime) {
    if (s.displayMode == 0 || s.displayMode == 1) {
      p->Edit2->setText(unsignedText(s.totalCurrent));
      p->Edit3->setText(s.displayMode == 0 ? signedText(s.objectCurrent) : unsignedText(s.objectCurrent));
    }
  } else {
    p->Edit2->setText(unsignedText(s.totalCurrent));
    p->Edit3->setText(signedText(s.objectCurrent));
  }
  p->Edit4->setText(unsignedText(s.time));
  if (s.withTime) {
    if (s.secondCurrent > 32767) {
      p->Edit5->setText(signedText(s.secondCurrent));
    } else if (s.secondCurrent == kNoSecondCurrent) {
      p->setSecondCurrentShown(false);
    } else {
      p->Edit5->setText(unsignedText(s.secondCurrent));
      p->setSecondCurrentShown(true);
    }
  }
  // 5. The state.
  if (s.protection == 0) {
    DeviceState = 1;
    if (p->SpeedButton8->text() == QStringLiteral("退出"))
      p->SpeedButton8->setText(QStringLiteral("返回"));
    if (row) {
      p->setState(row->text);
      p->setLamps(row->lamps);
    }
  } else if (s.protection >= 1 && s.protection <= 4) {
    // 6. A protection trip.
    p->setState(protectionText(s.protection));
    p->setLamps(LampPattern::Off);
    p->setArrowsVisible(false);
    p->SpeedButton8->setEnabled(true);
    p->SpeedButton8->setText(QStringLiteral("退出"));
    DeviceState = s.protection + 1;
  }
}

void TForm2::onResult(const QByteArray& chunk) {
  const ResultFrame r = decodeResultFrame(chunk);
  TForm6* p = app_.Form6;
  p->setLamps(LampPattern::Off);
  p->setArrowsVisible(false);
  p->SpeedButton8->setEnabled(true);
  p->setState(idleStateText());
  p->Close();
  app_.Form7->show();
  Timer1->stop();
  const QString stem = fileStem(r.date);
  ResultText = resultReport(TestMode, r);
  app_.Form7->RichEdit1->setPlainText(shownText(ResultText));
  SaveLiveResult(app_, stem, ResultText, TestMode, r);
}

void TForm2::onRecord(const QByteArray& chunk) {
  const RecordFrame r = decodeRecordFrame(chunk);
  if (app_.Form9->isVisible())
    app_.Form9->RichEdit1->setPlainText(shownText(pagerText(RecordNo, r)));
  if (app_.Form10->isVisible()) app_.Form10->recordArrived(r);
}

}  // namespace plorn
