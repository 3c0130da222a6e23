/*
 * Builds the measuring screen and links it to the instrument: what the operator chooses is kept in
 * the view or in m_model and sent on, and what the instrument answers is put into m_model and then
 * copied to the labels. OnInitialUpdate must follow construction, since it fills the tap list and
 * shows the starting conditions. A test then takes two steps: a test type button runs
 * confirmTestType, which sends the conditions and enables the test button, and OnTest drives the
 * run. The conditions a record needs are copied to the frame's m_conditions, so the frame sees
 * them only once StoreTestConditions has run.
 */
#include "ui/quorvex_view.h"

#include "link/instrument.h"
#include "protocol/command_frame.h"
#include "ui/main_frame.h"
#include "ui/quorvex_app.h"
#include "ui/qv_num_edt.h"
#include "ui/resource.h"

#include "platform/message_box.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorvex {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const QString kDash = QStringLiteral("-");

// The position in this table is the radio button's index. radioIndexOf, the captions and the
// handler table in build use the same order, so a change in one must be made in all of them.
const std::uint8_t kRadioCodes[9] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x71, 0x72, 0x73};
const char* const kUpperNames[6] = {"A0", "B0", "C0", "AB", "BC", "CA"};
const char* const kLowerNames[6] = {"a0", "b0", "c0", "ab", "bc", "ca"};
const char* const kWindingTexts[3] = {"高压绕组", "中压绕组", "低压绕组"};

// Maps a wiring code to its radio index. The line codes come in two forms, plain and with the
// assist offset of 0x40 added, and both give the same button: 0x50 and 0x90 both return 4, which
// is BC. An unknown code gives -1, so the result must be checked before it is used as an index.
int radioIndexOf(std::uint8_t code) {
  switch (code) {
    case 0x10: return 0;
    case 0x20: return 1;
    case 0x30: return 2;
    case 0x40: case 0x80: return 3;
    case 0x50: case 0x90: return 4;
    case 0x60: case 0xA0: return 5;
    case 0x71: return 6;
    case 0x72: return 7;
    case 0x73: return 8;
    default: return -1;
  }
}

QLabel* resultLabel(QWidget* parent) {
  auto* l = new QLabel(kDash, parent);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumWidth(96);
  return l;
}

}  // namespace

CQuorvexView::CQuorvexView(CMainFrame* frame) : QWidget(frame), m_frame(frame) {
  setObjectName(QStringLiteral("CQuorvexView"));
  m_headings = {QStringLiteral("A0"), QString(), QString(), QString(), QString(), QString()};
  build();
}

// Registers a control under its resource id, which is how the rest of the class finds it through
// control(). Ids must be unique: a second widget with the same id would take the first one's place
// in the map.
template <typename T>
T* CQuorvexView::add(T* w, int id) {
  nameControl(w, controlName(id), id);
  m_controls[id] = w;
  return w;
}

