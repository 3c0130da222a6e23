/*
 * Lets the operator choose a serial port and a baud rate and opens the port through the
 * application's CInstrument. The constructor fills both lists and preselects the settings in use;
 * OnOpenPort reads the lists back, opens the port, updates the frame's status pane and stores the
 * choice. The dialog closes as accepted once the port is open, so a failed attempt leaves it up
 * for another choice.
 */
#include "ui/comm_dlg.h"

#include "ui/main_frame.h"
#include "ui/quorvex_app.h"
#include "ui/resource.h"

#include "platform/message_box.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvex {

const QStringList& CCommDlg::BaudRates() {
  static const QStringList rates = {"300",   "600",   "1200",  "2400",  "4800",   "9600",  "19200",
                                    "38400", "43000", "56000", "57600", "115200", "256000"};
  return rates;
}

CCommDlg::CCommDlg(CMainFrame* frame, QWidget* parent) : QDialog(parent), m_frame(frame) {
  setObjectName(QStringLiteral("CCommDlg"));
  setWindowTitle(QString::fromUtf8("端口配置"));
  auto* group = new QGroupBox(QString::fromUtf8("端口配置"), this);
  auto* grid = new QGridLayout(group);
  m_port = new QComboBox(group);
  nameControl(m_port, commControlName(IDC_COMM_PORT), IDC_COMM_PORT);
  // List position and port number differ by one: index 0 is COM1 and index 19 is COM20. The
  // preselection below and OnOpenPort both rely on this.
  for (int i = 1; i <= 20; ++i) m_port->addItem(QStringLiteral("COM%1").arg(i));
  m_baud = new QComboBox(group);
  nameControl(m_baud, commControlName(IDC_COMM_BAUD), IDC_COMM_BAUD);
  m_baud->addItems(BaudRates());
  grid->addWidget(new QLabel(QString::fromUtf8("串  口"), group), 0, 0);
  grid->addWidget(m_port, 0, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("波特率"), group), 1, 0);
  grid->addWidget(m_baud, 1, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("IDOK"));
  QPushButton* cancel = buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  connect(ok, &QPushButton::clicked, this, &CCommDlg::OnOpenPort);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* v = new QVBoxLayout(this);
  v->addWidget(group);
  v->addWidget(buttons);
  // The settings in use are offered first (COM1 and 9600 before any).
  CInstrument* inst = CQuorvexApp::instance() ? CQuorvexApp::instance()->m_pInstrument : nullptr;
  const int port = inst && inst->portNumber() ? static_cast<int>(inst->portNumber()) : 1;
  const int baud = inst && inst->baudRate() ? inst->baudRate() : 9600;
  // Port 3 selects index 2; a port outside 1 to 20 has no entry and falls back to COM1.
  m_port->setCurrentIndex(port >= 1 && port <= 20 ? port - 1 : 0);
  const int b = m_baud->findText(QString::number(baud));
  // findText gives -1 for a rate that is not in BaudRates, for example 14400; 9600 is selected
  // then.
  m_baud->setCurrentIndex(b >= 0 ? b : m_baud->findText(QStringLiteral("9600")));
}

void CCommDlg::OnOpenPort() {
  const int port = m_port->currentIndex() >= 0 ? m_port->currentIndex() + 1 : 1;
  const int baud = m_baud->currentIndex() >= 0 ? m_baud->currentText().toInt() : 9600;
  CQuorvexApp* app = CQuorvexApp::instance();
  CInstrument* inst = app->m_pInstrument;
  // The result is read from IsPortOpen afterwards, not from this call.
  inst->OpenPort(static_cast<unsigned>(port), baud);
  if (!inst->IsPortOpen()) {
    platform::messageBox(this, QString::fromUtf8("串口打开失败"), QString::fromUtf8("系统提示"),
                         platform::MsgIcon::Information);
    return;
  }
  m_frame->ShowPortOpened(port, baud);
  // A failed save does not undo the opening: the port stays open, the operator is warned, and the
  // dialog still closes.
  if (!app->WriteConfig(port, baud)) {
    platform::messageBox(this, QString::fromUtf8("串口已打开，但端口设置未能保存到 Config.ini"),
                         QString::fromUtf8("系统提示"), platform::MsgIcon::Warning);
  }
  accept();
}

}  // namespace quorvex
