/*
 * Runs a modal window that starts a calibration and follows it to its end. A press of the button
 * starts the calibration object and two timers: a fast one steps a four-frame meter picture, a
 * slow one polls the calibration and shows its voltages. The poll result alone decides when a run
 * ends, which brings the button back for another try. Leaving the window, by whatever way, stops
 * both timers and abandons the calibration once.
 */
#include "frm_voltage_check.h"

#include "frm_main.h"
#include "main_dialogs.h"
#include "translate.h"

#include "platform/c_format.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brevik {
namespace {

// Frame k (0..3) of the busy picture: a meter whose needle swings.
QPixmap MeterFrame(int k) {
  // The index k goes unchecked into a four-element table, so callers must keep it within 0..3.
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(QColor(250, 246, 220));
  p.drawEllipse(QRectF(2, 2, 28, 28));
  p.setPen(QPen(QColor(120, 120, 120), 1));
  for (int i = 0; i <= 4; ++i) {
    // Five scale marks fan around the pivot (16, 18) at 200, 145, 90, 35 and -20 degrees. The sine
    // is subtracted because the painter's y axis points down.
    const double a = (200.0 - 55.0 * i) * M_PI / 180.0;
    p.drawLine(QPointF(16 + 10 * std::cos(a), 18 - 10 * std::sin(a)),
               QPointF(16 + 13 * std::cos(a), 18 - 13 * std::sin(a)));
  }
  // Falling angles move the needle from left to right: k = 0 at 160 degrees ends near (5.7, 14.2),
  // k = 3 at 40 degrees near (24.4, 10.9).
  const double angles[4] = {160, 120, 80, 40};
  const double a = angles[k] * M_PI / 180.0;
  p.setPen(QPen(QColor(200, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 18), QPointF(16 + 11 * std::cos(a), 18 - 11 * std::sin(a)));
  p.setBrush(QColor(60, 60, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(16, 18), 2, 2);
  p.setPen(QColor(60, 60, 60));
  QFont f = p.font();
  f.setPixelSize(7);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRectF(0, 20, 32, 9), Qt::AlignCenter, QStringLiteral("V"));
  return pm;
}

}  // namespace

TFrmVoltageCheck::TFrmVoltageCheck(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmVoltageCheck"));
  auto* top = new QHBoxLayout(this);
  auto* grid = new QGridLayout();
  lblSetVoltage = new QLabel(QString::fromUtf8("设置电压(V)："), this);
  lblSetVoltage->setObjectName(QStringLiteral("lblSetVoltage"));
  EdtSetVoltage = new QLineEdit(this);
  EdtSetVoltage->setObjectName(QStringLiteral("EdtSetVoltage"));
  lblSampleVoltage = new QLabel(QString::fromUtf8("回检电压(V)："), this);
  lblSampleVoltage->setObjectName(QStringLiteral("lblSampleVoltage"));
  EdtSampleVoltage = new QLineEdit(this);
  EdtSampleVoltage->setObjectName(QStringLiteral("EdtSampleVoltage"));
  for (QLineEdit* e : {EdtSetVoltage, EdtSampleVoltage}) {
    e->setReadOnly(true);
    e->setFixedWidth(90);
    e->setAlignment(Qt::AlignRight);
  }
  grid->addWidget(lblSetVoltage, 0, 0);
  grid->addWidget(EdtSetVoltage, 0, 1);
  grid->addWidget(lblSampleVoltage, 1, 0);
  grid->addWidget(EdtSampleVoltage, 1, 1);
  top->addLayout(grid);
  auto* side = new QVBoxLayout();
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(32, 32);
  Image1->setVisible(false);
  BtnOk = new QPushButton(QString::fromUtf8("校准"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  side->addWidget(Image1, 0, Qt::AlignHCenter);
  side->addStretch(1);
  side->addWidget(BtnOk);
  top->addSpacing(12);
  top->addLayout(side);
  for (int k = 0; k < 4; ++k) ImageList1[static_cast<size_t>(k)] = MeterFrame(k);
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  Timer2 = new QTimer(this);
  Timer2->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TFrmVoltageCheck::Timer1Timer);
  connect(Timer2, &QTimer::timeout, this, &TFrmVoltageCheck::Timer2Timer);
  connect(BtnOk, &QPushButton::clicked, this, &TFrmVoltageCheck::BtnOkClick);
  // Needs the widgets above to exist, and runs before the height is fixed so that the size hint is
  // taken from the translated texts.
  FormCreate();
  setMinimumWidth(360);
  setFixedHeight(sizeHint().height());
}

TFrmVoltageCheck::~TFrmVoltageCheck() {
  FormClose();
}

void TFrmVoltageCheck::FormCreate() {
  FFrame = 1;
  EdtSetVoltage->clear();
  EdtSampleVoltage->clear();
  TranslateForm(gbChinese, this);
  // "BtnOk" is another dialog's button in the translation files.
  BtnOk->setText(LangText("校准", "Calibrate"));
  setWindowTitle(LangText("电压校准", "voltage verify"));
}

// A failed start leaves the button enabled and the timers stopped, so the user can simply press
// again. After a good start the button stays disabled until Ended, which keeps a second start out
// of a running calibration.
void TFrmVoltageCheck::BtnOkClick() {
  if (!calibration_.Start()) {
    platform::messageBox(this, LangText("校验电压失败！", "Failed to voltage verify!"), ProductTitle(),
                         platform::MsgIcon::Error);
    return;
  }
  setWindowTitle(LangText("电压校准--正在校准，请稍候...", "voltage verify--Calibrating..."));
  BtnOk->setEnabled(false);
  Image1->setVisible(true);
  // Called directly so that a picture is there at once, not only after the first 100 ms tick.
  Timer1Timer();
  Timer1->start();
  // The poll starts with the calibration, so an old reply cannot end it.
  Timer2->start();
}

void TFrmVoltageCheck::Timer1Timer() {
  // FFrame cycles 1, 2, 3, 4, 1, while the array counts from 0: FFrame 4 becomes 4 % 4 + 1 = 1 and
  // shows element 0.
  FFrame = FFrame % 4 + 1;
  Image1->setPixmap(ImageList1[static_cast<size_t>(std::clamp(FFrame - 1, 0, 3))]);
}

// Only Progress and Waiting reach the restart at the bottom, so the next poll comes a full
// interval after this one finished. Finished and Failed return early and leave the timer stopped.
void TFrmVoltageCheck::Timer2Timer() {
  Timer2->stop();  // stopped while it runs
  switch (calibration_.Poll()) {
    case TCalibration::Step::Finished:
      Ended(true);
      return;
    case TCalibration::Step::Failed:
      Ended(false);
      return;
    case TCalibration::Step::Progress:
      EdtSetVoltage->setText(platform::cformat("%d", calibration_.setVoltage()));
      EdtSampleVoltage->setText(platform::cformat("%d", calibration_.sampleVoltage()));
      break;
    case TCalibration::Step::Waiting:
      break;
  }
  Timer2->start();
}

// Leaves Timer2 alone, since its handler has already stopped it. The voltage boxes keep their last
// values.
void TFrmVoltageCheck::Ended(bool finished) {
  Timer1->stop();
  BtnOk->setEnabled(true);
  Image1->setVisible(false);
  setWindowTitle(finished ? LangText("电压校准--电压校准完毕！", "voltage verify--Finished!")
                          : LangText("电压校准--电压校准失败！", "voltage verify--Failed to calibration!"));
}

// Reached from both done and the destructor; closed_ makes the second call do nothing.
void TFrmVoltageCheck::FormClose() {
  if (closed_) return;
  closed_ = true;
  Timer1->stop();
  Timer2->stop();
  calibration_.Abandon();
}

// Accepting, rejecting and closing a QDialog all pass through here, so polling has ended before
// the dialog does.
void TFrmVoltageCheck::done(int r) {
  FormClose();
  QDialog::done(r);
}

void RunVoltageCheckDialog(TFrmMain& main) {
  TFrmVoltageCheck frm(&main);
  frm.exec();
}

}  // namespace brevik