QWidget* CQuorvexView::control(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Callers test the result for null. Without an instrument a choice is still kept in the view, but
// nothing is sent.
CInstrument* CQuorvexView::instrument() const { return m_frame->instrument(); }

void CQuorvexView::build() {
  QFont f(QStringLiteral("宋体"));
  f.setPointSize(9);
  setFont(f);
  auto* top = new QHBoxLayout;

  // Test conditions.
  auto* conditions = new QGroupBox(u("测试条件"), this);
  auto* cg = new QGridLayout(conditions);
  m_winding = add(new QComboBox(conditions), IDC_WINDING);
  for (const char* t : kWindingTexts) m_winding->addItem(u(t));
  m_tapList = add(new QComboBox(conditions), IDC_TAP);
  m_current = add(new QComboBox(conditions), IDC_CURRENT);
  m_order = add(new QComboBox(conditions), IDC_ORDER);
  m_order->addItems({u("AB→BC→CA"), u("BC→CA→AB"), u("CA→AB→BC")});
  m_deviceEdit = add(new CQvNumEdt(conditions), IDC_DEVICE_NUMBER);
  const char* labels[] = {"绕组组别", "分接档位", "测试电流", "测试顺序", "设备编号"};
  QWidget* fields[] = {m_winding, m_tapList, m_current, m_order, m_deviceEdit};
  // The two arrays are read in step, so labels[i] must name fields[i], and the count of 5 must
  // grow with them.
  for (int i = 0; i < 5; ++i) {
    cg->addWidget(new QLabel(u(labels[i]), conditions), i, 0);
    cg->addWidget(fields[i], i, 1);
  }
  top->addWidget(conditions);

  // Test type.
  auto* type = new QGroupBox(u("测试类型(相别选择后请点击测试类型确认)"), this);
  auto* tg = new QGridLayout(type);
  const char* radioTexts[9] = {"A0", "B0", "C0", "AB", "BC", "CA", "Yn", "Y", "D"};
  void (CQuorvexView::*radioHandlers[9])() = {
      &CQuorvexView::OnRadioPhaseA,      &CQuorvexView::OnRadioPhaseB, &CQuorvexView::OnRadioPhaseC,
      &CQuorvexView::OnRadioLineAB,      &CQuorvexView::OnRadioLineBC, &CQuorvexView::OnRadioLineCA,
      &CQuorvexView::OnRadioStarNeutral, &CQuorvexView::OnRadioStar,   &CQuorvexView::OnRadioDelta};
  for (int i = 0; i < 9; ++i) {
    // The ids are computed from IDC_RADIO_A0, so the nine radio ids must be consecutive and in the
    // order of kRadioCodes.
    m_radios[i] = add(new QRadioButton(QString::fromLatin1(radioTexts[i]), type), IDC_RADIO_A0 + i);
    // Qt does not let the checked button of an exclusive group be unchecked, and SetWiringRadios
    // has to be able to clear all nine. The click handler below therefore keeps the buttons
    // exclusive itself.
    m_radios[i]->setAutoExclusive(false);
    void (CQuorvexView::*handler)() = radioHandlers[i];
    // A click on a checked button that is not auto-exclusive would switch it off. Setting all nine
    // states from the index turns it on again before the handler runs, so a second click on BC
    // leaves BC checked.
    connect(m_radios[i], &QRadioButton::clicked, this, [this, i, handler] {
      for (int k = 0; k < 9; ++k) m_radios[k]->setChecked(k == i);
      (this->*handler)();
    });
    tg->addWidget(m_radios[i], i / 3, i % 3);
  }
  auto* phase = add(new QPushButton(u("分相测试"), type), IDC_PHASE_TEST);
  auto* assist = add(new QPushButton(u("助磁测试"), type), IDC_ASSIST_TEST);
  auto* three = add(new QPushButton(u("三相测试"), type), IDC_THREE_PHASE_TEST);
  tg->addWidget(phase, 3, 0);
  tg->addWidget(assist, 3, 1);
  tg->addWidget(three, 3, 2);
  auto* confirm = add(new QLabel(u("请重新确认测试电流"), type), IDC_CONFIRM_CURRENT);
  tg->addWidget(confirm, 4, 0, 1, 3);
  top->addWidget(type);

  // Control panel.
  auto* panel = add(new QGroupBox(u("控制面板"), this), IDC_CONTROL_PANEL);
  auto* pv = new QVBoxLayout(panel);
  m_test = add(new QPushButton(u("测试"), panel), IDC_TEST);
  auto* stop = add(new QPushButton(u("急停/消弧"), panel), IDC_EMERGENCY_STOP);
  auto* save = add(new QPushButton(u("仪器保存"), panel), IDC_INSTRUMENT_SAVE);
  auto* print = add(new QPushButton(u("仪器打印"), panel), IDC_INSTRUMENT_PRINT);
  auto* exitTest = add(new QPushButton(u("退出"), panel), IDC_EXIT_TEST);
  for (QPushButton* b : {m_test, stop, save, print, exitTest}) pv->addWidget(b);
  top->addWidget(panel);

  // Results.
  auto* results = new QGroupBox(u("测试结果"), this);
  auto* rg = new QGridLayout(results);
  for (int c = 0; c < 3; ++c) rg->addWidget(add(resultLabel(results), IDC_HEADING_1 + c), 0, 1 + c);
  const struct { const char* label; int first; } rows[] = {
      {"折算电阻", IDC_CONVERTED_LINE_1}, {"实测电阻", IDC_MEASURED_LINE_1},
      {"测试电流", IDC_CURRENT_1},        {"测试电压", IDC_VOLTAGE_1}};
  // Each row's three ids are first, first + 1 and first + 2, so these ids must stay consecutive in
  // the resource header.
  for (int r = 0; r < 4; ++r) {
    rg->addWidget(new QLabel(u(rows[r].label), results), 1 + r, 0);
    for (int c = 0; c < 3; ++c) rg->addWidget(add(resultLabel(results), rows[r].first + c), 1 + r, 1 + c);
  }
  rg->addWidget(new QLabel(u("线不平衡率"), results), 5, 0);
  rg->addWidget(add(resultLabel(results), IDC_LINE_UNBALANCE), 5, 1);
  rg->addWidget(new QLabel(u("相不平衡率"), results), 5, 2);
  rg->addWidget(add(resultLabel(results), IDC_PHASE_UNBALANCE), 5, 3);
  for (int c = 0; c < 3; ++c) rg->addWidget(add(resultLabel(results), IDC_PHASE_HEADING_1 + c), 6, 1 + c);
  rg->addWidget(new QLabel(u("折算电阻"), results), 7, 0);
  for (int c = 0; c < 3; ++c) rg->addWidget(add(resultLabel(results), IDC_CONVERTED_PHASE_1 + c), 7, 1 + c);
  rg->addWidget(new QLabel(u("实测电阻"), results), 8, 0);
  // These three ids are listed singly, here and in ShowResults, so they need not be consecutive as
  // those of the other rows must be.
  const int measuredPhase[3] = {IDC_MEASURED_PHASE_1, IDC_MEASURED_PHASE_2, IDC_MEASURED_PHASE_3};
  for (int c = 0; c < 3; ++c) rg->addWidget(add(resultLabel(results), measuredPhase[c]), 8, 1 + c);
  rg->addWidget(new QLabel(u("载流时间"), results), 9, 0);
  rg->addWidget(add(resultLabel(results), IDC_LOAD_TIME), 9, 1);
  auto* conv = new QHBoxLayout;
  const struct { const char* label; int id; } convs[] = {{"折算开关", IDC_CONVERSION_SWITCH},
                                                          {"材料", IDC_MATERIAL},
                                                          {"测试温度", IDC_TEST_TEMPERATURE},
                                                          {"折算温度", IDC_REFERENCE_TEMPERATURE}};
  for (const auto& c : convs) {
    conv->addWidget(new QLabel(u(c.label), results));
    conv->addWidget(add(resultLabel(results), c.id));
  }
  rg->addLayout(conv, 10, 0, 1, 4);
  auto* hidden = add(new QLabel(u("静态"), this), IDC_HIDDEN_LABEL);

  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(results);
  v->addWidget(hidden);
  v->addStretch();

  connect(phase, &QPushButton::clicked, this, &CQuorvexView::OnPhaseTest);
  connect(assist, &QPushButton::clicked, this, &CQuorvexView::OnAssistTest);
  connect(three, &QPushButton::clicked, this, &CQuorvexView::OnThreePhaseTest);
  connect(m_test, &QPushButton::clicked, this, &CQuorvexView::OnTest);
  connect(stop, &QPushButton::clicked, this, &CQuorvexView::OnEmergencyStop);
  connect(save, &QPushButton::clicked, this, &CQuorvexView::OnInstrumentSave);
  connect(print, &QPushButton::clicked, this, &CQuorvexView::OnInstrumentPrint);
  connect(exitTest, &QPushButton::clicked, this, &CQuorvexView::OnExitTest);
  // Only the operator's choices count as a change (as a list's selection
  // notification did); settings shown from the instrument send nothing back.
  connect(m_winding, QOverload<int>::of(&QComboBox::activated), this, &CQuorvexView::OnSelchangeWinding);
  // The activated signal also comes when the operator picks the entry already shown, so the value
  // is sent again. It does not come from setCurrentIndex or from refilling a list, which matters
  // because the radios refill the current list.
  connect(m_tapList, QOverload<int>::of(&QComboBox::activated), this, &CQuorvexView::OnSelchangeTap);
  connect(m_current, QOverload<int>::of(&QComboBox::activated), this, &CQuorvexView::OnSelchangeCurrent);
  connect(m_order, QOverload<int>::of(&QComboBox::activated), this, &CQuorvexView::OnSelchangeOrder);
  connect(m_deviceEdit, &QLineEdit::textEdited, this, &CQuorvexView::OnChangeDeviceNumber);
}

// Runs once after construction: a second call would add the 39 taps again. The taps must be in the
// list before ShowTestConditions, which looks the current tap up by its text. The button states
// set first are a starting point that wiringRadio adjusts when the wiring code is a known one.
void CQuorvexView::OnInitialUpdate() {
  for (int i = 1; i <= 39; ++i) m_tapList->addItem(QString::asprintf("%d", i));
  control(IDC_PHASE_TEST)->setEnabled(true);
  for (int id : {IDC_ASSIST_TEST, IDC_THREE_PHASE_TEST, IDC_EMERGENCY_STOP, IDC_TEST}) control(id)->setEnabled(false);
  SetTestOrder(m_model.testOrder);
  ShowTestConditions(m_windingGroup, m_tap, m_currentMask, m_currentCode, m_model.wiringCode);
  ClearResults();
  SetConversionDisplay(m_model.conversionSwitch, m_model.material, m_model.testTemperature,
                       m_model.referenceTemperature);
  ShowResults();
  m_deviceEdit->SetMaxLength(8);
  control(IDC_HIDDEN_LABEL)->hide();
  control(IDC_CONFIRM_CURRENT)->hide();
}

// Wiring radios.

bool CQuorvexView::isLowVoltageShown(bool* known) const {
  *known = m_winding->currentIndex() >= 0;
  return m_winding->currentText() == u("低压绕组");
}

// Brings the buttons, headings, stored code and current list into line with a base wiring code.
// Single codes 0x10 to 0x60 allow the phase test, and 0x71 to 0x73 allow the three-phase test
// instead. It reads the winding list, m_windingGroup, m_currentMask and m_currentCode, so these
// must be up to date before the call.
void CQuorvexView::wiringRadio(std::uint8_t code) {
  ClearChannelLabels();
  const bool single = code >= 0x10 && code <= 0x60;
  const bool line = code >= 0x40 && code <= 0x60;
  control(IDC_PHASE_TEST)->setEnabled(single);
  if (line) {
    bool known = false;
    const bool low = isLowVoltageShown(&known);
    // The assisted test is offered for a line pair on the low voltage winding. With no winding
    // selected there is nothing to decide by, and the button keeps its earlier state.
    if (known) control(IDC_ASSIST_TEST)->setEnabled(low);
  } else {
    control(IDC_ASSIST_TEST)->setEnabled(false);
  }
  control(IDC_THREE_PHASE_TEST)->setEnabled(!single);
  const bool lower = m_windingGroup == 3;
  auto name = [lower](const char* upper) { return lower ? QString::fromLatin1(upper).toLower() : QString::fromLatin1(upper); };
  if (single) {
    // The high digit picks the name: 0x50 / 0x10 - 1 is 4, which gives "BC", or "bc" for winding
    // group 3. The other five headings keep the dash from ClearChannelLabels.
    m_headings[0] = name(kUpperNames[code / 0x10 - 1]);
  } else {
    // Code 0x71 takes the first three names, A0, B0 and C0. Codes 0x72 and 0x73 start three
    // entries later and take AB, BC and CA.
    const char* const* first = code == 0x71 ? kUpperNames : kUpperNames + 3;
    const char* phases[3] = {"RA0", "RB0", "RC0"};
    for (int i = 0; i < 3; ++i) {
      m_headings[i] = name(first[i]);
      m_headings[3 + i] = name(phases[i]);
    }
  }
  m_model.wiringCode = code;
  ShowChannelLabels();
  control(IDC_CONFIRM_CURRENT)->hide();
  if (code == 0x71) fillYnCurrentList();
  else FillCurrentList(m_currentMask, m_currentCode);
}

void CQuorvexView::OnRadioPhaseA() { wiringRadio(0x10); }
void CQuorvexView::OnRadioPhaseB() { wiringRadio(0x20); }
void CQuorvexView::OnRadioPhaseC() { wiringRadio(0x30); }
void CQuorvexView::OnRadioLineAB() { wiringRadio(0x40); }
void CQuorvexView::OnRadioLineBC() { wiringRadio(0x50); }
void CQuorvexView::OnRadioLineCA() { wiringRadio(0x60); }
void CQuorvexView::OnRadioStarNeutral() { wiringRadio(0x71); }
void CQuorvexView::OnRadioStar() { wiringRadio(0x72); }
void CQuorvexView::OnRadioDelta() { wiringRadio(0x73); }

// Shows a code that did not come from a click. setChecked does not emit clicked, so wiringRadio is
// called here directly. It gets the base code from the table, so 0x90 checks BC and passes on
// 0x50. An unknown code leaves all radios unchecked and the headings, buttons and current list as
// they were.
void CQuorvexView::SetWiringRadios(std::uint8_t wiring) {
  for (QRadioButton* r : m_radios) r->setChecked(false);
  const int i = radioIndexOf(wiring);
  if (i < 0) return;
  m_radios[i]->setChecked(true);
  wiringRadio(kRadioCodes[i]);
}

// Bit 7 of the mask stands for current code 1 and bit 1 for code 7; bit 0 is not used. A mask of
// 0x90 has bits 7 and 4 set and so offers codes 1 and 4. If the text of the given code is not in
// the list, nothing is selected.
void CQuorvexView::FillCurrentList(std::uint8_t mask, std::uint8_t code) {
  m_current->clear();
  for (int bit = 7; bit >= 1; --bit)
    if (mask & (1u << bit)) m_current->addItem(currentText(8 - bit));
  m_current->setCurrentIndex(m_current->findText(currentText(code)));
}

// Code 0x71 offers at most three currents, taken from mask bits 7, 4 and 1. Besides filling the
// list this also rewrites m_currentCode to match the entry it looks for: a code of 2 selects "1A"
// and becomes 1. If the mask does not offer that entry, the list shows no selection.
void CQuorvexView::fillYnCurrentList() {
  m_current->clear();
  if (m_currentMask & 0x80) m_current->addItem(QStringLiteral("1A"));
  if (m_currentMask & 0x10) m_current->addItem(QStringLiteral("5A"));
  if (m_currentMask & 0x02) m_current->addItem(QStringLiteral("10A"));
  QString shown;
  if (m_currentCode < 4) {
    shown = QStringLiteral("1A");
    m_currentCode = 1;
  } else if (m_currentCode == 7) {
    shown = QStringLiteral("10A");
    m_currentCode = 5;
  } else {
    shown = QStringLiteral("5A");
    m_currentCode = 4;
  }
  m_current->setCurrentIndex(m_current->findText(shown));
}

// Conditions.

void CQuorvexView::setRadioCaptions(bool lower) {
  for (int i = 0; i < 6; ++i) m_radios[i]->setText(QString::fromLatin1(lower ? kLowerNames[i] : kUpperNames[i]));
}

void CQuorvexView::OnSelchangeWinding() {
  const QString text = m_winding->currentIndex() >= 0 ? m_winding->currentText() : u("高压绕组");
  if (text == u("低压绕组")) {
    setRadioCaptions(true);
    m_windingGroup = 3;
  } else {
    setRadioCaptions(false);
    m_windingGroup = text == u("高压绕组") ? 1 : 2;
  }
  if (CInstrument* inst = instrument()) inst->SetWindingGroup(m_windingGroup);
}

void CQuorvexView::OnSelchangeTap() {
  // The list begins at tap 1, so index 4 is tap 5. No selection counts as tap 1.
  m_tap = static_cast<std::uint8_t>(m_tapList->currentIndex() >= 0 ? m_tapList->currentIndex() + 1 : 1);
  if (CInstrument* inst = instrument()) inst->SetTapPosition(m_tap);
}

void CQuorvexView::OnSelchangeCurrent() {
  if (m_current->currentIndex() < 0) {
    m_currentCode = 1;
  } else if (int code = currentCodeFromText(m_current->currentText())) {
    m_currentCode = static_cast<std::uint8_t>(code);
  }
  if (CInstrument* inst = instrument()) inst->SetTestCurrent(m_currentCode);
}

void CQuorvexView::OnSelchangeOrder() {
  m_model.testOrder = static_cast<std::uint8_t>(m_order->currentIndex() >= 0 ? m_order->currentIndex() + 1 : 1);
  if (CInstrument* inst = instrument()) inst->SetTestOrder(m_model.testOrder);
}

// The number is kept at every keystroke but sent only when it has all 8 characters, the length
// limit set in OnInitialUpdate. confirmTestType sends m_deviceNumber whatever its length.
void CQuorvexView::OnChangeDeviceNumber() {
  m_deviceNumber = m_deviceEdit->text();
  if (m_deviceNumber.size() == 8)
    if (CInstrument* inst = instrument()) inst->SendDeviceNumber(m_deviceNumber);
}

void CQuorvexView::SetTestOrder(std::uint8_t order) {
  m_model.testOrder = order;
  // An order outside 1 to 3 leaves the list without a selection, while the model still holds the
  // value given.
  m_order->setCurrentIndex(order >= 1 && order <= 3 ? order - 1 : -1);
}

void CQuorvexView::SetDeviceNumber(const QString& text) {
  // The number came from the instrument: it is shown, not sent back.
  m_deviceEdit->setText(text);
  m_deviceNumber = text;
}

void CQuorvexView::ShowTestConditions(std::uint8_t group, std::uint8_t tap, std::uint8_t mask, std::uint8_t code,
                                      std::uint8_t wiring) {
  m_windingGroup = group;
  m_tap = tap;
  m_currentMask = mask;
  m_currentCode = code;
  // The winding must be set before SetWiringRadios below, because wiringRadio reads both this list
  // and m_windingGroup to choose the assist button's state and the case of the headings.
  m_winding->setCurrentIndex(group >= 1 && group <= 3 ? group - 1 : -1);
  setRadioCaptions(group == 3);
  m_tapList->setCurrentIndex(m_tapList->findText(QString::asprintf("%d", tap)));
  // A known wiring code fills the list again through SetWiringRadios. This call makes sure that
  // the new mask and code are also shown when the wiring code is unknown.
  FillCurrentList(mask, code);
  SetWiringRadios(wiring);
  // The view keeps the base code: an assisted test adds its 0x40 when it is
  // confirmed, so a code 0x90 from the instrument never becomes 0xD0.
  m_model.wiringCode = baseWiringCode(wiring);
}

// Copies the view's conditions to the frame. The stored wiring code carries the assist offset when
// the mode is assisted, for example 0x50 + 0x40 = 0x90, so the mode must be set before this call.
void CQuorvexView::StoreTestConditions() {
  TestConditions& c = m_frame->m_conditions;
  c.windingGroup = m_windingGroup;
  c.tap = m_tap;
  c.currentCode = m_currentCode;
  c.testOrder = m_model.testOrder;
  c.wiringCode = static_cast<std::uint8_t>(m_model.wiringCode + (m_model.testMode == ModeAssist ? kAssistOffset : 0));
  c.deviceNumber = m_deviceNumber;
}

void CQuorvexView::StampTestTime() {
  m_frame->m_conditions.testTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void CQuorvexView::ClearChannelLabels() { m_headings.fill(kDash); }

void CQuorvexView::ShowChannelLabels() {
  // Each id must have been registered by build as a QLabel: control() returns null for an unknown
  // id, and the cast is not checked.
  const int ids[6] = {1024, 1025, 1026, 1070, 1071, 1072};
  for (int i = 0; i < 6; ++i) static_cast<QLabel*>(control(ids[i]))->setText(m_headings[i]);
}

void CQuorvexView::EnableConditionControls(bool on) {
  for (int id : {IDC_WINDING, IDC_TAP, IDC_CURRENT, IDC_ORDER, IDC_DEVICE_NUMBER}) control(id)->setEnabled(on);
}

void CQuorvexView::EnableToolbar(bool on) { m_frame->toolBar()->setEnabled(on); }

// Mind the sense of the argument: true hides the two commands and false shows them.
void CQuorvexView::EnableFrameCommands(bool hide) {
  for (int id : {ID_HISTORY, ID_DEMAGNETIZE})
    if (QAction* a = m_frame->action(id)) a->setVisible(!hide);
}

// Test type and test flow.

void CQuorvexView::confirmTestType(std::uint8_t mode) {
  ClearResults();
  CInstrument* inst = instrument();
  const QString caption = u("系统提示");
  if (!inst || !inst->IsPortOpen()) {
    platform::messageBox(this, u("请先进行端口配置"), caption, platform::MsgIcon::Information);
    return;
  }
  if (!inst->IsConnected()) {
    platform::messageBox(this, u("请先连接设备"), caption, platform::MsgIcon::Information);
    return;
  }
  // The mode is set only after the port and connection checks have passed, so a refused request
  // leaves the earlier mode in place. StoreTestConditions below depends on it.
  m_model.testMode = mode;
  const std::uint8_t wiring = static_cast<std::uint8_t>(m_model.wiringCode + (mode == ModeAssist ? kAssistOffset : 0));
  inst->SetTestType(m_tap, m_windingGroup, wiring, m_currentCode);  // 500 ms before the next frame
  inst->SendDeviceNumber(m_deviceNumber);
  ShowResults();
  StoreTestConditions();
  // ShowMeasurement checks this flag before it enables the test button, and OnExitTest clears it.
  m_typeConfirmed = true;
  control(IDC_TEST)->setEnabled(true);
}

void CQuorvexView::OnPhaseTest() { confirmTestType(ModePhase); }
void CQuorvexView::OnAssistTest() { confirmTestType(ModeAssist); }
void CQuorvexView::OnThreePhaseTest() { confirmTestType(ModeThreePhase); }

// The button's caption is the state of the run: it decides what a click does, and the click then
// sets the caption for the next one. Changing a caption text in one place only would break the
// sequence.
void CQuorvexView::OnTest() {
  control(IDC_HIDDEN_LABEL)->hide();
  const QString text = m_test->text();
  CInstrument* inst = instrument();
  // The model holds the code without the assist offset, so it can be compared directly with 0x72
  // and 0x73.
  const bool stepping = m_model.wiringCode == 0x72 || m_model.wiringCode == 0x73;
  // Used only by the first click of a run, so the later steps of a Y or D run keep the readings
  // already in the grid.
  auto lockAndClear = [this] {
    EnableToolbar(false);
    EnableConditionControls(false);
    EnableFrameCommands(true);
    ClearResults();
    ShowResults();
  };
  auto running = [this] {
    control(IDC_EMERGENCY_STOP)->setEnabled(true);
    control(IDC_INSTRUMENT_SAVE)->setEnabled(false);
    control(IDC_INSTRUMENT_PRINT)->setEnabled(false);
  };
  // A Y or D run takes three clicks, and each sends ContinueTest: the caption goes from "测试" to
  // "继续测试1", "继续测试2" and "暂停".
  if (stepping) {
    if (text == u("测试")) {
      lockAndClear();
      m_test->setText(u("继续测试1"));
    } else if (text == u("继续测试1")) {
      m_test->setText(u("继续测试2"));
    } else if (text == u("继续测试2")) {
      m_test->setText(u("暂停"));
    } else {
      return;  // "暂停" during a Y or D run does nothing
    }
    // Each step locks the button so that the next one cannot be started too early. ShowMeasurement
    // unlocks it when a reading arrives.
    m_test->setEnabled(false);
    running();
    if (inst) inst->ContinueTest();
    return;
  }
  if (text == u("测试")) {
    lockAndClear();
    m_test->setText(u("暂停"));
    running();
    if (inst) inst->StartTest();
  } else if (text == u("暂停")) {
    // Pausing frees the toolbar, but the condition controls and the two hidden commands stay as
    // the run left them; OnExitTest releases those.
    EnableToolbar(true);
    m_test->setText(u("测试"));
    for (int id : {IDC_EMERGENCY_STOP, IDC_INSTRUMENT_SAVE, IDC_INSTRUMENT_PRINT}) control(id)->setEnabled(true);
    StampTestTime();
    if (inst) inst->StopTest();
  }
}

// The stop command goes out before any control is changed. Setting the caption back to "测试" also
// makes a Y or D run start again from its first step.
void CQuorvexView::OnEmergencyStop() {
  if (CInstrument* inst = instrument()) inst->EmergencyStop();
  m_test->setText(u("测试"));
  EnableToolbar(true);
  control(IDC_EMERGENCY_STOP)->setEnabled(false);
  for (int id : {IDC_INSTRUMENT_SAVE, IDC_INSTRUMENT_PRINT, IDC_TEST}) control(id)->setEnabled(true);
  StampTestTime();
}

void CQuorvexView::OnInstrumentSave() {
  if (CInstrument* inst = instrument()) inst->SaveOnInstrument();
}

void CQuorvexView::OnInstrumentPrint() {
  if (CInstrument* inst = instrument()) inst->SendCommandCode(CmdPrintResult);
}

void CQuorvexView::OnExitTest() {
  // Leaving the test unlocks what its run locked: the toolbar, the
  // conditions, the two hidden toolbar buttons and the instrument's save and
  // print buttons.
  EnableToolbar(true);
  EnableConditionControls(true);
  EnableFrameCommands(false);
  for (int id : {IDC_INSTRUMENT_SAVE, IDC_INSTRUMENT_PRINT}) control(id)->setEnabled(true);
  if (CInstrument* inst = instrument()) inst->ExitTest();
  m_typeConfirmed = false;
  ClearResults();
  ShowResults();
  m_test->setEnabled(false);
  m_test->setText(u("测试"));
  control(IDC_HIDDEN_LABEL)->hide();
}

// The result grid.

void CQuorvexView::ShowVoltage(const std::uint8_t* d) {
  m_model.showVoltage(d);
  ShowResults();
}

void CQuorvexView::ShowMeasurement(const std::uint8_t* d) {
  // A reading still on its way after 退出 leaves 测试 as 退出 left it.
  if (m_typeConfirmed) m_test->setEnabled(true);
  m_model.showMeasurement(d);
  ShowResults();
}

void CQuorvexView::ShowPhaseUnbalance(const std::uint8_t* d) {
  m_model.showPhaseUnbalance(d);
  ShowResults();
}

void CQuorvexView::ShowCurrent(const std::uint8_t* d) {
  m_model.showCurrent(d);
  ShowResults();
}

void CQuorvexView::ShowThreePhaseResult(const std::uint8_t* d) {
  m_model.showThreePhaseResult(d);
  ShowResults();
}

// This and ClearResults change the model only. The labels keep their old texts until ShowResults
// is called.
void CQuorvexView::ParseResultData(const std::uint8_t* block) { m_model.parseResultData(block); }

void CQuorvexView::ClearResults() { m_model.clearResults(); }

void CQuorvexView::ShowResults() {
  // The rule is applied to the model before the texts are copied, so the labels show its outcome.
  // For this reason results should reach the labels through this method and not be set one by one.
  m_model.applyOpenCircuitRule();
  const ResultTexts& t = m_model.texts;
  auto set = [this](int id, const QString& s) { static_cast<QLabel*>(control(id))->setText(s); };
  const int measuredPhase[3] = {IDC_MEASURED_PHASE_1, IDC_MEASURED_PHASE_2, IDC_MEASURED_PHASE_3};
  for (int c = 0; c < 3; ++c) {
    set(IDC_CONVERTED_LINE_1 + c, t.convertedLine[c]);
    set(IDC_MEASURED_LINE_1 + c, t.measuredLine[c]);
    set(IDC_CURRENT_1 + c, t.current[c]);
    set(IDC_VOLTAGE_1 + c, t.voltage[c]);
    set(IDC_CONVERTED_PHASE_1 + c, t.convertedPhase[c]);
    set(measuredPhase[c], t.measuredPhase[c]);
  }
  set(IDC_LINE_UNBALANCE, t.lineUnbalance);
  set(IDC_PHASE_UNBALANCE, t.phaseUnbalance);
  set(IDC_LOAD_TIME, t.loadTime);
}

// Updates the model and the four conversion labels but not the result grid. ShowConversion is the
// variant that redraws the grid too.
void CQuorvexView::SetConversionDisplay(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT, std::uint8_t refT) {
  m_model.setConversionDisplay(sw, mat, testT, refT);
  const ConversionTexts& c = m_model.conversion;
  static_cast<QLabel*>(control(IDC_CONVERSION_SWITCH))->setText(c.conversionSwitch);
  static_cast<QLabel*>(control(IDC_MATERIAL))->setText(c.material);
  static_cast<QLabel*>(control(IDC_TEST_TEMPERATURE))->setText(c.testTemperature);
  static_cast<QLabel*>(control(IDC_REFERENCE_TEMPERATURE))->setText(c.referenceTemperature);
}

void CQuorvexView::ShowConversion(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT, std::uint8_t refT) {
  SetConversionDisplay(sw, mat, testT, refT);
  ShowResults();
}

void CQuorvexView::SetRecordSettings(std::uint8_t wiring, std::uint8_t sw, std::uint8_t mat, std::uint8_t testT,
                                     std::uint8_t refT) {
  // As with the conditions reply, the view keeps the base code: an assisted
  // record's 0x90 never becomes the next test's code (0xD0 when assisted).
  m_model.wiringCode = baseWiringCode(wiring);
  SetConversionDisplay(sw, mat, testT, refT);
}

// The text is also kept in m_resultReport, so each call replaces the one built before.
QString CQuorvexView::BuildResultText(int windingGroup, bool storedRecord) {
  m_resultReport = m_model.buildResultText(windingGroup, storedRecord);
  return m_resultReport;
}

}  // namespace quorvex
