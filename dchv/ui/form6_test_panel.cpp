#include "ui/form6_test_panel.h"

#include "link/session.h"
#include "protocol/device_command.h"
#include "ui/form2_menu.h"
#include "ui/parameter_form.h"
#include "ui/plorn.h"

#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>

namespace plorn {
namespace {

QColor qcolor(LampColor c) {
  switch (c) {
    case LampColor::Red: return QColor(230, 30, 30);
    case LampColor::Yellow: return QColor(250, 220, 0);
    case LampColor::Green: return QColor(0, 200, 0);
    case LampColor::White: break;
  }
  return Qt::white;
}

// The arrow pictures, drawn here: one or two triangles pointing left or right.
QIcon arrowIcon(bool left, bool twice) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 40, 110));
  auto tri = [&](double x) {
    QPainterPath path;
    if (left) {
      path.moveTo(x, 12);
      path.lineTo(x + 9, 4);
      path.lineTo(x + 9, 20);
    } else {
      path.moveTo(x + 9, 12);
      path.lineTo(x, 4);
      path.lineTo(x, 20);
    }
    path.closeSubpath();
    p.drawPath(path);
  };
  if (twice) {
    tri(3);
    tri(12);
  } else {
    tri(7.5);
  }
  return QIcon(pm);
}

const QString kDisplayStyle = QStringLiteral("background-color: rgb(0,184,0); color: black;");

}  // namespace

TShape::TShape(const char* name, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::fromLatin1(name));
}

void TShape::setColor(LampColor c) {
  color_ = c;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(qcolor(color_));
  p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

TForm6::TForm6(Plorn& app) : PictureForm(app, "Form6", 609, 329, Picture::Background) {
  Label1 = makeTitle(QString(), 8);
  Label1->setGeometry(0, 8, 440, 34);
  QFont small = buttonFont();
  small.setPixelSize(14);
  auto summary = [&](const char* name, int y) {
    QLabel* l = makeLabel(name, QString(), QRect(16, y, 300, 18));
    l->setFont(small);
    l->setStyleSheet(QStringLiteral("color: rgb(10,20,70); background: transparent;"));
    return l;
  };
  Label5 = summary("Label5", 44);
  Label6 = summary("Label6", 62);
  Label7 = summary("Label7", 80);

  QFont valueFont = buttonFont();
  valueFont.setPixelSize(20);
  auto group = [&](const char* name, const QString& title, int x, int y) {
    auto* g = new QGroupBox(title, this);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(x, y, 133, 62);
    return g;
  };
  auto field = [&](const char* name, QWidget* parent, int x, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignCenter);
    e->setFont(valueFont);
    e->setGeometry(x, 24, w, 30);
    e->setText(QStringLiteral("000"));
    return e;
  };
  GroupBox1 = group("GroupBox1", QStringLiteral("电压(kV)"), 20, 104);
  GroupBox2 = group("GroupBox2", QStringLiteral("总电流(μA)"), 210, 104);
  GroupBox3 = group("GroupBox3", QStringLiteral("试品电流(μA)"), 20, 176);
  GroupBox4 = group("GroupBox4", QStringLiteral("加压时间(S)"), 210, 176);
  Edit1 = field("Edit1", GroupBox1, 10, 113);
  Edit2 = field("Edit2", GroupBox2, 10, 113);
  Edit3 = field("Edit3", GroupBox3, 10, 113);
  Edit5 = field("Edit5", GroupBox3, 10 + 57, 56);
  Edit5->hide();
  Edit4 = field("Edit4", GroupBox4, 10, 113);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setGeometry(20, 266, 323, 16);
  Label4 = makeLabel("Label4", QStringLiteral("0%   "), QRect(350, 262, 80, 22));
  Label4->setFont(small);
  // The state line runs under the divider's end across the whole panel: its
  // longest texts ("…电压达到试验电压,正在倒计时") take some 530 pixels.
  Label3 = makeLabel("Label3", QStringLiteral("当前状态 "), QRect(10, 290, 590, 32));
  QFont stateFont = buttonFont();
  stateFont.setPixelSize(24);
  Label3->setFont(stateFont);
  Label3->setStyleSheet(QStringLiteral("color: maroon; background: transparent;"));

  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("Bevel1"));
  divider->setGeometry(446, 12, 3, 274);
  divider->setStyleSheet(QStringLiteral("background-color: rgb(0,0,200);"));

  const int lx[3] = {456, 506, 556};
  Shape1 = new TShape("Shape1", this);
  Shape2 = new TShape("Shape2", this);
  Shape3 = new TShape("Shape3", this);
  TShape* shapes[3] = {Shape1, Shape2, Shape3};
  for (int i = 0; i < 3; ++i) shapes[i]->setGeometry(lx[i] + 8, 40, 30, 30);
  QFont cmd = buttonFont();
  cmd.setPixelSize(15);
  SpeedButton1 = makeButton("SpeedButton1", QStringLiteral("0.75U"), QRect(lx[0], 80, 48, 40));
  SpeedButton2 = makeButton("SpeedButton2", QStringLiteral("高压通"), QRect(lx[1], 80, 48, 40));
  SpeedButton3 = makeButton("SpeedButton3", QStringLiteral("高压断"), QRect(lx[2], 80, 48, 40));
  for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setFont(cmd);
  SpeedButton4 = makeButton("SpeedButton4", QString(), QRect(462, 150, 30, 30));
  SpeedButton5 = makeButton("SpeedButton5", QString(), QRect(496, 150, 30, 30));
  SpeedButton6 = makeButton("SpeedButton6", QString(), QRect(530, 150, 30, 30));
  SpeedButton7 = makeButton("SpeedButton7", QString(), QRect(564, 150, 30, 30));
  SpeedButton4->setIcon(arrowIcon(true, true));
  SpeedButton5->setIcon(arrowIcon(true, false));
  SpeedButton6->setIcon(arrowIcon(false, false));
  SpeedButton7->setIcon(arrowIcon(false, true));
  for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SpeedButton8 = makeButton("SpeedButton8", QStringLiteral("返回"), QRect(466, 240, 120, 40));

  connect(SpeedButton1, &QToolButton::clicked, this, &TForm6::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm6::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this, &TForm6::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TForm6::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TForm6::SpeedButton5Click);
  connect(SpeedButton6, &QToolButton::clicked, this, &TForm6::SpeedButton6Click);
  connect(SpeedButton7, &QToolButton::clicked, this, &TForm6::SpeedButton7Click);
  connect(SpeedButton8, &QToolButton::clicked, this, &TForm6::SpeedButton8Click);
  setWindowTitle(QStringLiteral("试验"));
  FormShow();
}

