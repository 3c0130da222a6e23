#include "ui/search_dlg.h"

#include "link/device_link.h"
#include "platform/message_box.h"
#include "protocol/varnex_types.h"
#include "records/record_files.h"
#include "ui/ltree.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace varnex {

CSearchDlg::CSearchDlg(CDeviceLink* link, CLTree* tree, QWidget* parent)
    : QDialog(parent), m_pLink(link), m_pTree(tree) {
  setObjectName(QStringLiteral("CSearchDlg"));
  setWindowTitle(QStringLiteral("搜索历史记录"));
  QFont f;
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
  f.setPixelSize(12);
  setFont(f);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("记录编号"), this), 0, 0);
  m_cmbRecord = new QComboBox(this);
  m_cmbRecord->setObjectName(QStringLiteral("IDC_1002"));
  m_cmbRecord->setEditable(true);
  m_cmbRecord->setMinimumWidth(120);
  grid->addWidget(m_cmbRecord, 0, 1);
  m_lblStatus = new QLabel(this);
  m_lblStatus->setObjectName(QStringLiteral("IDC_1042"));
  m_lblStatus->setMinimumWidth(200);
  // The progress and end line keeps a band of its own, clear of the buttons.
  m_lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_lblStatus->setMinimumHeight(m_lblStatus->fontMetrics().height() + 12);
  grid->addWidget(m_lblStatus, 1, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  m_btnOk = new QPushButton(QStringLiteral("确定"), this);
  m_btnOk->setObjectName(QStringLiteral("IDOK"));
  m_btnOk->setDefault(true);
  m_btnExit = new QPushButton(QStringLiteral("退出"), this);
  m_btnExit->setObjectName(QStringLiteral("IDCANCEL"));
  buttons->addStretch();
  buttons->addWidget(m_btnOk);
  buttons->addWidget(m_btnExit);
  grid->addLayout(buttons, 2, 0, 1, 2);
  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("timer1"));
  m_timer->setInterval(200);
  connect(m_timer, &QTimer::timeout, this, &CSearchDlg::OnTimer);
  connect(m_btnOk, &QPushButton::clicked, this, &CSearchDlg::OnStartSearch);
  connect(m_btnExit, &QPushButton::clicked, this, &CSearchDlg::reject);
  connect(m_cmbRecord, qOverload<int>(&QComboBox::activated), this, [this] { OnSelchangeRecord(); });
}

CSearchDlg::~CSearchDlg() {
  // A std::thread destroyed while joinable ends the program, so the worker is told to stop and
  // waited for. Calls it has queued are dropped with the dialog.
  m_bStop = true;
  if (m_thread.joinable()) m_thread.join();
}

void CSearchDlg::showEvent(QShowEvent* e) {
  if (!m_bInitDone) {
    m_bInitDone = true;
    OnInitDialog();
  }
  QDialog::showEvent(e);
}

// Runs once, at the first show, so m_nRecordCount has to be set before that. With 3 records the
// entries are 1, 2, 3 and All.
void CSearchDlg::OnInitDialog() {
  m_cmbRecord->clear();
  if (m_nRecordCount > 0) {
    for (int i = 1; i <= m_nRecordCount; ++i) m_cmbRecord->addItem(QString::asprintf("%d", i));
    m_cmbRecord->addItem(QStringLiteral("All"));
    m_cmbRecord->setCurrentIndex(0);
  }
}

void CSearchDlg::OnTimer() {
  static const QString dot = QStringLiteral("·");
  const QString base = QStringLiteral("正在搜索，请稍候");
  if (m_nDots == 0) {
    m_lblStatus->setText(base + dot);
    m_nDots = 1;
  } else if (m_nDots == 1) {
    m_lblStatus->setText(base + dot + dot);
    m_nDots = 2;
  } else {
    m_lblStatus->setText(base + dot + dot + dot);
    m_nDots = 0;
  }
}

void CSearchDlg::OnStartSearch() {
  if (m_bRunning) return;
  // The chosen entry; a number only typed into the box is no choice.
  const int entry = m_cmbRecord->currentIndex();
  if (entry < 0 || m_cmbRecord->itemText(entry) != m_cmbRecord->currentText()) return;
  if (itemName(m_nSearchItem).isEmpty()) {
    platform::messageBox(this, QStringLiteral("请先选择测试项目"), QStringLiteral("系统提示"),
                         platform::MsgIcon::Information);
    return;
  }
  // Record numbers start at 0: with 3 records, the entry "2" has index 1 and reads number 1, while
  // "All" has index 3 and reads 0 to 2.
  const bool all = entry == m_nRecordCount;  // "All" follows the numbers
  const int first = all ? 0 : entry;
  const int last = all ? m_nRecordCount - 1 : entry;
  // Assigning to a joinable thread would end the program. m_bStop may still be set from an earlier
  // close and must be cleared before the worker starts.
  if (m_thread.joinable()) m_thread.join();
  m_bStop = false;
  m_bRunning = true;
  m_timer->start();
  m_btnOk->setEnabled(false);
  m_btnExit->setEnabled(false);
  m_thread = std::thread(&CSearchDlg::SearchThreadProc, this, first, last, m_nSearchItem);
}

void CSearchDlg::SearchThreadProc(int first, int last, int item) {
  for (int number = first; number <= last && !m_bStop; ++number) {
    QString reply;
    m_pLink->ReadRecord(&reply, item, number);  // its boxes go through the window thread
    tagDATA record;
    if (!recordFromUpload(item, reply, &record)) continue;
    // The record is captured by copy because the local one ends with this pass. Queued calls run
    // in order, so every takeRecord comes before uploadDone.
    QMetaObject::invokeMethod(
        this, [this, record] { takeRecord(record); }, Qt::QueuedConnection);
  }
  QMetaObject::invokeMethod(
      this, [this] { uploadDone(); }, Qt::QueuedConnection);
}

// Type and key identify a record: a known one is replaced in place, so repeating a search adds no
// second leaf.
void CSearchDlg::takeRecord(const tagDATA& record) {
  const int at = m_pLink->FindRecord(record.nType, record.strKey);
  if (at >= 0) {
    m_pLink->m_arrRecords[static_cast<size_t>(at)] = record;  // its leaf stays
    return;
  }
  if (m_pTree) m_pTree->AddRecord(record.nType, record.strKey);
  m_pLink->m_arrRecords.push_back(record);
}

void CSearchDlg::uploadDone() {
  // The worker queues this call as its last act, so the join is short.
  if (m_thread.joinable()) m_thread.join();
  m_bRunning = false;
  m_timer->stop();
  m_lblStatus->setText(QStringLiteral("搜索完毕，数据已上传"));
  m_btnOk->setEnabled(true);
  m_btnExit->setEnabled(true);
  if (m_bCloseWhenDone) {
    m_bCloseWhenDone = false;
    QDialog::reject();
  }
}

void CSearchDlg::reject() {
  if (m_bRunning) {
    // Closed during an upload: it stops after the record being read, then
    // the dialog closes.
    m_bStop = true;
    m_bCloseWhenDone = true;
    return;
  }
  QDialog::reject();
}

// The dialog has to stay while the worker uses it, so the event is refused and reject() notes the
// wish to close.
void CSearchDlg::closeEvent(QCloseEvent* e) {
  if (m_bRunning) {
    e->ignore();
    reject();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace varnex
