/*
 * Runs the upload dialog: the user picks one stored record or all of them, confirms that the kept
 * rows may go, and the records are fetched over the main window's Comm1 while a progress window
 * shows. Both upload handlers switch the buttons off first and on again on every way out. The exit
 * button's enabled state also serves as the busy flag that blocks closing, so a path that left it
 * off would lock the dialog open.
 */
#include "ui/dlg_history.h"

#include "link/record_upload.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "records/data_center.h"
#include "records/messages.h"
#include "ui/frm_main.h"
#include "ui/frm_process.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ratoxa {

namespace {
QString u(const char* t) {
  return QString::fromUtf8(t);
}
const char kFault[] = "测试异常，请检查接线后重新测试！";
}  // namespace

TFrmHistory::TFrmHistory(TFrmMain* main) : QDialog(main), main_(main) {
  setObjectName(QStringLiteral("FrmHistory"));
  setWindowTitle(u("上传数据"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Closing deletes the dialog, so it has to be created with new, and a pointer to it must not be
  // used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(320, 150);

  auto* group = new QGroupBox(u("上传记录号："), this);
  cbSerialNo = new QComboBox(group);
  cbSerialNo->setObjectName(QStringLiteral("cbSerialNo"));
  BitBtnLoad = new QPushButton(u("上传"), group);
  BitBtnLoad->setObjectName(QStringLiteral("BitBtnLoad"));
  auto* gl = new QHBoxLayout(group);
  gl->addWidget(cbSerialNo, 1);
  gl->addWidget(BitBtnLoad);
  BitBtnLoadAll = new QPushButton(u("全部上传"), this);
  BitBtnLoadAll->setObjectName(QStringLiteral("BitBtnLoadAll"));
  BitBtnExit = new QPushButton(u("退出"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnLoadAll);
  buttons->addWidget(BitBtnExit);
  auto* v = new QVBoxLayout(this);
  v->addWidget(group);
  v->addLayout(buttons);

  connect(BitBtnLoad, &QPushButton::clicked, this, &TFrmHistory::BitBtnLoadClick);
  connect(BitBtnLoadAll, &QPushButton::clicked, this, &TFrmHistory::BitBtnLoadAllClick);
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::close);
  // Comes last because it fills cbSerialNo, which has to exist by then.
  FormCreate();
}

void TFrmHistory::FormCreate() {
  cbSerialNo->clear();
  // Records are numbered from 0 without gaps, so a list position is also the record number that
  // BitBtnLoadClick sends. Three records give 0, 1 and 2, with 2 selected.
  for (int i = 0; i < giHistoryCount; ++i) cbSerialNo->addItem(platform::cformat("%2d", i));
  // With no records this is -1, no selection, and the single upload then returns at once.
  cbSerialNo->setCurrentIndex(cbSerialNo->count() - 1);
}

// The record list is not switched off here, so its choice can still change while the buttons are
// disabled.
void TFrmHistory::EnableButtons(bool enable) {
  for (QPushButton* b : {BitBtnLoad, BitBtnLoadAll, BitBtnExit}) b->setEnabled(enable);
}

// True when no upload is running, read from the exit button that EnableButtons switches.
bool TFrmHistory::FormCloseQuery() const {
  return BitBtnExit->isEnabled();
}

void TFrmHistory::closeEvent(QCloseEvent* e) {
  // Covers the title bar's close button and the exit button, which both arrive as a close event.
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Esc calls reject() directly without a close event, so the check in closeEvent would not catch
// it.
void TFrmHistory::reject() {
  if (FormCloseQuery()) QDialog::reject();  // Esc, too, waits for a running upload
}

void TFrmHistory::Fail() {
  platform::messageBox(this, u(kFault), gMessages.ProductTitle, platform::MsgIcon::Warning);
}

void TFrmHistory::BitBtnLoadClick() {
  // The uploaded record replaces the kept rows: asked first, and 否 sends
  // nothing.
  if (cbSerialNo->currentIndex() < 0 || !main_->ConfirmReplaceRows(this, gMessages.UploadReplaces)) return;
  // The buttons go first, so that nothing starts twice during the wait.
  EnableButtons(false);
  platform::delayMs(60);
  // Read again after the wait, so the record sent is the one selected now, and a selection lost
  // meanwhile ends the upload with the buttons back on.
  const int recordNo = cbSerialNo->currentIndex();
  if (recordNo < 0) {
    EnableButtons(true);
    return;
  }
  // Sent before anything is cleared: if the request fails, the kept rows are still there.
  if (!RequestRecord(main_->Comm1, recordNo)) {
    EnableButtons(true);
    Fail();
    return;
  }
  ClearSampleData();
  FrmProcess = new TFrmProcess(this);
  FrmProcess->SetTip(u("正在上传数据，请稍候..."));
  FrmProcess->SetCountRange(1, 2);
  // m_iWaitSteps sets the end of the bar here and is also handed to WaitForRecord below; the two
  // must stay equal for the bar to fit the wait.
  FrmProcess->SetProcessRange(1, main_->m_iWaitSteps);
  FrmProcess->show();
  main_->ClearSampleRows();
  WaitForRecord(main_->Comm1, FrmProcess, 2, main_->m_iWaitSteps);
  EnableButtons(true);
  CloseProgress(FrmProcess);
}

void TFrmHistory::BitBtnLoadAllClick() {
  if (!main_->ConfirmReplaceRows(this, gMessages.UploadReplaces)) return;
  EnableButtons(false);
  ClearSampleData();
  FrmProcess = new TFrmProcess(this);
  FrmProcess->SetTip(u("正在上传数据，请稍候..."));
  // With no stored records the range becomes 1 to 1 instead of running backwards from 1 to 0.
  FrmProcess->SetCountRange(1, qMax(1, giHistoryCount));
  FrmProcess->SetProcessRange(1, main_->m_iWaitSteps);
  FrmProcess->show();
  main_->ClearSampleRows();
  // A cancel keeps the rows uploaded so far.
  const bool failed =
      UploadAllRecords(main_->Comm1, FrmProcess, giHistoryCount, main_->m_iWaitSteps) == TUploadEnd::NotSent;
  EnableButtons(true);
  CloseProgress(FrmProcess);
  // Only NotSent counts as a failure, so a cancel ends without a message. The warning waits until
  // the progress window has been closed.
  if (failed) Fail();
}

}  // namespace ratoxa
