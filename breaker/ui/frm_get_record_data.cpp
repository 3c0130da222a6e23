#include "frm_get_record_data.h"

#include "translate.h"

#include "link/record_store.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brevik {

// ------------------------------------------------------------------ up-down

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), associate_(associate) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  // Each arrow takes half the edit's height, so the pair is as tall as the box: a hint of 24 gives
  // 12 each.
  const int h = associate ? associate->sizeHint().height() / 2 : 12;
  for (QToolButton* b : {up_, down_}) {
    b->setFixedSize(18, h);
    // A held arrow keeps sending clicked, so the number runs on; without focus, the arrows leave
    // the cursor in the edit.
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    col->addWidget(b);
  }
  connect(up_, &QToolButton::clicked, this, [this] { stepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void TUpDown::setRange(int min, int max) {
  min_ = min;
  // std::clamp needs min not above max, so an upper bound that is too low is raised: setRange(1,
  // 0) gives the range 1 to 1.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void TUpDown::setPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  if (associate_) associate_->setText(QString::number(position_));
}

void TUpDown::stepBy(int steps) {
  // The arrows start from what the box shows, as far as it is a number.
  bool ok = false;
  // A typed 12 steps up to 13. With the range 1 to 100, a typed 250 steps to 251 and is clamped to
  // 100. An empty or non-numeric text leaves ok false, and the step starts from position_ instead.
  const int shown = associate_ ? associate_->text().trimmed().toInt(&ok) : position_;
  setPosition((ok ? shown : position_) + steps);
}

// ------------------------------------------------------------------- dialog

namespace {

void rangeMessage(QWidget* parent) {
  platform::messageBox(
      parent,
      LangText("“下位机编号”范围在0~100之间！\r\r请重新输入！", "“Serial”between 0~100!\r\rPlease re-enter!"),
      ProductTitle(), platform::MsgIcon::Information);
}

}  // namespace

TFrmGetRecordData::TFrmGetRecordData(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmGetRecordData"));
  auto* top = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  lblRecord = new QLabel(QString::fromUtf8("下位机记录号："), this);
  lblRecord->setObjectName(QStringLiteral("lblRecord"));
  EdtRecord = new QLineEdit(QStringLiteral("1"), this);
  EdtRecord->setObjectName(QStringLiteral("EdtRecord"));
  EdtRecord->setFixedWidth(80);
  UpDown1 = new TUpDown(EdtRecord, this);
  UpDown1->setObjectName(QStringLiteral("UpDown1"));
  UpDown1->setRange(1, 100);
  UpDown1->setPosition(1);
  row->addWidget(lblRecord);
  row->addWidget(EdtRecord);
  row->addWidget(UpDown1);
  row->addStretch(1);
  top->addLayout(row);
  top->addSpacing(8);
  auto* buttons = new QHBoxLayout();
  BtnHistoryRead = new QPushButton(QString::fromUtf8("读取"), this);
  BtnHistoryRead->setObjectName(QStringLiteral("BtnHistoryRead"));
  BtnDelete = new QPushButton(QString::fromUtf8("删除"), this);
  BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
  BtnDeleteAll = new QPushButton(QString::fromUtf8("全部删除"), this);
  BtnDeleteAll->setObjectName(QStringLiteral("BtnDeleteAll"));
  BtnCancel = new QPushButton(QString::fromUtf8("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  for (QPushButton* b : {BtnHistoryRead, BtnDelete, BtnDeleteAll, BtnCancel}) {
    // Enter on a focused delete button then triggers the default button, which is the read, and
    // not a deletion.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  BtnHistoryRead->setDefault(true);
  top->addLayout(buttons);
  connect(BtnHistoryRead, &QPushButton::clicked, this, &TFrmGetRecordData::BtnHistoryReadClick);
  connect(BtnDelete, &QPushButton::clicked, this, &TFrmGetRecordData::BtnDeleteClick);
  connect(BtnDeleteAll, &QPushButton::clicked, this, &TFrmGetRecordData::BtnDeleteAllClick);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
  setFixedSize(sizeHint());
}

void TFrmGetRecordData::FormCreate() {
  FRecordNo = 1;
  FRecordCount = 1;
  TranslateForm(gbChinese, this);
  setWindowTitle(LangText("历史记录", "History Record"));
}

void TFrmGetRecordData::SetRecordCount(int n) {
  FRecordCount = n;
  // The arrows stop at the number of stored records; a count of 0 still leaves 1 as the only
  // position.
  UpDown1->setRange(1, n);
}

// FRecordNo changes only when the text passes the check, so recordNo() never returns a refused
// number.
bool TFrmGetRecordData::CheckRecordNumber() {
  int n = 0;
  if (!CheckReadRecordNumber(EdtRecord->text(), &n)) {
    rangeMessage(this);
    return false;
  }
  FRecordNo = n;
  return true;
}

// A number of 0 stands for all records, as BtnDeleteAllClick uses it. On failure the operator is
// told and false keeps the dialog open.
bool TFrmGetRecordData::DeleteRecord(int n) {
  if (DeleteStoredRecord(n)) return true;
  platform::messageBox(this, LangText("删除记录失败！", "Failed to delete the record!"), ProductTitle(),
                       platform::MsgIcon::Error);
  return false;
}

void TFrmGetRecordData::BtnHistoryReadClick() {
  if (CheckRecordNumber()) accept();
}

void TFrmGetRecordData::BtnDeleteClick() {
  int n = 0;
  // n is used only in the Ok case; Nothing returns without a message and leaves the dialog as it
  // was.
  switch (CheckDeleteRecordNumber(EdtRecord->text(), &n)) {
    case TDeleteCheck::Nothing:
      return;
    case TDeleteCheck::OutOfRange:
      rangeMessage(this);
      return;
    case TDeleteCheck::Ok:
      // Closing with reject keeps the caller from going on to read the record just deleted.
      if (DeleteRecord(n)) reject();
      return;
  }
}

void TFrmGetRecordData::BtnDeleteAllClick() {
  const int answer = platform::messageBox(
      this, LangText("确定要删除下位机中的全部记录吗？", "Delete every record stored in the instrument?"),
      ProductTitle(), platform::MsgIcon::Question, platform::MbYes | platform::MbNo, platform::MbNo);
  // Any answer but Yes, including a closed box, leaves the records alone.
  if (answer != platform::MbYes) return;
  if (DeleteRecord(0)) reject();
}

int RunGetRecordDialog(QWidget* parent, int count) {
  TFrmGetRecordData frm(parent);
  frm.SetRecordCount(count);
  // The number is read while frm still exists; a cancel and a deletion both give -1.
  return frm.exec() == QDialog::Accepted ? frm.recordNo() : -1;
}

}  // namespace brevik
