#include "ui/top_form.h"

#include "platform/message_box.h"
#include "protocol/command_set.h"
#include "protocol/get_mid.h"
#include "ui/down_form.h"
#include "ui/qv_num_edt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace varnex {

CTopForm::CTopForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CTopForm"));
  auto* h = new QHBoxLayout(this);
  auto* test = new QGroupBox(QStringLiteral("测试设置"), this);
  auto* tg = new QGridLayout(test);
  m_cmbItem = new QComboBox(test);
  m_cmbItem->setObjectName(QStringLiteral("IDC_1002"));
  m_cmbItem->addItem(QStringLiteral("请选择"));
  m_cmbMode = new QComboBox(test);
  m_cmbMode->setObjectName(QStringLiteral("IDC_1003"));
  // The list index is the mode number, 0 to 4, which lets OnSelchangeMode use the index directly.
  for (int m = 0; m <= 4; ++m) m_cmbMode->addItem(modeName(m));
  tg->addWidget(new QLabel(QStringLiteral("测试项目："), test), 0, 0);
  tg->addWidget(m_cmbItem, 0, 1);
  tg->addWidget(new QLabel(QStringLiteral("模式选择："), test), 1, 0);
  tg->addWidget(m_cmbMode, 1, 1);
  h->addWidget(test);

  auto* sys = new QGroupBox(QStringLiteral("系统设置"), this);
  auto* sg = new QGridLayout(sys);
  m_editDeviceNo = new CIDEdit(sys);
  m_editDeviceNo->setObjectName(QStringLiteral("IDC_1004"));
  m_editTester = new QLineEdit(sys);
  m_editTester->setObjectName(QStringLiteral("IDC_1005"));
  m_editPlace = new QLineEdit(sys);
  m_editPlace->setObjectName(QStringLiteral("IDC_1006"));
  m_editTime = new QLineEdit(sys);
  m_editTime->setObjectName(QStringLiteral("IDC_1007"));
  m_editTime->setReadOnly(true);
  auto* testerLabel = new QLabel(QStringLiteral("测试人员："), sys);
  auto* placeLabel = new QLabel(QStringLiteral("测试地点："), sys);
  sg->addWidget(new QLabel(QStringLiteral("设备编号："), sys), 0, 0);
  sg->addWidget(m_editDeviceNo, 0, 1);
  sg->addWidget(testerLabel, 0, 2);
  sg->addWidget(m_editTester, 0, 3);
  sg->addWidget(placeLabel, 1, 2);
  sg->addWidget(m_editPlace, 1, 3);
  sg->addWidget(new QLabel(QStringLiteral("测试时间："), sys), 1, 0);
  sg->addWidget(m_editTime, 1, 1);
  // Both fields stay hidden but still carry data: DoDataExchange moves them, and BuildRecordText
  // adds them to the header when they are not empty.
  for (QWidget* w : {static_cast<QWidget*>(testerLabel), static_cast<QWidget*>(m_editTester),
                     static_cast<QWidget*>(placeLabel), static_cast<QWidget*>(m_editPlace)})
    w->hide();
  h->addWidget(sys, 1);

  // QComboBox::activated fires on a user's pick but not on setCurrentIndex, so code that sets an
  // index must call the handler itself, as ShowRecord does.
  connect(m_cmbItem, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSelchangeItem(); });
  connect(m_cmbMode, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnSelchangeMode(); });
  OnInitialUpdate();
}

void CTopForm::OnInitialUpdate() {
  m_cmbItem->setCurrentIndex(0);
  m_cmbMode->setCurrentIndex(0);
}

void CTopForm::message(const QString& text) {
  platform::messageBox(this, text, QStringLiteral("系统提示"), platform::MsgIcon::Information);
}

void CTopForm::DoDataExchange(bool toControls) {
  if (toControls) {
    m_editDeviceNo->setText(m_strDeviceNo);
    m_editTester->setText(m_strTester);
    m_editPlace->setText(m_strPlace);
    m_editTime->setText(m_strTestTime);
  } else {
    m_strDeviceNo = m_editDeviceNo->text();
    m_strTester = m_editTester->text();
    m_strPlace = m_editPlace->text();
    m_strTestTime = m_editTime->text();
  }
}

// Adds one entry for each set bit: a mask of 5 lists the placeholder, item 1 and item 4.
void CTopForm::FillTestItems(qint8 mask) {
  m_cmbItem->clear();
  m_cmbItem->addItem(QStringLiteral("请选择"));
  for (int item : {1, 2, 4, 8})
    if (mask & item) m_cmbItem->addItem(itemName(item));
  m_cmbItem->setCurrentIndex(0);
}

