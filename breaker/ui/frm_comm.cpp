#include "frm_comm.h"

#include "frm_main.h"
#include "main_dialogs.h"
#include "main_state.h"
#include "translate.h"

#include "link/instrument_link.h"
#include "platform/c_format.h"
#include "platform/message_box.h"
#include "records/helpers.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace brevik {
namespace {

// These are suggestions only, since the box is editable; the chosen speed is passed on as text.
const char* const kRates[] = {"300",   "600",   "1200",  "2400",  "4800",   "9600",  "19200",
                              "38400", "43000", "56000", "57600", "115200", "256000"};

}  // namespace

// Both pointers are borrowed, are dereferenced on OK, and must stay valid as long as the dialog
// does.
TFrmComm::TFrmComm(TLinkSwitchHost* host, bool* usbLinkOpen, QWidget* parent)
    : QDialog(parent), host_(host), usbLinkOpen_(usbLinkOpen) {
  setObjectName(QStringLiteral("FrmComm"));
  auto* top = new QVBoxLayout(this);
  auto* mode = new QHBoxLayout();
  rbCommMode1 = new QRadioButton(QStringLiteral("USB"), this);
  rbCommMode1->setObjectName(QStringLiteral("rbCommMode1"));
  rbCommMode2 = new QRadioButton(QString::fromUtf8("串口"), this);
  rbCommMode2->setObjectName(QStringLiteral("rbCommMode2"));
  mode->addWidget(rbCommMode1);
  mode->addSpacing(24);
  mode->addWidget(rbCommMode2);
  mode->addStretch(1);
  top->addLayout(mode);
  auto* grid = new QGridLayout();
  lblPort = new QLabel(QString::fromUtf8("串    口："), this);
  lblPort->setObjectName(QStringLiteral("lblPort"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  lblRate = new QLabel(QString::fromUtf8("波特率："), this);
  lblRate->setObjectName(QStringLiteral("lblRate"));
  cbrate = new QComboBox(this);
  cbrate->setObjectName(QStringLiteral("cbrate"));
  for (QComboBox* c : {ComboBox1, cbrate}) {
    c->setEditable(true);  // a port or a speed may be typed
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(160);
  }
  for (const char* r : kRates) cbrate->addItem(QLatin1String(r));
  grid->addWidget(lblPort, 0, 0);
  grid->addWidget(ComboBox1, 0, 1);
  grid->addWidget(lblRate, 1, 0);
  grid->addWidget(cbrate, 1, 1);
  top->addLayout(grid);
  top->addSpacing(8);
  auto* buttons = new QHBoxLayout();
  BtnTest = new QPushButton(QString::fromUtf8("确定"), this);
  BtnTest->setObjectName(QStringLiteral("BtnTest"));
  BtnTest->setDefault(true);
  BtnCancel = new QPushButton(QString::fromUtf8("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  // Without auto-default, Enter still goes to BtnTest when the focus is on this button.
  BtnCancel->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(BtnTest);
  buttons->addWidget(BtnCancel);
  top->addLayout(buttons);
  // The clicked signal comes from the operator's clicks and not from setChecked, which is why
  // FormCreate calls rbCommModeClick itself.
  connect(rbCommMode1, &QRadioButton::clicked, this, &TFrmComm::rbCommModeClick);
  connect(rbCommMode2, &QRadioButton::clicked, this, &TFrmComm::rbCommModeClick);
  connect(BtnTest, &QPushButton::clicked, this, &TFrmComm::BtnTestClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
  setFixedSize(sizeHint());
}

void TFrmComm::FillPortList() {
  ComboBox1->clear();
  // Offers COM1 to COM16; clearing first keeps a second call from doubling the list.
  for (int i = 1; i <= 16; ++i) ComboBox1->addItem(platform::cformat("COM%d", i));
}

void TFrmComm::FormCreate() {
  (gbCommMode ? rbCommMode1 : rbCommMode2)->setChecked(true);
  FillPortList();
  // The saved port is set after the list is filled, as filling resets the edit text to the first
  // item. A saved COM20 is shown although the list ends at COM16.
  ComboBox1->setEditText(Comm);
  cbrate->setEditText(platform::cformat("%d", CommRate));
  TranslateForm(gbChinese, this);
  // "BtnTest" is the test window's button in the translation files.
  BtnTest->setText(LangText("确定", "OK"));
  setWindowTitle(LangText("通讯设置", "Comm set"));
  rbCommModeClick();
}

void TFrmComm::rbCommModeClick() {
  // The radio buttons share a parent and so exclude each other; one of them tells the mode.
  const bool serial = !rbCommMode1->isChecked();
  ComboBox1->setEnabled(serial);
  cbrate->setEnabled(serial);
}

void TFrmComm::BtnTestClick() {
  TLinkChoice choice;
  choice.usb = rbCommMode1->isChecked();
  // Port and speed are passed on as typed, in USB mode too; judging them is left to
  // ApplyLinkChoice.
  choice.port = ComboBox1->currentText();
  choice.speed = cbrate->currentText();
  result_ = ApplyLinkChoice(choice, *usbLinkOpen_, *host_);
  // A port or speed refused before the link changed: the operator corrects it.
  if (result_ == TLinkApply::BadPort || result_ == TLinkApply::BadSpeed) return;
  // Each result other than the two refusals closes the dialog; applied() still tells which one it
  // was.
  accept();
}

// ------------------------------------------------------- main window side

void TMainLinkSwitch::writeSerial(const QByteArray& frame) {
  WriteSerialFrame(frame);
}
void TMainLinkSwitch::usbCommand(const QByteArray& frame) {
  UsbCommand(frame, nullptr);
}
void TMainLinkSwitch::delayMs(int ms) {
  // Delay takes 16 bits, so ms must lie within 0 to 65535.
  Delay(static_cast<uint16_t>(ms));
}
void TMainLinkSwitch::closeSerialPort() {
  main_.CloseSerialPort();
}
bool TMainLinkSwitch::openSerialPort(QString* error) {
  return main_.OpenSerialPort(error);
}
bool TMainLinkSwitch::connect() {
  return main_.Reconnect();
}
void TMainLinkSwitch::setLinkStatus(const QString& text) {
  main_.SetLinkStatus(text);
}
void TMainLinkSwitch::showError(const QString& text) {
  main_.showError(text);
}

void RunCommDialog(TFrmMain& main) {
  // Declared outside the block below, so the host outlives the dialog that points to it.
  TMainLinkSwitch host(main);
  {
    TFrmComm frm(&host, &gbUsbLinkOpen, &main);
    frm.exec();
  }
  // Read after the dialog has gone, so it follows the mode now in force, after a cancel too. A
  // true gbCommMode is USB, as in FormCreate, so the item is enabled for the serial port only.
  if (main.MMvoltageverify) main.MMvoltageverify->setEnabled(!gbCommMode);
}

}  // namespace brevik
