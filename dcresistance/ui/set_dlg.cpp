/*
 * Edits four conversion values as list positions and keeps them as bytes. The caller sets the
 * members and then calls OnInitDialog, which fills the temperature lists and has ShowSelections
 * turn bytes into positions. OnSendSettings goes the other way: it reads the positions back into
 * the members, passes them to the instrument and copies them into the frame's conditions. The
 * temperature lists are empty before OnInitDialog, so a temperature can't be selected earlier.
 */
#include "ui/set_dlg.h"

#include "link/instrument.h"
#include "ui/main_frame.h"
#include "ui/quorvex_app.h"
#include "ui/resource.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvex {

namespace {
QString u(const char* s) {
  return QString::fromUtf8(s);
}
constexpr int kLowestTemperature = -55;
// One entry for each value of a byte: the last, 255, is 255 - 55 = 200 °C.
constexpr int kTemperatureEntries = 256;  // -55 .. 200

QComboBox* list(QWidget* parent, const char* name, int id) {
  auto* c = new QComboBox(parent);
  nameControl(c, QLatin1String(name), id);
  c->setMaxVisibleItems(20);
  c->setMinimumWidth(120);
  return c;
}
}  // namespace

CSetDlg::CSetDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CSetDlg"));
  setWindowTitle(u("温度折算设置"));
  m_switchList = list(this, "IDC_SET_SWITCH", IDC_SET_SWITCH);
  m_materialList = list(this, "IDC_SET_MATERIAL", IDC_SET_MATERIAL);
  m_testList = list(this, "IDC_SET_TEST_TEMPERATURE", IDC_SET_TEST_TEMPERATURE);
  m_referenceList = list(this, "IDC_SET_REFERENCE_TEMPERATURE", IDC_SET_REFERENCE_TEMPERATURE);
  // The order of the entries is part of the coding: OnSendSettings sends index + 1, so the first
  // entry is 1 and the second 2.
  m_switchList->addItems({u("开"), u("关")});
  m_materialList->addItems({u("铝"), u("铜")});
  auto* grid = new QGridLayout;
  const char* labels[] = {"折算功能", "绕组材料", "测试温度", "折算温度"};
  QComboBox* lists[] = {m_switchList, m_materialList, m_testList, m_referenceList};
  // Labels and lists are paired by index; both arrays must keep the same order.
  for (int r = 0; r < 4; ++r) {
    grid->addWidget(new QLabel(u(labels[r]), this), r, 0);
    grid->addWidget(lists[r], r, 1);
  }
  auto* ok = new QPushButton(u("确定"), this);
  nameControl(ok, QStringLiteral("IDOK"), 1);
  auto* cancel = new QPushButton(u("取消"), this);
  nameControl(cancel, QStringLiteral("IDCANCEL"), 2);
  // Enter sends the settings; the dialog stays open because OnSendSettings doesn't call accept().
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CSetDlg::OnSendSettings);
  connect(cancel, &QPushButton::clicked, this, &CSetDlg::OnCancelSettings);
  // activated fires on a user's choice, not on setCurrentIndex, which is why ShowSelections calls
  // enableLists itself.
  connect(m_switchList, QOverload<int>::of(&QComboBox::activated), this, &CSetDlg::OnSelchangeConversion);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addLayout(buttons);
}

std::uint8_t CSetDlg::temperatureByteAt(int position) {
  // A combo box reports -1 when nothing is selected.
  if (position < 0) return 0;
  return temperatureToByte(position + kLowestTemperature);
}

int CSetDlg::positionOfTemperature(std::uint8_t b) {
  // Bytes 0..200 are the temperature itself, 201..255 stand for -55..-1. So 25 gives position 80
  // (80 - 55 = 25 °C), 201 gives 0 (-55 °C) and 255 gives 54 (-1 °C).
  return b <= 200 ? b + 55 : b - 201;
}

void CSetDlg::OnInitDialog() {
  // Null when the parent isn't a CMainFrame; OnSendSettings then skips the view's update.
  m_frame = qobject_cast<CMainFrame*>(parentWidget());
  for (QComboBox* c : {m_testList, m_referenceList})
    for (int i = 0; i < kTemperatureEntries; ++i) c->addItem(QString::asprintf("%d", i + kLowestTemperature));
  ShowSelections(m_switch, m_material, m_testTemperature, m_referenceTemperature, m_testOrder);
}

void CSetDlg::enableLists(bool on) {
  for (QComboBox* c : {m_materialList, m_testList, m_referenceList}) c->setEnabled(on);
}

void CSetDlg::ShowSelections(std::uint8_t sw, std::uint8_t material, std::uint8_t testT, std::uint8_t refT,
                             std::uint8_t order) {
  // Any switch byte but 1 shows as off, and any material byte but 1 as copper.
  m_switchList->setCurrentIndex(sw == 1 ? 0 : 1);
  enableLists(sw == 1);
  m_materialList->setCurrentIndex(material == 1 ? 0 : 1);
  m_testList->setCurrentIndex(positionOfTemperature(testT));
  m_referenceList->setCurrentIndex(positionOfTemperature(refT));
  // The order has no control here; it is held for the next SetConversion.
  m_testOrder = order;
}

void CSetDlg::OnSelchangeConversion() {
  // No selection counts as on, matching the 1 that OnSendSettings uses in that case.
  const QString text = m_switchList->currentIndex() >= 0 ? m_switchList->currentText() : u("开");
  enableLists(text == u("开"));
}

void CSetDlg::OnSendSettings() {
  const auto position = [](QComboBox* c) { return c->currentIndex(); };
  m_switch = static_cast<std::uint8_t>(position(m_switchList) >= 0 ? position(m_switchList) + 1 : 1);
  m_material = static_cast<std::uint8_t>(position(m_materialList) >= 0 ? position(m_materialList) + 1 : 1);
  // Disabled lists are read and sent too.
  m_testTemperature = temperatureByteAt(position(m_testList));
  m_referenceTemperature = temperatureByteAt(position(m_referenceList));
  CQuorvexApp* app = CQuorvexApp::instance();
  if (app && app->m_pInstrument)
    app->m_pInstrument->SetConversion(m_switch, m_material, m_testTemperature, m_referenceTemperature,
                                      m_testOrder);
  if (m_frame) {
    // A reference, so the values land in the frame's own conditions before RefreshConversion is
    // called.
    TestConditions& c = m_frame->m_conditions;
    c.conversionSwitch = m_switch;
    c.material = m_material;
    c.testTemperature = m_testTemperature;
    c.referenceTemperature = m_referenceTemperature;
    m_frame->RefreshConversion();
  }
}

void CSetDlg::OnCancelSettings() {
  reject();
}

}  // namespace quorvex
