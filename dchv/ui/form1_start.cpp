#include "ui/form1_start.h"

#include "link/session.h"
#include "ui/form2_menu.h"
#include "ui/form8_local_data.h"
#include "ui/plorn.h"

#include <QCloseEvent>

namespace plorn {

QString connectingText() { return QStringLiteral("正在连接,\r\n请稍侯.........."); }
QString connectFailedText() { return QStringLiteral("连接设备失败,\r\n请检查仪器!"); }
QString connectedText() { return QStringLiteral("连接设备成功\r\n\r\n点击开始测量!"); }

TForm1::TForm1(Plorn& app) : PictureForm(app, "Form1", 721, 249, Picture::StartPanel) {
  SpeedButton1 = makeButton("SpeedButton1", QString(), QRect(104, 48, 177, 121));
  SpeedButton1->hide();
  SpeedButton2 = makeButton("SpeedButton2", QString(), QRect(616, 48, 41, 49));
  SpeedButton2->setToolTip(QStringLiteral("关闭"));
  SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("本地查询"), QRect(104, 190, 177, 36));
  // Light captions on the dark front panel.
  for (QToolButton* b : {SpeedButton1, SpeedButton3})
    b->setStyleSheet(b->styleSheet().replace(QStringLiteral("color: rgb(10,20,70)"),
                                             QStringLiteral("color: rgb(235,240,250)")));
  SpeedButton1->setStyleSheet(SpeedButton1->styleSheet().replace(QStringLiteral("color: rgb(235,240,250)"),
                                                                 QStringLiteral("color: rgb(20,60,20)")));
  Label1 = makeLabel("Label1", QString(), QRect(90, 60, 210, 100));
  QFont f = buttonFont();
  f.setPixelSize(16);  // the font size 16 set at start
  Label1->setFont(f);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);
  connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  setWindowTitle(QStringLiteral("Plorn"));
}

void TForm1::setStatus(const QString& text) {
  status_ = text;
  Label1->setText(shownText(text));
}

void TForm1::Timer1Timer() {
  ++ticks_;
  if (SpeedButton1->isVisibleTo(this)) return;
  if (ticks_ >= 11) {
    setStatus(connectFailedText());
    return;
  }
  setStatus(QStringLiteral("S--请稍后，\r\n正在连接仪器!      ") + QString::number(ticks_));
  app_.session().Comm1->writeCommData(reinterpret_cast<const char*>(&probe_), 1);
}

void TForm1::onConnected() {
  SpeedButton1->setText(shownText(connectedText()));
  SpeedButton1->setEnabled(true);
  SpeedButton1->show();
  Timer1->stop();
  Label1->hide();
}

void TForm1::SpeedButton1Click() {
  app_.Form2->show();
  hide();
}

void TForm1::SpeedButton2Click() { app_.Terminate(); }

void TForm1::SpeedButton3Click() {
  app_.Form8->show();
  app_.Form8->raise();
}

void TForm1::closeEvent(QCloseEvent* e) {
  // Closing the start window ends the program.
  e->accept();
  if (!app_.terminated()) app_.Terminate();
}

}  // namespace plorn
