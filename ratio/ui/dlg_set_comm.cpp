/*
 * Lets the user choose the serial port and speed and keeps the choice in the settings globals.
 * FormCreate turns the globals into list positions and BtnOKClick turns positions back into
 * globals, so the two must mirror each other's offsets. Only the globals change here; nothing is
 * written to the settings file.
 */
#include "ui/dlg_set_comm.h"

#include "platform/c_format.h"
#include "records/data_center.h"
#include "records/messages.h"
#include "records/settings_file.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace ratoxa {

namespace {
QString u(const char* t) {
  return QString::fromUtf8(t);
}
}  // namespace

TFrmSetComm::TFrmSetComm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmSetComm"));
  setWindowTitle(u("通讯设置"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(228, 188);

  auto* hidden = new QWidget(this);  // the link kind: kept, not offered
  hidden->setObjectName(QStringLiteral("PanCommStyle"));
  auto* hl = new QHBoxLayout(hidden);
  hl->addWidget(new QLabel(u("通讯方式："), hidden));
  cbCommStyle = new QComboBox(hidden);
  cbCommStyle->setObjectName(QStringLiteral("cbCommStyle"));
  hl->addWidget(cbCommStyle);
  // Hidden but still in use: FormCreate selects the current link kind in this list and BtnOKClick
  // reads it back, so pressing OK carries giCommStyle through unchanged.
  hidden->hide();

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("PanComm"));
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(u("串口："), panel), 0, 0);
  cbCommPort = new QComboBox(panel);
  cbCommPort->setObjectName(QStringLiteral("cbCommPort"));
  grid->addWidget(cbCommPort, 0, 1);
  grid->addWidget(new QLabel(u("波特率："), panel), 1, 0);
  cbrate = new QComboBox(panel);
  cbrate->setObjectName(QStringLiteral("cbrate"));
  grid->addWidget(cbrate, 1, 1);

  BtnOK = new QPushButton(u("确定"), this);
  BtnOK->setObjectName(QStringLiteral("BtnOK"));
  // Enter presses OK.
  BtnOK->setDefault(true);
  BtnExit = new QPushButton(u("退出"), this);
  BtnExit->setObjectName(QStringLiteral("BtnExit"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnExit);

  auto* v = new QVBoxLayout(this);
  v->addWidget(hidden);
  v->addWidget(panel);
  v->addStretch();
  v->addLayout(buttons);

  // The settings are stored before accept() ends the dialog, so a caller that sees it accepted
  // already finds the new values. The exit button goes to reject() and stores nothing.
  connect(BtnOK, &QPushButton::clicked, this, [this] {
    BtnOKClick();
    accept();
  });
  connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

// Each list is cleared before it is filled, so a repeated call shows the current settings without
// doubling the entries.
void TFrmSetComm::FormCreate() {
  cbCommStyle->clear();
  cbCommStyle->addItems({QStringLiteral("USB"), gMessages.SerialLinkKind});
  // The link kind counts from 0 and is its own list position. A value outside the list selects
  // nothing (-1), which BtnOKClick takes as "leave it alone".
  cbCommStyle->setCurrentIndex(giCommStyle >= 0 && giCommStyle < 2 ? giCommStyle : -1);
  cbCommPort->clear();
  for (int n = 1; n <= 16; ++n) cbCommPort->addItem(platform::cformat("COM%d", n));
  // Ports count from 1 and list positions from 0: port 3 selects position 2, "COM3". Port 0 or 17
  // selects nothing.
  cbCommPort->setCurrentIndex(giCommPort >= 1 && giCommPort <= 16 ? giCommPort - 1 : -1);
  cbrate->clear();
  // The entries must follow the order of BaudRateOf, because the setting stores the place in that
  // table and not the speed. Setting 6 selects position 5, which reads 9600.
  for (int i = 1; i <= BaudRateCount(); ++i) cbrate->addItem(QString::number(BaudRateOf(i)));
  cbrate->setCurrentIndex(giBaudRate >= 1 && giBaudRate <= BaudRateCount() ? giBaudRate - 1 : -1);
}

void TFrmSetComm::BtnOKClick() {
  // A list with no choice (a setting outside it) keeps the setting as it
  // was, rather than storing port 0 or speed 0.
  if (cbCommStyle->currentIndex() >= 0) giCommStyle = cbCommStyle->currentIndex();
  // Undoes the shift made in FormCreate: position 0 is COM1, so 1 is added. The speed below works
  // the same way.
  if (cbCommPort->currentIndex() >= 0) giCommPort = cbCommPort->currentIndex() + 1;
  if (cbrate->currentIndex() >= 0) giBaudRate = cbrate->currentIndex() + 1;
}

}  // namespace ratoxa
