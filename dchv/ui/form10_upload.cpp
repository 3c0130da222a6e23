#include "ui/form10_upload.h"

#include "link/session.h"
#include "platform/message_box.h"
#include "ui/form2_menu.h"
#include "ui/plorn.h"
#include "ui/result_saving.h"

namespace plorn {

TForm10::TForm10(Plorn& app) : PictureForm(app, "Form10", 441, 305, Picture::Background) {
  makeTitle(QStringLiteral("仪器正在上传数据"));
  setWindowTitle(QStringLiteral("仪器正在上传数据"));
  Label1 = makeLabel("Label1", QString(), QRect(40, 70, 361, 150));
  Label1->setObjectName(QStringLiteral("Label1"));
  TitleLabel->setObjectName(QStringLiteral("Label2"));
  QFont f = buttonFont();
  f.setPixelSize(22);
  Label1->setFont(f);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
  SpeedButton7 = makeButton("SpeedButton7", QStringLiteral("返回"), QRect(155, 240, 130, 40));
  SpeedButton7->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(400);
  connect(Timer1, &QTimer::timeout, this, &TForm10::Timer1Timer);
  connect(SpeedButton7, &QToolButton::clicked, this, &TForm10::SpeedButton7Click);
  // No drag handler: this window stays where it opened.
  Image1->removeEventFilter(dragger_);
}

void TForm10::setStatus(const QString& text) {
  status_ = text;
  Label1->setText(shownText(text));
}

void TForm10::startUpload() {
  show();
  Timer1->start();
  SpeedButton7->hide();
  setStatus(QStringLiteral("仪器正在上传数据\r\n请稍候.......  "));
  app_.Form2->UploadStarted = false;
  state_ = UploadState::Running;
  stored_ = failed_ = 0;
  sinceAnswer_.start();
  app_.store().open();
}

void TForm10::finish(UploadState s, const QString& text) {
  Timer1->stop();
  state_ = s;
  QString t = text;
  if (failed_ > 0) t += QStringLiteral("\r\n有%1条记录未能保存到本地计算机").arg(failed_);
  setStatus(t);
  SpeedButton7->show();
}

void TForm10::recordArrived(const RecordFrame& r) {
  if (state_ != UploadState::Running) return;
  sinceAnswer_.start();
  TForm2* menu = app_.Form2;
  if (menu->UploadStarted && r.number == 0) {
    finish(UploadState::Done, QStringLiteral("仪器上传数据完毕\r\n可以“返回”"));
    return;
  }
  if (!menu->UploadStarted && r.number == 0) menu->UploadStarted = true;
  if (SaveUploadedRecord(app_, r)) ++stored_;
  else ++failed_;
}

void TForm10::onRecord(const RecordFrame& r) {
  if (isVisible()) recordArrived(r);
}

void TForm10::storeEmpty() {
  if (state_ != UploadState::Running) return;
  finish(UploadState::Empty, QStringLiteral("仪器试验记录为空\r\n请“返回”"));
}

void TForm10::connectionLost() {
  if (state_ != UploadState::Running) return;
  finish(UploadState::LinkLost, QStringLiteral("与仪器的连接已断开,上传中止\r\n可以“返回”"));
}

void TForm10::Timer1Timer() {
  if (sinceAnswer_.elapsed() > noAnswerMs) {
    finish(UploadState::NoAnswer, QStringLiteral("仪器没有应答,上传中止\r\n可以“返回”"));
    return;
  }
  app_.session().send(DeviceCommand::NextRecord);
}

void TForm10::SpeedButton7Click() {
  TForm2* menu = app_.Form2;
  if (state_ == UploadState::Done && failed_ == 0) {
    // The instrument's store is offered for clearing only when every record
    // is safe on this computer.
    const int answer = platform::messageBox(this, QStringLiteral("是否清空仪器上所有的试验记录？"),
                                            QStringLiteral("信息框"), platform::MsgIcon::Question,
                                            platform::MbYes | platform::MbNo);
    app_.session().send(answer == platform::MbYes ? DeviceCommand::ClearRecords : DeviceCommand::BackToMenu);
  } else {
    app_.session().send(DeviceCommand::BackToMenu);
  }
  state_ = UploadState::Idle;
  menu->show();
  Close();
}

}  // namespace plorn