// Index 0 is the placeholder and -1 means no selection; both clear the item and leave the page as
// it is. Otherwise the item comes from the entry's text, since its position varies with the mask:
// with mask 5, item 4 stands at index 2.
void CTopForm::OnSelchangeItem() {
  const int sel = m_cmbItem->currentIndex();
  if (sel <= 0) {
    m_nTestItem = 0;
    return;
  }
  m_nTestItem = itemFromName(m_cmbItem->itemText(sel));
  if (m_pDownForm) m_pDownForm->ShowPage(m_nTestItem);
  OnSelchangeMode();
}

void CTopForm::OnSelchangeMode() {
  m_nTestMode = qMax(0, m_cmbMode->currentIndex());
  if (m_nTestMode > 0 && m_pDownForm)
    m_pDownForm->ApplyTestMode(m_nTestItem, m_nTestMode, m_nTestMode != kModeSinglePhase);
}

QByteArray CTopForm::GetStartCommand() {
  if (m_nTestItem == 0) {
    message(QStringLiteral("请先选择测试项目"));
    return QByteArray();
  }
  if (m_nTestMode == 0) {
    message(QStringLiteral("请先选择测试模式"));
    return QByteArray();
  }
  return startCommand(m_nTestItem, m_nTestMode);
}

QByteArray CTopForm::GetDeviceNoCommand() {
  DoDataExchange(false);
  if (!isSafeCommandValue(m_strDeviceNo)) {
    message(QStringLiteral("设备编号含有不能发送的字符"));
    return QByteArray();
  }
  return deviceNoCommand(m_strDeviceNo);
}

void CTopForm::BuildRecordText(const QString& result) {
  DoDataExchange(false);
  if (m_cmbMode->currentIndex() < 0) return;
  QString header = m_cmbMode->currentText();
  // The two-argument arg fills both markers in one pass, so a percent sign typed into the tester
  // field is not taken for a marker.
  if (!m_strTester.isEmpty()) header = QStringLiteral("%1\r\n测试人员:%2").arg(header, m_strTester);
  if (!m_strPlace.isEmpty()) header = QStringLiteral("%1\r\n测试地点:%2").arg(header, m_strPlace);
  // The item name is put on last but becomes the first line, giving the order item, mode, tester,
  // place, result.
  if (m_nTestItem != 0) header = itemName(m_nTestItem) + QStringLiteral("\r\n") + header;
  m_strTestTime = getMid(result, QStringLiteral("测试时间:"), QStringLiteral("\r\n"));
  m_editTime->setText(m_strTestTime);
  m_curRecord.nType = m_nTestItem;
  m_curRecord.nMode = m_nTestMode;
  m_curRecord.strText = header + QStringLiteral("\r\n") + result;
}

void CTopForm::ShowRecord(const QString& text, int item, int mode) {
  const QString name = itemName(item);
  int at = m_cmbItem->findText(name, Qt::MatchExactly);
  // An item that FillTestItems left out is added here, and stays until the list is next rebuilt.
  if (at < 0) {
    m_cmbItem->addItem(name);
    at = m_cmbItem->count() - 1;
  }
  m_cmbItem->setCurrentIndex(at);
  if (m_pDownForm) m_pDownForm->ShowPage(item);
  // Both indexes must be set before OnSelchangeItem, which reads them back into the members. A
  // mode outside the list, such as 5 with five entries, gives -1, which OnSelchangeMode turns into
  // 0.
  m_cmbMode->setCurrentIndex(mode >= 0 && mode < m_cmbMode->count() ? mode : -1);
  OnSelchangeItem();
  m_strDeviceNo = getMid(text, QStringLiteral("设备编号:"), QStringLiteral("\r\n"));
  const QString tester = getMid(text, QStringLiteral("测试人员:"), QStringLiteral("\r\n"));
  const QString place = getMid(text, QStringLiteral("测试地点:"), QStringLiteral("\r\n"));
  // A record without a tester or place leaves the operator's present entries alone.
  if (!tester.isEmpty()) m_strTester = tester;
  if (!place.isEmpty()) m_strPlace = place;
  m_strTestTime = getMid(text, QStringLiteral("测试时间:"), QStringLiteral("\r\n"));
  DoDataExchange(true);
  m_curRecord.strText = text;
}

void CTopForm::setListsEnabled(bool on) {
  m_cmbItem->setEnabled(on);
  m_cmbMode->setEnabled(on);
}

}  // namespace varnex