void TForm6::showEvent(QShowEvent* e) {
  PictureForm::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TForm6::FormShow() {
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, Edit1, GroupBox2, Edit2, GroupBox3,
                                                    Edit3, Edit5, GroupBox4, Edit4})
    w->setStyleSheet(kDisplayStyle);
  setLamps(LampPattern::Off);
  setArrowsVisible(false);
  SpeedButton8->setEnabled(true);
}

void TForm6::setLamps(LampPattern p) {
  const LampColors c = lampColors(p);
  Shape1->setColor(c.shape1);
  Shape2->setColor(c.shape2);
  Shape3->setColor(c.shape3);
}

void TForm6::setArrowsVisible(bool on) {
  for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) b->setVisible(on);
}

void TForm6::setState(const QString& text) { Label3->setText(text); }

void TForm6::setSecondCurrentShown(bool on) {
  QRect g = Edit3->geometry();
  g.setWidth(on ? 57 : 113);
  Edit3->setGeometry(g);
  Edit5->setVisible(on);
}

void TForm6::clearValues() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5}) e->clear();
}

void TForm6::highVoltageCommand(unsigned char c) {
  Session* link = &app_.session();
  link->Timer1->stop();
  sequence_.add(gapBeforeCommandMs, [link, c] { link->sendBytes(QByteArray(1, static_cast<char>(c))); });
  sequence_.add(gapAfterCommandMs, [link] { link->Timer1->start(); });
}

void TForm6::arrowCommand(unsigned char c) {
  Session* link = &app_.session();
  sequence_.add(0, [link, c] { link->sendBytes(QByteArray(1, static_cast<char>(c))); });
  sequence_.add(gapAfterCommandMs, [link] { link->Timer1->start(); });
}

void TForm6::SpeedButton1Click() { highVoltageCommand('Y'); }
void TForm6::SpeedButton2Click() { highVoltageCommand('R'); }
void TForm6::SpeedButton3Click() { highVoltageCommand('G'); }
void TForm6::SpeedButton4Click() { arrowCommand('w'); }
void TForm6::SpeedButton5Click() { arrowCommand('f'); }
void TForm6::SpeedButton6Click() { arrowCommand('F'); }
void TForm6::SpeedButton7Click() { arrowCommand('W'); }

