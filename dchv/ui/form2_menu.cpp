#include "ui/form2_menu.h"

#include "link/session.h"
#include "platform/atomic_file.h"
#include "platform/program_folder.h"
#include "records/setup_file.h"
#include "ui/form10_upload.h"
#include "ui/form1_start.h"
#include "ui/form6_test_panel.h"
#include "ui/form7_result_view.h"
#include "ui/form8_local_data.h"
#include "ui/form9_record_pager.h"
#include "ui/parameter_form.h"
#include "ui/plorn.h"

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

  setWindowTitle(QStringLiteral("功能选择"));
  startUp();
}

void TForm2::startUp() {
  TForm1* f1 = app_.Form1;
  Session& link = app_.session();
  f1->SpeedButton1->hide();
  f1->setStatus(connectingText());
  // Setup.ini: the port name is on the second line; its first nine
  // characters, or the whole line when it is a device path.
  QByteArray bytes;
  QString portName;
  bool haveName = false;
  if (platform::readSettingsFile(platform::programFile("Plorn", "Setup.ini"), &bytes))
    haveName = SetupPortName(bytes, &portName);
  link.setPortName(portName);
  if (haveName && link.open()) {
    f1->Timer1->start();
    link.probe();
    return;
  }
  f1->Timer1->stop();
  f1->setStatus(connectFailedText());
  // The box comes once the start window shows; the grid stays usable.
  QTimer::singleShot(0, this, [this] { app_.ShowMessage(QStringLiteral("端口打开失败！")); });
}

void TForm2::SpeedButton1Click() {
  app_.Form8->show();
  app_.Form8->raise();
}

void TForm2::SpeedButton3Click() {
  if (!app_.session().send(DeviceCommand::ReadRecords)) return;
  app_.Form9->show();
  RecordNo = 1;
  hide();
}

void TForm2::SpeedButton2Click() {
  if (!app_.session().send(DeviceCommand::ReadRecords)) return;
  app_.Form10->startUpload();
  hide();
}

void TForm2::selectMode(DeviceCommand c, char letter) {
  if (!app_.session().send(c)) return;
  TParameterForm* f = app_.parameterForm(letter);
  f->show();
  hide();
  f->setCaption(parameterSetCaption());
}

void TForm2::SpeedButton4Click() { selectMode(DeviceCommand::SelectManual, 'M'); }
void TForm2::SpeedButton5Click() { selectMode(DeviceCommand::SelectAutomatic, 'A'); }
void TForm2::SpeedButton6Click() { selectMode(DeviceCommand::SelectArrester, 'O'); }

void TForm2::SpeedButton7Click() {
  Session& link = app_.session();
  link.Comm1->stopComm();
  link.Timer1->stop();
  app_.Terminate();
}

void TForm2::connectionLost() {
  app_.Form6->stopSequences();
  app_.Form10->connectionLost();
  app_.Form1->setStatus(connectFailedText());
  app_.ShowMessage(QStringLiteral("与仪器的连接已断开,请检查仪器和连接线!"));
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

}  // namespace plorn
