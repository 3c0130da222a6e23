/*
 * Shows the instrument's stored records and sends the commands that act on them. Replies drive the
 * work: OnInitDialog asks for the count, ShowRecordCount empties the table and asks for the list,
 * and AddRecordRow appends one row per reply. Opening a record leaves a header line in the
 * application object, which the frame puts above the record's text when that arrives. Call
 * OnInitDialog after construction and before exec, or the table has no headers and nothing is
 * requested.
 */
#include "ui/his_dlg.h"

#include "link/instrument.h"
#include "ui/quorvex_app.h"
#include "ui/resource.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quorvex {

namespace {
QString u(const char* s) {
  return QString::fromUtf8(s);
}

CInstrument* instrument() {
  CQuorvexApp* app = CQuorvexApp::instance();
  return app ? app->m_pInstrument : nullptr;
}

QPushButton* button(QWidget* parent, const char* text, const char* name, int id) {
  auto* b = new QPushButton(u(text), parent);
  nameControl(b, QLatin1String(name), id);
  // Push buttons in a QDialog are auto-default, so without this the Enter key could press one of
  // them, such as delete or clear.
  b->setAutoDefault(false);
  return b;
}
}  // namespace

CHisDlg::CHisDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CHisDlg"));
  setWindowTitle(u("历史数据"));
  m_count = new QLineEdit(this);
  nameControl(m_count, QStringLiteral("IDC_STORED_COUNT"), IDC_STORED_COUNT);
  m_free = new QLineEdit(this);
  nameControl(m_free, QStringLiteral("IDC_FREE_SPACE"), IDC_FREE_SPACE);
  for (QLineEdit* e : {m_count, m_free}) {
    e->setReadOnly(true);
    e->setMaximumWidth(90);
  }
  m_list = new QTableWidget(0, 3, this);
  nameControl(m_list, QStringLiteral("IDC_RECORD_LIST"), IDC_RECORD_LIST);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(u("已存储条数"), this));
  top->addWidget(m_count);
  top->addSpacing(24);
  top->addWidget(new QLabel(u("剩余空间"), this));
  top->addWidget(m_free);
  top->addStretch();
  auto* open = button(this, "打开", "IDC_OPEN_RECORD", IDC_OPEN_RECORD);
  auto* del = button(this, "删除", "IDC_DELETE_RECORD", IDC_DELETE_RECORD);
  auto* clear = button(this, "清空", "IDC_CLEAR_RECORDS", IDC_CLEAR_RECORDS);
  auto* cancel = button(this, "取消", "IDCANCEL", 2);
  connect(open, &QPushButton::clicked, this, &CHisDlg::OnOpenRecord);
  connect(del, &QPushButton::clicked, this, &CHisDlg::OnDeleteRecord);
  connect(clear, &QPushButton::clicked, this, &CHisDlg::OnClearRecords);
  connect(cancel, &QPushButton::clicked, this, &CHisDlg::OnCancelRecords);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {open, del, clear, cancel}) bottom->addWidget(b);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(m_list, 1);
  v->addLayout(bottom);
  resize(560, 420);
}

void CHisDlg::OnInitDialog() {
  // Report view: grid lines, movable headers, whole rows, one at a time.
  m_list->setShowGrid(true);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells must stay as received, because OnOpenRecord reads the record number back from the
  // first column.
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->verticalHeader()->hide();
  m_list->horizontalHeader()->setSectionsMovable(true);
  m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  m_list->setHorizontalHeaderLabels({u("序号"), u("存储时间"), u("电流档位")});
  const int widths[] = {100, 300, 100};
  for (int c = 0; c < 3; ++c) m_list->setColumnWidth(c, widths[c]);
  m_list->setFocus();
  if (CInstrument* inst = instrument()) inst->QueryRecordCount();
}

void CHisDlg::ShowRecordCount(const std::uint8_t* d) {
  // The count is a single byte. With 37 records the fields show 37 and 63, since kRecordCapacity
  // is 100.
  const int n = d[0];
  m_count->setText(QString::number(n));
  m_summary = u("已存储数据总数：") + QString::number(n) + u("条");
  m_free->setText(QString::number(kRecordCapacity - n));
  m_summary += u("  剩余空间数：") + QString::number(kRecordCapacity - n) + u("条");
  // AddRecordRow appends to what is there, so the old rows must go before the list is requested
  // again; otherwise a refresh after a deletion would show records twice.
  m_list->setRowCount(0);
  if (CInstrument* inst = instrument()) inst->RequestRecordList(1, static_cast<std::uint8_t>(n));
}

// The date comes from bytes 4 to 6 and the time from bytes 1 to 3, without zero padding: 5, 9, 7,
// 3, 24, 6, 1 gives number "5" and time "24-6-1 9:7:3". Byte 7 goes through currentText.
void CHisDlg::AddRecordRow(const std::uint8_t* d) {
  const int row = m_list->rowCount();
  m_list->insertRow(row);
  const QString texts[] = {
      QString::asprintf("%d", d[0]),
      QString::asprintf("%d-%d-%d %d:%d:%d", d[4], d[5], d[6], d[1], d[2], d[3]),
      currentText(d[7]),
  };
  for (int c = 0; c < 3; ++c) {
    auto* item = new QTableWidgetItem(texts[c]);
    item->setTextAlignment(Qt::AlignCenter);
    m_list->setItem(row, c, item);
  }
}

// Whole rows are selected, so the selected items share one row and the first is enough. Returns -1
// when nothing is selected; callers must check this before casting to a byte.
int CHisDlg::selectedRow() const {
  const QList<QTableWidgetItem*> sel = m_list->selectedItems();
  return sel.isEmpty() ? -1 : sel.first()->row();
}

void CHisDlg::OnOpenRecord() {
  const int r = selectedRow();
  // Without a selected row nothing is sent: the instrument would be asked
  // for record 0.
  if (r < 0) return;
  CQuorvexApp* app = CQuorvexApp::instance();
  CInstrument* inst = instrument();
  if (!app || !inst) return;
  // Table rows count from 0 and the records asked for here from 1, so the top row opens record 1.
  inst->OpenRecord(static_cast<std::uint8_t>(r + 1));
  // Column 0 is the logical column, so it remains the record number even after the operator has
  // dragged the headers into another order.
  const QTableWidgetItem* number = m_list->item(r, 0);
  const QString numberText = number ? number->text() : QString();
  // CMainFrame::onStoredRecord puts this line above the record text, so it has to be set by the
  // time the reply is handled.
  app->RecordHeaderText = m_summary + u("  第") + numberText + u("条") + QStringLiteral("\r\n");
  inst->m_recordIndex = static_cast<std::uint8_t>(numberText.toInt());
}

void CHisDlg::OnDeleteRecord() {
  const int r = selectedRow();
  // Without a selected row nothing is sent: 255 (the low byte of -1) could
  // delete a record nobody chose.
  if (r < 0) return;
  if (CInstrument* inst = instrument()) {
    inst->DeleteRecord(static_cast<std::uint8_t>(r));  // the position itself; 1000 ms before the next frame
    inst->QueryRecordCount();                          // its answer refreshes the counts and the list
  }
}

void CHisDlg::OnClearRecords() {
  if (CInstrument* inst = instrument()) inst->ClearRecords();
}

void CHisDlg::OnCancelRecords() {
  if (CInstrument* inst = instrument()) inst->CloseRecords();
  // The qualified call matters: a plain reject() would run the override below, which calls this
  // method again without end.
  QDialog::reject();
}

void CHisDlg::reject() {
  OnCancelRecords();
}

}  // namespace quorvex
