#include "frm_test.h"

#include "main_state.h"
#include "pictures.h"
#include "translate.h"

#include "frm_process.h"

#include "link/instrument_link.h"
#include "platform/c_format.h"
#include "platform/message_box.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace brevik {

int TFrmTest::rampTicksMax = 60;    // one minute of 1 s ticks
int TFrmTest::stepTicksMax = 60;    // 30 s of 500 ms ticks beyond the step interval
// Opens the parameter dialog on a page. While it is null, a double-click on a parameter box only
// refreshes the display and sends the record again.
void (*TFrmTest::showParamPage)(QWidget*, int) = nullptr;

namespace {

// Index i means the same channel here, in the lamps and in iTimeDisplay; ContactBit counts from 1,
// so it gets i + 1.
const char* const kChannelNames[12] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1", "C2", "C3", "C4"};
const char* const kLampNames[12] = {"hhA1", "hhA2", "hhA3", "hhA4", "hhB1", "hhB2",
                                    "hhB3", "hhB4", "hhC1", "hhc2", "hhc3", "hhc4"};
// Indexed by iOperateMode: 0 is close, 1 is open, and 2 to 5 are the combined sequences.
const char* const kOperationZh[6] = {"合闸", "分闸", "合分", "分合", "分合分", "合分合"};
const char* const kOperationEn[6] = {"C", "O", "C-O", "O-C", "O-C-O", "C-O-C"};
constexpr int kLampSize = 18;

void errorBox(QWidget* parent, const char* zh, const char* en) {
  platform::messageBox(parent, LangText(zh, en), ProductTitle(), platform::MsgIcon::Error);
}

// The caller owns the end of the progress window: each path after this call must hand it to
// CloseProgress, or it stays on the screen.
TFrmProcess* openBusy(QWidget* parent, const char* zh, const char* en) {
  auto* b = new TFrmProcess(parent);
  b->SetTip(LangText(zh, en));
  b->SetCountRange(1, 2);
  b->SetProcessRange(1, 12000);
  b->show();
  return b;
}

QString volts(int v) { return platform::cformat("%d V", v); }
// A byte past the end of a reply reads as 0, so short replies can be examined without a length
// check first.
uint8_t at(const QByteArray& a, int i) { return i < a.size() ? static_cast<uint8_t>(a[i]) : 0; }

bool minTrip() { return gTestRecord.iTestMode == 1; }

// The highest voltage a step can carry: one byte, and not beyond the end voltage.
int stepCeiling() { return std::min(255, static_cast<int>(gTestRecord.iM1StopVoltage)); }

}  // namespace

TFrmTest::TFrmTest(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmTest"));
  // FormCreate writes into the labels and lamps, so the controls have to be built first.
  CreateControls();
  FormCreate();
}

TFrmTest::~TFrmTest() = default;