void TForm6::SpeedButton8Click() {
  TForm2* menu = app_.Form2;
  Session* link = &app_.session();
  if (menu->DeviceState >= 2) {
    // The program ends, with the instrument taken out of its test first.
    link->Timer1->stop();
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton8}) b->setEnabled(false);
    setArrowsVisible(false);
    sequence_.add(gapBeforeCommandMs, [link] { link->leaveTestAndEnd(); });
    return;
  }
  link->Timer1->stop();
  sequence_.add(gapBeforeCommandMs, [this, menu, link] {
    link->sendExpectingReply(DeviceCommand::LeaveTest, ReplyKind::ParameterEcho, [this, menu] {
      // No echo came: back to the parameter form of the running test.
      if (TParameterForm* f = app_.parameterForm(modeLetter(testModeFromText(menu->TestMode)))) {
        f->setCaption(parameterSetCaption());
        f->show();
      }
      else
        menu->show();
      Close();
    });
  });
}

void TForm6::onTestLeft(bool answered) {
  if (!answered) app_.ShowMessage(QStringLiteral("仪器没有应答,未能退出试验,请在仪器上退出试验！"));
  app_.session().Comm1->stopComm();
  app_.Terminate();
}

void TForm6::onHighVoltageOn() {
  setLamps(LampPattern::On);
  app_.session().Timer1->start();
  SpeedButton8->setEnabled(false);
  if (testModeFromText(app_.Form2->TestMode) == plorn::TestMode::Manual) setArrowsVisible(true);
}

void TForm6::onHighVoltageOff() {
  setLamps(LampPattern::Off);
  setArrowsVisible(false);
  SpeedButton8->setEnabled(true);
  app_.session().Timer1->start();
}

void TForm6::onThreeQuarterU() {
  setLamps(LampPattern::Low);
  setArrowsVisible(false);
  SpeedButton8->setEnabled(false);
  app_.session().Timer1->start();
}

void TForm6::onStatus(const StatusFrame& s) {
  TForm2* m = app_.Form2;
  const plorn::TestMode mode = testModeFromText(m->TestMode);
  // 1. The current group: one field, or two side by side.
  setSecondCurrentShown(s.withTime);
  // 2. The voltage.
  Edit1->setText(tenthsText(s.voltage));
  // The state's row is looked up first, so that a state that takes the
  // measured voltage as the set voltage already shows 100 % in its frame.
  std::optional<StateRow> row;
  if (s.protection == 0) row = stateRow(mode, s.state);
  if (row && row->takesMeasuredVoltage) m->SetVoltage = s.voltage;
  // 3. The progress.
  const Progress pr =
      computeProgress(mode, s.state, s.voltage, s.totalCurrent, m->SetVoltage, m->CurrentLimit);
  ProgressBar1->setValue(pr.position);
  Label4->setText(pr.label);
  // 4. The values.
  if (!s.withTime) {
    if (s.displayMode == 0 || s.displayMode == 1) {
      Edit2->setText(unsignedText(s.totalCurrent));
      Edit3->setText(s.displayMode == 0 ? signedText(s.objectCurrent) : unsignedText(s.objectCurrent));
    }
  } else {
    Edit2->setText(unsignedText(s.totalCurrent));
    Edit3->setText(signedText(s.objectCurrent));
  }
  Edit4->setText(unsignedText(s.time));
  if (s.withTime) {
    if (s.secondCurrent > 32767) {
      Edit5->setText(signedText(s.secondCurrent));
    } else if (s.secondCurrent == kNoSecondCurrent) {
      setSecondCurrentShown(false);
    } else {
      Edit5->setText(unsignedText(s.secondCurrent));
      setSecondCurrentShown(true);
    }
  }
  // 5. The state.
  if (s.protection == 0) {
    m->DeviceState = 1;
    if (SpeedButton8->text() == QStringLiteral("退出")) SpeedButton8->setText(QStringLiteral("返回"));
    if (row) {
      setState(row->text);
      setLamps(row->lamps);
    }
  } else if (s.protection >= 1 && s.protection <= 4) {
    // 6. A protection trip.
    setState(protectionText(s.protection));
    setLamps(LampPattern::Off);
    setArrowsVisible(false);
    SpeedButton8->setEnabled(true);
    SpeedButton8->setText(QStringLiteral("退出"));
    m->DeviceState = s.protection + 1;
  }
}

}  // namespace plorn
