/*
 * Lets the operator choose serial or USB and applies the choice to the CDeviceLink passed in. The
 * constructor builds and connects the boxes, then calls OnInitDialog for the starting texts. After
 * that the signals keep the chosen port and rate as list indexes, which OnOpenPort turns into the
 * values it opens. Success on either way is reported through the status callback and closes the
 * dialog, while a port that fails to open leaves it up for another try.
 */
#include "ui/com_dlg.h"

#include "link/device_link.h"
#include "platform/c_format.h"
#include "platform/message_box.h"
#include "records/config_file.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnex {

CComDlg::CComDlg(CDeviceLink* link, std::function<void(const QString&)> setStatus, QWidget* parent)
    : QDialog(parent), m_pLink(link), m_setStatus(std::move(setStatus)) {
  setObjectName(QStringLiteral("CComDlg"));
  setWindowTitle(QStringLiteral("通讯设置"));
  auto* v = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("通讯设置"), this);
  auto* g = new QGridLayout(group);
  auto combo = [&](const char* name) {
    auto* c = new QComboBox(group);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    // Pressing Enter on typed text must not add an entry: OnOpenPort works out the port number
    // from the entry's position.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
  };
  m_cmbType = combo("IDC_1001");
  m_cmbType->addItems({QStringLiteral("串口"), QStringLiteral("USB")});
  m_cmbPort = combo("IDC_1002");
  // Index i stands for COM(i + 1). OnOpenPort relies on this order, without gaps.
  for (int i = 1; i <= 20; ++i) m_cmbPort->addItem(QStringLiteral("COM%1").arg(i));
  m_cmbBaud = combo("IDC_1003");
  for (const char* b : {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000", "56000", "57600",
                        "115200", "256000"})
    m_cmbBaud->addItem(QString::fromLatin1(b));
  g->addWidget(new QLabel(QStringLiteral("通讯方式"), group), 0, 0);
  g->addWidget(m_cmbType, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("串　　口"), group), 1, 0);
  g->addWidget(m_cmbPort, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("波 特 率"), group), 2, 0);
  g->addWidget(m_cmbBaud, 2, 1);
  v->addWidget(group);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  v->addWidget(buttons);
  // The button's own click is connected, so 确定 does not close the dialog by itself; OnOpenPort
  // decides whether to accept.
  connect(ok, &QPushButton::clicked, this, &CComDlg::OnOpenPort);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // activated comes from the operator's choice, not from setCurrentIndex. Code that sets the type
  // itself has to call OnSelchangeType, and setting a port or rate by index does not count as
  // chosen.
  connect(m_cmbType, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSelchangeType(); });
  connect(m_cmbPort, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { m_nPortChosen = i; });
  connect(m_cmbBaud, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { m_nBaudChosen = i; });
  // textEdited is not emitted when the program changes the text, so picking an entry or the texts
  // set in OnInitDialog do not clear a choice.
  connect(m_cmbPort->lineEdit(), &QLineEdit::textEdited, this, [this] { m_nPortChosen = -1; });
  connect(m_cmbBaud->lineEdit(), &QLineEdit::textEdited, this, [this] { m_nBaudChosen = -1; });
  OnInitDialog();
}

void CComDlg::OnInitDialog() {
  // Always these texts, whatever is in use; no entry is chosen.
  m_cmbType->setCurrentIndex(-1);
  // Has to follow setCurrentIndex(-1), which empties the edit text.
  m_cmbType->setEditText(QStringLiteral("串口"));
  m_cmbPort->setCurrentIndex(-1);
  m_cmbPort->setEditText(QStringLiteral("COM1"));
  m_cmbBaud->setCurrentIndex(-1);
  m_cmbBaud->setEditText(QStringLiteral("19200"));
  m_nPortChosen = m_nBaudChosen = -1;
}

void CComDlg::OnSelchangeType() {
  const int i = m_cmbType->currentIndex();
  // No entry is chosen, as after OnInitDialog: both boxes stay as they are.
  if (i < 0) return;
  m_cmbPort->setEnabled(i == 0);
  m_cmbBaud->setEnabled(i == 0);
}

void CComDlg::OnOpenPort() {
  // Decided by the text, not the index, which is still -1 when the operator accepts the starting
  // "串口".
  if (m_cmbType->currentText() == QStringLiteral("串口")) {
    // Without a choice, -1 gives max(1, 0) = COM1 and 19200, the same values the boxes start with.
    // Index 4 gives COM5, and rate index 5 gives 9600.
    const int port = qMax(1, m_nPortChosen + 1);
    const int baud = m_nBaudChosen >= 0 ? m_cmbBaud->itemText(m_nBaudChosen).toInt() : 19200;
    if (!m_pLink->OpenSerial(port, baud)) {
      platform::messageBox(this, QStringLiteral("串口打开失败"), QStringLiteral("系统提示"),
                           platform::MsgIcon::Information);
      return;
    }
    // The callback may be empty, and calling an empty std::function throws.
    if (m_setStatus) m_setStatus(platform::cformat("COM%d已打开，波特率为%dbps", port, baud));
    // The port is open and in use whether or not its setting could be kept
    // for the next run: the operator is told when it could not.
    if (!writeConfig(port, baud))
      platform::messageBox(this, QStringLiteral("串口已打开，但端口设置未能保存到 Config.ini"),
                           QStringLiteral("系统提示"), platform::MsgIcon::Warning);
    accept();
    return;
  }
  // No configuration is written on this way, so the last saved port and rate stay.
  m_pLink->SetUsbMode();
  if (m_setStatus) m_setStatus(QStringLiteral("现在为USB通讯方式"));
  accept();
}

}  // namespace varnex