void TFrmTest::CreateControls() {
  setFixedWidth(248);
  auto* top = new QVBoxLayout(this);
  GBState = new QGroupBox(QString::fromUtf8("开关状态"), this);
  GBState->setObjectName(QStringLiteral("GBState"));
  auto* grid = new QGridLayout(GBState);
  for (int i = 0; i < 12; ++i) {
    hh[static_cast<size_t>(i)] = new QLabel(GBState);
    hh[static_cast<size_t>(i)]->setObjectName(QLatin1String(kLampNames[i]));
    lbl[static_cast<size_t>(i)] = new QLabel(GBState);
    lbl[static_cast<size_t>(i)]->setObjectName(QStringLiteral("lbl") + QLatin1String(kChannelNames[i]));
    // Four channels to a row, each lamp directly above its label. Channel B2 is i = 5, so row 1
    // and column 1: its lamp sits in grid row 2 and its label in grid row 3.
    const int row = i / 4, col = i % 4;
    grid->addWidget(hh[static_cast<size_t>(i)], row * 2, col, Qt::AlignCenter);
    grid->addWidget(lbl[static_cast<size_t>(i)], row * 2 + 1, col, Qt::AlignCenter);
  }
  top->addWidget(GBState);

  GBSensor = new QGroupBox(QString::fromUtf8("传感器状态"), this);
  GBSensor->setObjectName(QStringLiteral("GBSensor"));
  GBSensor->setFixedHeight(110);
  // The twelve pictures lie on top of each other at the same place; ShowSensorStatus picks the one
  // to be seen.
  for (int k = 0; k < 12; ++k) {
    auto* img = new QLabel(GBSensor);
    img->setObjectName(QStringLiteral("ImgSensor%1").arg(k));
    img->setPixmap(SensorPicture(k, 120, 80));
    img->setGeometry(55, 20, 120, 80);
    ImgSensor[static_cast<size_t>(k)] = img;
  }
  lblSenorTip = new QLabel(QString::fromUtf8("加速度传感器"), GBSensor);
  lblSenorTip->setObjectName(QStringLiteral("lblSenorTip"));
  lblSenorTip->setGeometry(55, 45, 140, 24);
  top->addWidget(GBSensor);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* p2 = new QHBoxLayout(Panel2);
  BtnRefresh = new QPushButton(QString::fromUtf8("状态刷新"), Panel2);
  BtnRefresh->setObjectName(QStringLiteral("BtnRefresh"));
  p2->addWidget(BtnRefresh);
  top->addWidget(Panel2);

  GBParaDisplay = new QGroupBox(QString::fromUtf8("当前主要设置参数"), this);
  GBParaDisplay->setObjectName(QStringLiteral("GBParaDisplay"));
  auto* form = new QGridLayout(GBParaDisplay);
  auto row = [&](int r, QLabel*& label, const char* labelName, QLineEdit*& box, const char* boxName) {
    label = new QLabel(GBParaDisplay);
    label->setObjectName(QLatin1String(labelName));
    box = new QLineEdit(GBParaDisplay);
    box->setObjectName(QLatin1String(boxName));
    box->setReadOnly(true);
    // The boxes are read-only, but a double-click on one opens its parameter page; eventFilter
    // catches it here.
    box->installEventFilter(this);
    form->addWidget(label, r, 0);
    form->addWidget(box, r, 1);
  };
  row(0, lblTestMode, "lblTestMode", EdtTestMode, "EdtTestMode");
  row(1, lblActMode, "lblActMode", EdtM1AutoMode, "EdtM1AutoMode");
  row(2, lblVoltageOffset, "lblVoltageOffset", EdtVoltageOffset, "EdtVoltageOffset");
  row(3, lblTimeOffset, "lblTimeOffset", EdtM1TimeOffset, "EdtM1TimeOffset");
  row(4, lblCloseOpenCtrl, "lblCloseOpenCtrl", EdtCloseOpenCtrl, "EdtCloseOpenCtrl");
  row(5, lblPower, "lblPower", EdtSourceCtrl, "EdtSourceCtrl");
  lblTestMode->setText(QString::fromUtf8("测量模式："));
  lblPower->setText(QString::fromUtf8("电源控制："));
  auto* power = new QHBoxLayout();
  BtnStart = new QPushButton(QString::fromUtf8("开启"), GBParaDisplay);
  BtnStart->setObjectName(QStringLiteral("BtnStart"));
  // Two lamps for one state: Image1 is the dark one and Image2 the lit one. At most one should be
  // visible, and both are hidden when the source is not internal.
  Image1 = new QLabel(GBParaDisplay);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(PowerLampPicture(false));
  Image2 = new QLabel(GBParaDisplay);
  Image2->setObjectName(QStringLiteral("Image2"));
  Image2->setPixmap(PowerLampPicture(true));
  power->addWidget(BtnStart);
  power->addWidget(Image1);
  power->addWidget(Image2);
  form->addLayout(power, 6, 0, 1, 2);
  GPVolatage = new QProgressBar(GBParaDisplay);
  GPVolatage->setObjectName(QStringLiteral("GPVolatage"));
  GPVolatage->hide();
  lblTip = new QLabel(GBParaDisplay);
  lblTip->setObjectName(QStringLiteral("lblTip"));
  lblTip->setWordWrap(true);
  lblTip->hide();
  form->addWidget(GPVolatage, 7, 0, 1, 2);
  form->addWidget(lblTip, 8, 0, 1, 2);
  top->addWidget(GBParaDisplay);

  auto* buttons = new QHBoxLayout();
  BtnTest = new QPushButton(QString::fromUtf8("测试"), this);
  BtnTest->setObjectName(QStringLiteral("BtnTest"));
  BtnCancel = new QPushButton(QString::fromUtf8("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  buttons->addWidget(BtnTest);
  buttons->addWidget(BtnCancel);
  top->addLayout(buttons);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(500);
  // Single-shot, like the other two working timers: a handler that wants another tick starts the
  // timer again itself. A message box opened in a handler therefore cannot be overrun by further
  // ticks of the same timer.
  Timer1->setSingleShot(true);
  TimerFH = new QTimer(this);
  TimerFH->setObjectName(QStringLiteral("TimerFH"));
  TimerFH->setInterval(500);
  TimerFH->setSingleShot(true);
  TimerVolatage = new QTimer(this);
  TimerVolatage->setObjectName(QStringLiteral("TimerVolatage"));
  TimerVolatage->setInterval(1000);
  TimerVolatage->setSingleShot(true);
  Timer2 = new QTimer(this);  // does nothing
  Timer2->setObjectName(QStringLiteral("Timer2"));

  connect(BtnTest, &QPushButton::clicked, this, &TFrmTest::BtnTestClick);
  connect(BtnStart, &QPushButton::clicked, this, &TFrmTest::BtnStartClick);
  connect(BtnRefresh, &QPushButton::clicked, this, &TFrmTest::BtnRefreshClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Timer1, &QTimer::timeout, this, &TFrmTest::Timer1Timer);
  connect(TimerFH, &QTimer::timeout, this, &TFrmTest::TimerFHTimer);
  connect(TimerVolatage, &QTimer::timeout, this, &TFrmTest::TimerVolatageTimer);
}

void TFrmTest::FormCreate() {
  for (int i = 0; i < 12; ++i) {
    lbl[static_cast<size_t>(i)]->setText(QLatin1String(kChannelNames[i]));
    hh[static_cast<size_t>(i)]->setPixmap(LampPicture(kLampSize, Qt::red, false));
    // The state is kept as a property beside the picture, so it can be read without comparing
    // pixmaps.
    hh[static_cast<size_t>(i)]->setProperty("state", LampDark);
  }
  ArrangeForMode();
  // The first minimum-trip step goes out at the start voltage; later steps raise this value.
  FStepVoltage = gTestRecord.iM1StartVoltage;
  // Remembered so that ParamDblClick can tell whether the operation was changed and the climb has
  // to begin again.
  FOperateModeAtOpen = gTestRecord.iOperateMode;
  FBusy = false;
  TranslateForm(gbChinese, this);
  setWindowTitle(LangText("测试", "Test"));
}

void TFrmTest::ArrangeForMode() {
  const bool sensor = gTestRecord.iTestMode == 3 || gTestRecord.iTestMode == 4;
  GBSensor->setVisible(sensor);
  // The window's own heights, or what its controls need when the desktop's
  // fonts take more room, so none of them (the power lamp last) is cut.
  layout()->activate();
  setFixedHeight(std::max(sensor ? 594 : 524, layout()->minimumSize().height()));
}

bool TFrmTest::OnText(const QString& text, const char* zh, const char* en) const {
  // Both languages are accepted, so a caption is recognised whichever of the two it was written
  // in.
  return text == QString::fromUtf8(zh) || text == QString::fromUtf8(en);
}

// --------------------------------------------------------------- display

int TFrmTest::ShowContactStates(uint8_t high, uint8_t low) {
  // Returns how many displayed channels are closed. A channel switched off in iTimeDisplay gets a
  // dark lamp and is not counted, even if its contact bit is set, so the verdict of a minimum-trip
  // step rests on displayed channels only.
  int closed = 0;
  for (int i = 0; i < 12; ++i) {
    QLabel* lamp = hh[static_cast<size_t>(i)];
    const bool on = gTestRecord.iTimeDisplay[i] == 1;
    const bool isClosed = on && ContactBit(high, low, i + 1) == 1;
    lamp->setPixmap(LampPicture(kLampSize, isClosed ? QColor(Qt::red) : QColor(192, 192, 192), on));
    lamp->setProperty("state", !on ? LampDark : isClosed ? LampClosed : LampOpen);
    lbl[static_cast<size_t>(i)]->setEnabled(on);
    if (isClosed) ++closed;
  }
  // Kept for ShowParams and TimerFHTimer, which compare it with the chosen operation.
  FContactsClosed = closed > 0;
  return closed;
}

void TFrmTest::ShowSensorStatus(uint8_t code) {
  // With this setting a text stands in for the pictures and the code is ignored.
  if (gTestRecord.iResSetUp == 2) {
    for (QLabel* img : ImgSensor) img->hide();
    lblSenorTip->show();
    return;
  }
  lblSenorTip->hide();
  // A code above 11 matches no picture and leaves the place empty.
  for (int k = 0; k < 12; ++k) ImgSensor[static_cast<size_t>(k)]->setVisible(k == code);
}

QString TFrmTest::OperationName() const {
  const int op = gTestRecord.iOperateMode;
  // Guards the tables, which have six entries; a larger value gives an empty text.
  if (op > 5) return QString();
  return LangText(kOperationZh[op], kOperationEn[op]);
}

void TFrmTest::ShowPowerOff() {
  Image1->show();
  Image2->hide();
  // With the power off no test can be started. Callers for which this does not hold, such as
  // ShowParams with InterPowerMode 1, enable the button again afterwards.
  BtnTest->setEnabled(false);
  BtnStart->setText(LangText("开启", "ON"));
  gbPowerOn = false;
}

void TFrmTest::ShowPowerOn() {
  Image1->hide();
  Image2->show();
  BtnTest->setEnabled(true);
  // The caption names what the next click will do, not the present state; BtnStartClick relies on
  // that.
  BtnStart->setText(LangText("关闭", "OFF"));
  gbPowerOn = true;
}

void TFrmTest::ShowParams() {
  const TDataTableType& r = gTestRecord;
  // The same six rows serve both kinds of test, so their labels are rewritten along with the
  // values each time.
  if (minTrip()) {
    EdtTestMode->setText(LangText("低电压动作", "Min.trip"));
    lblActMode->setText(LangText("起始电压：", "start vol"));
    EdtM1AutoMode->setText(volts(r.iM1StartVoltage));
    lblVoltageOffset->setText(LangText("终止电压：", "end vol"));
    EdtVoltageOffset->setText(volts(r.iM1StopVoltage));
    lblTimeOffset->setText(LangText("升压幅度：", "pulse step"));
    EdtM1TimeOffset->setText(volts(r.iM1VoltageOffset));
    lblCloseOpenCtrl->setText(LangText("间隔时间：", "pulse interval"));
    EdtCloseOpenCtrl->setText(platform::cformat("%d S", r.iM1TimeOffset));
    EdtSourceCtrl->setText(volts(FStepVoltage));
  } else {
    EdtTestMode->setText(r.iTestMode == 2 ? LangText("时间", "time") : LangText("时间--速度", "time-motion"));
    lblActMode->setText(LangText("测量时间：", "timelength"));
    // iM3TestTime counts tenths of a second: 15 is shown as "1.5 S".
    EdtM1AutoMode->setText(platform::cformat("%.1f S", r.iM3TestTime / 10.0));
    lblVoltageOffset->setText(LangText("最大速度：", "maxspeed"));
    EdtVoltageOffset->setText(QStringLiteral("10 ms"));
    lblTimeOffset->setText(LangText("断口数：", "channels"));
    const char* breaksZh = r.iDuanKouShu == 3 ? "12个" : r.iDuanKouShu == 2 ? "6个" : "3个";
    const char* breaksEn = r.iDuanKouShu == 3 ? "12" : r.iDuanKouShu == 2 ? "6" : "3";
    EdtM1TimeOffset->setText(LangText(breaksZh, breaksEn));
    lblCloseOpenCtrl->setText(LangText("合分操作：", "Sequence"));
    EdtCloseOpenCtrl->setText(OperationName());
    // Only the low four bits select the source; the upper bits are masked off here and in the
    // other tests of iSourceMode.
    switch (r.iSourceMode & 0x0F) {
      case 1:
        if (r.InterPowerMode == 1)
          EdtSourceCtrl->setText(LangText("内电源", "internal power"));
        else
          EdtSourceCtrl->setText(gbChinese ? QString::fromUtf8("内电源%1 V").arg(r.iSetVoltage)
                                           : QStringLiteral("internal power%1 V").arg(r.iSetVoltage));
        break;
      case 2: EdtSourceCtrl->setText(LangText("外电源", "external power")); break;
      default: EdtSourceCtrl->setText(LangText("外同步", "external trigger")); break;
    }
  }
  // Only the internal source has a power switch. Its display is rebuilt from gbPowerOn, while for
  // other sources the lamps and the button vanish and testing is allowed at once.
  if ((r.iSourceMode & 0x0F) == 1) {
    if (gbPowerOn)
      ShowPowerOn();
    else
      ShowPowerOff();
    BtnStart->setVisible(true);
  } else {
    Image1->hide();
    Image2->hide();
    BtnStart->hide();
    BtnTest->setEnabled(true);
  }
  BtnStart->setEnabled(r.InterPowerMode == 0);
  // Has to follow the block above, since ShowPowerOff may just have disabled the test button.
  if (r.InterPowerMode == 1) BtnTest->setEnabled(true);
  if (!minTrip()) {
    const bool close = r.iOperateMode == 0, open = r.iOperateMode == 1;
    // The breaker is already where the chosen operation would bring it, for example closed with
    // "close" chosen. The question about the opposite operation is left to TimerFH, half a second
    // later.
    if ((FContactsClosed && close) || (!FContactsClosed && open)) TimerFH->start();
  }
}

void TFrmTest::TimerFHTimer() {
  // The conditions are tested again because the record or the contact states may have changed
  // since the timer was started.
  if (minTrip()) return;
  bool yes = false;
  if (FContactsClosed && gTestRecord.iOperateMode == 0) {
    yes = platform::messageBox(this, LangText("是否做分闸操作！", "Is do O Operating?"), ProductTitle(),
                               platform::MsgIcon::Information, platform::MbYes | platform::MbNo) == platform::MbYes;
    // Answering yes turns the operation round, so closed contacts with mode 0 become mode 1. The
    // changed record is then sent at the end, because the instrument still has the old one.
    if (yes) gTestRecord.iOperateMode = 1;
  } else if (!FContactsClosed && gTestRecord.iOperateMode == 1) {
    yes = platform::messageBox(this, LangText("是否做合闸操作！", "Is do C operating?"), ProductTitle(),
                               platform::MsgIcon::Information, platform::MbYes | platform::MbNo) == platform::MbYes;
    if (yes) gTestRecord.iOperateMode = 0;
  }
  EdtCloseOpenCtrl->setText(OperationName());
  EdtCloseOpenCtrl->show();
  lblCloseOpenCtrl->show();
  if (yes) SendParams();
}

// -------------------------------------------------------------- commands

bool TFrmTest::ReadStatus() {
  // Reads the contacts first and then, in modes 3 and 4, the sensor, under one progress window. It
  // stops at the first failure, so contact lamps already updated stay so even when the sensor
  // cannot be read.
  TFrmProcess* busy = openBusy(this, "正在读取当前断口状态，请稍候...", "Geting channels status...");
  uint8_t high = 0, low = 0;
  bool ok = ReadChannelStatus(busy, &high, &low);
  if (!ok) {
    errorBox(this, "读取当前断口状态失败！", "Failed to get channels status!");
    CloseProgress(busy);
    return false;
  }
  ShowContactStates(high, low);
  if (gTestRecord.iTestMode == 3 || gTestRecord.iTestMode == 4) {
    busy->SetTip(LangText("正在读取传感器状态，请稍候...", "Geting sensor status..."));
    uint8_t code = 0;
    if (gbCommMode) {
      QByteArray reply;
      // UsbCommand reports success as 0, whereas SendSerialCommand returns true; the comparison
      // brings both to the same sense.
      ok = UsbCommand(ShortFrame(cmdSensorStatus), &reply, busy) == 0;
      code = at(reply, 2);
    } else {
      ok = SendSerialCommand(busy, ShortFrame(cmdSensorStatus));
      // The serial answer is taken only in the form F8 01 code AA 55, five bytes long; otherwise
      // code keeps its 0.
      if (ok && gStatusBuf.size() == 5 && at(gStatusBuf, 0) == 0xF8 && at(gStatusBuf, 1) == 1 &&
          at(gStatusBuf, 3) == 0xAA && at(gStatusBuf, 4) == 0x55)
        code = at(gStatusBuf, 2);
    }
    if (!ok) {
      errorBox(this, "读取传感器状态失败！", "Failed to get sensor status!");
      CloseProgress(busy);
      return false;
    }
    ShowSensorStatus(code);
  }
  CloseProgress(busy);
  return true;
}

void TFrmTest::BtnRefreshClick() {
  FBusy = true;
  ReadStatus();
  FBusy = false;
}

bool TFrmTest::SendParams() {
  FBusy = true;
  TFrmProcess* busy = openBusy(this, "正在发送参数，请稍候...", "Sending params...");
  // The whole record goes out as one frame, even when a single parameter was changed.
  const QByteArray frame = ParamFrame(gTestRecord);
  const bool ok = gbCommMode ? UsbCommand(frame, nullptr, busy) == 0 : SendSerialCommand(busy, frame);
  if (!ok) errorBox(this, "发送参数失败！", "Failed to send params!");
  CloseProgress(busy);
  FBusy = false;
  return ok;
}

bool TFrmTest::SetPower(bool on) {
  TFrmProcess* busy = on ? openBusy(this, "正在开启电源，请稍候...", "Opening power...")
                         : openBusy(this, "正在关闭电源，请稍候...", "Closing power...");
  // Switching off in a minimum-trip test sends the start voltage; all other cases send
  // iSetVoltage.
  const int v = minTrip() && !on ? gTestRecord.iM1StartVoltage : gTestRecord.iSetVoltage;
  const QByteArray frame = PowerFrame(on, v);
  const bool ok = gbCommMode ? UsbCommand(frame, nullptr, busy) == 0 : SendSerialCommand(busy, frame);
  if (!ok) {
    if (on)
      errorBox(this, "正在开启电源失败！", "Failed to open power!");
    else
      errorBox(this, "正在关闭电源失败！", "Failed to close power!");
    // The lamps, captions and gbPowerOn are left alone on failure, so they keep showing the last
    // state that was confirmed.
    CloseProgress(busy);
    return false;
  }
  CloseProgress(busy);
  if (on)
    ShowPowerOn();
  else
    ShowPowerOff();
  return true;
}

// ------------------------------------------------------------- handlers

void TFrmTest::BtnStartClick() {
  const bool switchOn = OnText(BtnStart->text(), "开启", "ON");
  // An ordinary test switches the power with one command and its answer. Only switching on for a
  // minimum-trip test goes through the ramp below, which TimerVolatage follows.
  if (!minTrip()) {
    SetPower(switchOn);
    return;
  }
  if (gbCommMode) {
    errorBox(this, "USB通讯方式暂且无低电压测试功能！", "Can not do Min. trip in USB mode!");
    return;
  }
  if (!switchOn) {
    SetPower(false);
    return;
  }
  // Timer1 and TimerVolatage both read gReplyBuf; a step still being polled would otherwise take
  // the ramp's answer for its own.
  Timer1->stop();
  FBusy = true;
  lblTip->hide();
  // Prepared before the frame is written, because the answer may come at any moment after that. A
  // failed write has to take the waiting back through gbWaiting.
  BeginReply(cmdPower);
  FStepVoltage = gTestRecord.iM1StartVoltage;
  EdtSourceCtrl->setText(volts(FStepVoltage));
  if (!WriteSerialFrame(PowerFrame(true, gTestRecord.iM1StartVoltage))) {
    gbWaiting = false;
    FBusy = false;
    errorBox(this, "开启电源失败！", "Failed to open power!");
    return;
  }
  GPVolatage->setRange(0, 220);
  GPVolatage->setValue(0);
  GPVolatage->show();
  rampTicks_ = 0;
  TimerVolatage->start();
  // Stays disabled until TimerVolatageTimer ends the ramp, so a second ramp cannot be started over
  // the first.
  BtnStart->setEnabled(false);
  FBusy = false;
}

void TFrmTest::TimerVolatageTimer() {
  ++rampTicks_;
  // Three bytes end the ramp. Until then a frame F9 01 v reports progress: v = 100 moves the bar
  // to 100, and v = 250 is held at the bar's maximum of 220.
  if (gReplyBuf.size() != 3) {
    if (gReplyBuf.size() == 5 && at(gReplyBuf, 0) == 0xF9 && at(gReplyBuf, 1) == 1)
      GPVolatage->setValue(std::min<int>(at(gReplyBuf, 2), GPVolatage->maximum()));
    // With rampTicksMax at 60, ticks 1 to 59 start the timer again and the 60th gives up, about a
    // minute after the command.
    if (rampTicks_ < rampTicksMax) {
      TimerVolatage->start();
      return;
    }
    gbWaiting = false;  // the ramp never finished: the power counts as off
  }
  GPVolatage->hide();
  BtnStart->setEnabled(true);
  // Only F9 AA 55 counts as success. Another three-byte answer and a timeout both end in the error
  // box with the power shown as off.
  if (gReplyBuf.size() == 3 && at(gReplyBuf, 0) == 0xF9 && at(gReplyBuf, 1) == 0xAA && at(gReplyBuf, 2) == 0x55) {
    ShowPowerOn();
  } else {
    errorBox(this, "开启电源失败！", "Failed to open power!");
    ShowPowerOff();
  }
  FBusy = false;
}

void TFrmTest::EndMinTrip(const char* zh, const char* en) {
  // The breaker did not operate up to the end voltage: the power goes off,
  // and no step is sent beyond it.
  BtnTest->setText(LangText("测试", "Test"));
  // Put back before the message box, so the next press begins a new climb from the bottom.
  FStepVoltage = gTestRecord.iM1StartVoltage;
  lblTip->setText(LangText(zh, en));
  lblTip->show();
  SetPower(false);
  platform::messageBox(this, LangText(zh, en), ProductTitle(), platform::MsgIcon::Information);
}

void TFrmTest::BtnTestClick() {
  if (!minTrip()) {
    // The ramp is of no concern to an ordinary test, and its handler could open an error box in
    // the middle of one.
    TimerVolatage->stop();
    FBusy = true;
    TFrmProcess* busy = openBusy(this, "正在测试，请稍候...", "Testing,please wait...");
    const QByteArray frame = StartTestFrame(0);
    // iM3TestTime in tenths of a second times 100 gives milliseconds, and 2000 are added on top: a
    // test of 15, or 1.5 s, passes 3500 to the USB call.
    const bool ok = gbCommMode ? UsbCommand(frame, nullptr, busy, gTestRecord.iM3TestTime * 100 + 2000) == 0
                               : SendSerialCommand(busy, frame);
    if (ok) {
      // The progress window is closed before accept(), which ends this dialog and tells the caller
      // that the test was started.
      CloseProgress(busy);
      accept();
      return;
    }
    FBusy = false;
    errorBox(this, "发送测试命令失败！", "Failed to send test command!");
    CloseProgress(busy);
    return;
  }
  if (gbCommMode) {
    errorBox(this, "USB通讯方式暂且无低电压测试功能！", "Can not do Min.trip in USB mode!");
    return;
  }
  // While a step is running the button reads "End", and a click asks the instrument to stop. If
  // that command fails, the caption and Timer1 stay as they are, so the step is still followed and
  // the user can try again.
  if (OnText(BtnTest->text(), "结束", "End")) {
    TFrmProcess* busy = openBusy(this, "正在结束测试，请稍候...", "Ending test,please wait...");
    if (SendSerialCommand(busy, SingleByteFrame(cmdEndTest))) {
      CloseProgress(busy);
      BtnTest->setText(LangText("测试", "Test"));
      Timer1->stop();
      FBusy = false;
    } else {
      FBusy = false;
      errorBox(this, "发送结束测试命令失败！", "Failed to send end command!");
      CloseProgress(busy);
    }
    return;
  }
  // With this option the caption does not change to "End", so the running timer is what shows that
  // a step is under way; further clicks are ignored until it is over.
  if (giDevPowerOption == 1 && Timer1->isActive()) return;
  // Tested before anything is sent. With an end voltage of 110 a step at 110 still goes out, while
  // 120 ends the climb.
  if (FStepVoltage > stepCeiling()) {
    EndMinTrip("已到终止电压，开关未动作！", "End voltage reached, the breaker did not operate!");
    return;
  }
  FBusy = true;
  // Renewed at each step, so a later change of operation is measured against the step last begun.
  FOperateModeAtOpen = gTestRecord.iOperateMode;
  lblTip->hide();
  BeginReply(cmdStartTest);
  if (!WriteSerialFrame(StartTestFrame(FStepVoltage))) {
    gbWaiting = false;
    FBusy = false;
    errorBox(this, "开始测试失败！", "Failed to start test!");
    return;
  }
  if (giDevPowerOption != 1) BtnTest->setText(LangText("结束", "End"));
  // Timer1Timer counts its waiting time from here, separately for each step.
  stepTicks_ = 0;
  Timer1->start();
}

void TFrmTest::Timer1Timer() {
  ++stepTicks_;
  // A copy, so that the tests below all see the same reply even if gReplyBuf changes in between.
  // Its length decides the case: three bytes FA AA 55 end the test, five report a voltage, and
  // seven or more carry the contact states and the voltage.
  const QByteArray r = gReplyBuf;
  const int start = gTestRecord.iM1StartVoltage;
  auto powerShownOff = [this] {
    BtnStart->setText(LangText("开启", "ON"));
    Image1->show();
    Image2->hide();
    // The test button stays usable where it does not depend on the power switch: with a source
    // other than internal, or with InterPowerMode 1.
    BtnTest->setEnabled((gTestRecord.iSourceMode & 0x0F) != 1 || gTestRecord.InterPowerMode == 1);
    gbPowerOn = false;
  };
  if (r.size() == 3 && at(r, 0) == 0xFA && at(r, 1) == 0xAA && at(r, 2) == 0x55) {
    BtnTest->setText(LangText("测试", "Test"));
    FStepVoltage = start;
    powerShownOff();
    FBusy = false;
    return;
  }
  if (r.size() == 5) {
    // An interim report: the voltage is displayed and polling goes on, since the contact states
    // have yet to come.
    FStepVoltage = at(r, 2);
    giMinTripVoltage = at(r, 2);
    EdtSourceCtrl->setText(volts(FStepVoltage));
    FBusy = false;
    Timer1->start();
    return;
  }
  if (r.size() < 7) {
    // Ticks are half a second, so twice iM1TimeOffset covers that many seconds. With an interval
    // of 5 the bound is 60 + 10 = 70 ticks, or 35 s.
    const int bound = stepTicksMax + 2 * gTestRecord.iM1TimeOffset;
    if (gbWaiting && stepTicks_ < bound) {
      Timer1->start();
      return;
    }
    if (gbWaiting) {  // no verdict within the bound
      gbWaiting = false;
      errorBox(this, "低电压测试无应答！", "No reply to the min-trip step!");
    }
    // Also reached without a message when gbWaiting was already cleared elsewhere; the button then
    // simply goes back to "Test".
    BtnTest->setText(LangText("测试", "Test"));
    FBusy = false;
    return;
  }
  const int n = ShowContactStates(at(r, 2), at(r, 3));
  FStepVoltage = at(r, 4);
  giMinTripVoltage = at(r, 4);
  EdtSourceCtrl->setText(volts(FStepVoltage));
  // For an opening operation no displayed contact may still be closed. For the others at least as
  // many must be closed as belong to the number of breaks.
  const bool operated =
      gTestRecord.iOperateMode == 1 ? n == 0 : n >= ChannelsForBreaks(gTestRecord.iDuanKouShu);
  BtnTest->setText(LangText("测试", "Test"));
  if (operated) {
    // The voltage at which the breaker operated remains in giMinTripVoltage and in the box; only
    // the next climb is put back to the start.
    FStepVoltage = start;
    lblTip->setText(LangText("已完成低电压动作实验！", "Finish!"));
    lblTip->show();
    powerShownOff();
  } else {
    lblTip->setText(LangText("按测试继续，按取消退出！", "Press test continue,press cancel to exit!"));
    lblTip->show();
    // The next press sends the raised voltage: after 100 with a step of 10 it is 110. If that
    // passes the ceiling, the climb ends now rather than at the next press.
    FStepVoltage += gTestRecord.iM1VoltageOffset;
    if (FStepVoltage > stepCeiling()) {
      FBusy = false;
      EndMinTrip("已到终止电压，开关未动作！", "End voltage reached, the breaker did not operate!");
      return;
    }
  }
  FBusy = false;
}

// ----------------------------------------------------- parameter boxes

bool TFrmTest::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (watched == EdtTestMode) EdtTestModeDblClick();
    else if (watched == EdtM1AutoMode) EdtM1AutoModeDblClick();
    else if (watched == EdtVoltageOffset) EdtVoltageOffsetDblClick();
    else if (watched == EdtM1TimeOffset) EdtM1TimeOffsetDblClick();
    else if (watched == EdtCloseOpenCtrl) EdtCloseOpenCtrlDblClick();
    else if (watched == EdtSourceCtrl) EdtSourceCtrlDblClick();
    else return QDialog::eventFilter(watched, e);
    // The double-click is used up here, so the line edit does not also select a word with it.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TFrmTest::ParamDblClick(QLineEdit* box, int page) {
  if (showParamPage) showParamPage(this, page);
  // A changed operation makes the voltage reached so far meaningless. This comes before
  // ShowParams, which displays FStepVoltage in a minimum-trip test.
  if (gTestRecord.iOperateMode != FOperateModeAtOpen) FStepVoltage = gTestRecord.iM1StartVoltage;
  ShowParams();
  // Sent after each visit, even if the dialog was cancelled, since showParamPage returns no
  // result.
  SendParams();
  if (box == EdtTestMode) ArrangeForMode();
}

void TFrmTest::EdtTestModeDblClick() { ParamDblClick(EdtTestMode, 1); }
// In a minimum-trip test this box and the next three show its voltages and interval, so they open
// page 5. Otherwise they lead to the page holding the ordinary parameter. The page is chosen
// before the dialog can change the mode.
void TFrmTest::EdtM1AutoModeDblClick() { ParamDblClick(EdtM1AutoMode, minTrip() ? 5 : 1); }
void TFrmTest::EdtVoltageOffsetDblClick() { ParamDblClick(EdtVoltageOffset, minTrip() ? 5 : 2); }
void TFrmTest::EdtM1TimeOffsetDblClick() { ParamDblClick(EdtM1TimeOffset, minTrip() ? 5 : 2); }
void TFrmTest::EdtCloseOpenCtrlDblClick() { ParamDblClick(EdtCloseOpenCtrl, minTrip() ? 5 : 4); }
void TFrmTest::EdtSourceCtrlDblClick() { ParamDblClick(EdtSourceCtrl, 3); }

// ---------------------------------------------------------------- closing

void TFrmTest::done(int r) {
  // Makes the clean-up run once, even if done() is entered again. The timers stop first, so no
  // handler can open a box or start another poll while the window is closing.
  if (!closing_) {
    closing_ = true;
    Timer1->stop();
    TimerVolatage->stop();
    TimerFH->stop();
    // A minimum-trip step is still running on the instrument. The end command is written without
    // waiting for an answer, because nothing here will be polling for it any more.
    if (!gbCommMode && minTrip() && OnText(BtnTest->text(), "结束", "End")) {
      gbWaiting = false;
      WriteSerialFrame(SingleByteFrame(cmdEndTest));
    }
  }
  QDialog::done(r);
}

void TFrmTest::closeEvent(QCloseEvent* e) {
  QDialog::closeEvent(e);  // reject() and so done()
}

}  // namespace brevik
