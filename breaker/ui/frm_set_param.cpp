/*
 * Edits a test's parameters on a private copy of the global record, so that Cancel changes nothing
 * in it. Data goes from the record through LoadParamInputs into a plain TParamInputs and from
 * there into the controls; on OK it is collected again, checked into a copy, and only then stored
 * in gTestRecord. The title page can also exchange its fields with the instrument without closing
 * the dialog. A caller constructs the dialog, picks a page with ShowPage, which also loads the
 * controls, and then runs it; RunSetParamDialog does these steps in order.
 */
#include "frm_set_param.h"

#include "dialog_buttons.h"
#include "translate.h"

#include "frm_main.h"
#include "main_dialogs.h"

#include "link/title_exchange.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brevik {
namespace {

// Stands in for exec() when it is set. It is shared by every instance of the dialog and empty at
// the start.
TFrmSetParam::Runner gRunner;

// The gap where a box stands in a speed-definition item.
const QString kGap = QString(17, QLatin1Char(' '));
// Shorter than kGap, but still a gap to PlaceGapBoxes, which counts a run of ten or more blanks.
const QString kGap15 = QString(15, QLatin1Char(' '));

// The index is the page number that ShowPage takes; the English list must keep the same order.
const char* const kPageZh[8] = {"用户信息", "测量模式", "测速选型", "电源操控",
                                "合分操作", "动作电压", "同步触发", "参数显示"};
const char* const kPageEn[8] = {"Title",    "Test Mode", "Velocity", "Power",
                                "Sequence", "Min.trip",  "Trigger",  "Results"};

// The index of an item is the value carried in TParamInputs::speedFixed, so the order is part of
// the data. Both languages must list the definitions in the same order.
const char* const kFixedZh[kFixedSpeedItems] = {
    "分后10ms，合前10ms",    "分合前后各5ms",    "分后6mm，合前6mm",  "分后6mm，合全程",
    "分后12mm，合前12mm",    "分后12mm，合全程", "分后32mm,合前16mm", "分后72mm,合前36mm",
    "分后90mm,合前40mm",     "分合全程",         "分合全程10%-90%",   "分-行程90%，行程10%-合",
    "分-行程80%，行程20%-合"};
const char* const kFixedEn[kFixedSpeedItems] = {
    "O point+10ms,C point -10ms",      "O point+5ms,C point -5ms",
    "O point+6mm,C point -6mm",        "O point+6mm,C (100% travel)",
    "O point+12mm,C point -12mm",      "O point+12mm,C(100% travel)",
    "O point+32mm,C point -16mm",      "O point+72mm,C point -36mm",
    "O point+90mm,C point -40mm",      "O  or C(100% travel)",
    "O  or C(10% travel-90% travel )", "O  to 90% travel,10% travel to C",
    "O  to 80% travel,20% travel to C"};

// The texts hold runs of blanks where number boxes are laid over them. Items 0, 2, 4 and 5 have
// two gaps, items 1 and 3 have one, and the gapBox calls in CreateControls rely on these numbers.
// Single blanks, as in "(100% travel)", are not gaps.
QStringList editableItems(bool chinese) {
  const QString g = kGap;
  if (chinese)
    return {
        QString::fromUtf8("分后") + g + QString::fromUtf8("ms,合前") + g + "ms",
        QString::fromUtf8("分合前后各") + g + "ms",
        QString::fromUtf8("分后") + g + QString::fromUtf8("mm,合前") + g + "mm",
        QString::fromUtf8("分后") + g + QString::fromUtf8("mm,合全程 "),
        QString::fromUtf8("分合全程") + g + QString::fromUtf8("％～") + g + QString::fromUtf8("％"),
        QString::fromUtf8("分－行程") + g + QString::fromUtf8("％，行程") + g + QString::fromUtf8("％－合")};
  return {"O point+" + g + "ms,C point-" + g + "ms", "O/C point+/-" + g + "ms",
          "O point+" + g + "mm,C point-" + g + "mm", "O point+" + g + "mm,C (100% travel)",
          "O/C travel" + g + "%~" + g + "%",         "O to travel" + g + "%,travel" + kGap15 + "% to C"};
}

// The validator filters typed characters only: an empty box and "1.2.3" both get through, so the
// text must still be checked before it is used as a number.
QLineEdit* numberBox(QWidget* parent, const char* name, bool wholeOnly, int width = 60) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // The date boxes take digits only; the other number boxes digits and ".".
  e->setValidator(new QRegularExpressionValidator(
      QRegularExpression(wholeOnly ? QStringLiteral("[0-9]*") : QStringLiteral("[0-9.]*")), e));
  e->setFixedWidth(width);
  return e;
}

QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), parent);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

// A null name leaves the button without an object name, as for the time-resolution items, which
// are reached through their array.
QRadioButton* radio(QWidget* parent, const char* name, const char* text) {
  auto* r = new QRadioButton(QString::fromUtf8(text), parent);
  if (name) r->setObjectName(QLatin1String(name));
  return r;
}

QGroupBox* group(QWidget* parent, const char* name, const char* title) {
  auto* g = new QGroupBox(QString::fromUtf8(title), parent);
  g->setObjectName(QLatin1String(name));
  return g;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text) {
  auto* c = new QCheckBox(QString::fromUtf8(text), parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

// Checks one button of a set, or none (then every one is cleared).
void checkOnly(std::initializer_list<QRadioButton*> buttons, int index) {
  int i = 0;
  for (QRadioButton* b : buttons) {
    // Qt refuses to clear the checked button of an auto-exclusive set, so the property is taken
    // off while the state is set and then put back. This is what lets index -1 clear the whole
    // set.
    const bool excl = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(i++ == index);
    b->setAutoExclusive(excl);
  }
}
// The same for an array. An exclusive button group also refuses to have its checked button
// cleared, so exclusivity is lifted for the loop. Where no group is passed, the buttons' own
// auto-exclusivity clears the former choice when the new one is checked.
template <size_t N>
void checkOnly(const std::array<QRadioButton*, N>& buttons, QButtonGroup* g, int index) {
  if (g) g->setExclusive(false);
  for (size_t i = 0; i < N; ++i) buttons[i]->setChecked(static_cast<int>(i) == index);
  if (g) g->setExclusive(true);
}
// Returns -1 when no button is checked, the same value that clears a set in checkOnly, so an empty
// choice survives a trip through TParamInputs.
template <size_t N>
int checkedIndex(const std::array<QRadioButton*, N>& buttons) {
  for (size_t i = 0; i < N; ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}
int checkedIndex(std::initializer_list<const QRadioButton*> buttons) {
  int i = 0;
  for (const QRadioButton* b : buttons) {
    if (b->isChecked()) return i;
    ++i;
  }
  return -1;
}

}  // namespace

// Replaces the runner for all later dialogs; an empty one brings exec() back.
void TFrmSetParam::setRunner(Runner runner) {
  gRunner = std::move(runner);
}
// A runner gets the filled dialog and must return a dialog code, because RunSetParamDialog
// compares the result with QDialog::Accepted.
int TFrmSetParam::run(TFrmSetParam* dialog) {
  return gRunner ? gRunner(dialog) : dialog->exec();
}

// record_ starts as a copy of the global test record and is the only record the controls work on
// until OK.
TFrmSetParam::TFrmSetParam(QWidget* parent) : QDialog(parent), record_(gTestRecord) {
  setObjectName(QStringLiteral("FrmSetParam"));
  // Comes first, since every later step uses the controls made here.
  CreateControls();
  // 1. the break buttons by the number-of-breaks setting
  rbentry2->setEnabled(gbSystemEntryNum != 1);
  // Setting 1 leaves only 3 breaks to choose, 2 adds 6, and any other value adds 12 as well.
  rbentry3->setEnabled(gbSystemEntryNum != 1 && gbSystemEntryNum != 2);
  // 2. minimum trip over RS-232 only
  RBTestMode1->setEnabled(!gbCommMode);
  // 3.
  LockVoltageInputs();
  // 4. items and page captions in the language, the boxes in their gaps
  SetLanguageTexts();
  // 5.
  TranslateForm(gbChinese, this);
  // 6. the coil type only on instruments with the feature
  if (giDevFeatureNibble == 0) GBCoil->hide();
  // Comes last because the positions are measured from the final texts and font. Later changes of
  // size or font repeat it through eventFilter.
  PlaceGapBoxes();
}

// Builds all pages with their Chinese captions; the constructor changes the language afterwards.
// No values are set here, that is left to LoadControls.
void TFrmSetParam::CreateControls() {
  auto* top = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setUsesScrollButtons(false);  // all eight page tabs in view
  top->addWidget(PageControl);
  // Object names count from 1 and page numbers from 0: page 2, the speed page, is "TabSheet3".
  for (int i = 0; i < 8; ++i) {
    pages[i] = new QWidget(PageControl);
    pages[i]->setObjectName(QStringLiteral("TabSheet%1").arg(i + 1));
    PageControl->addTab(pages[i], QString::fromUtf8(kPageZh[i]));
  }

  // ---- page 0: titles and factory date
  {
    QWidget* p = pages[0];
    auto* g = new QGridLayout(p);
    auto text = [p](const char* name) {
      auto* e = new QLineEdit(p);
      e->setObjectName(QLatin1String(name));
      e->setMinimumWidth(180);
      return e;
    };
    EdtSetXHGG = text("EdtSetXHGG");
    EdtSetZZDW = text("EdtSetZZDW");
    EdtSetCCBH = text("EdtSetCCBH");
    EdtSetSYDD = text("EdtSetSYDD");
    EdtSetSYDW = text("EdtSetSYDW");
    EdtSetSYRY = text("EdtSetSYRY");
    EdtSetSYYQ = text("EdtSetSYYQ");
    MemoRemark = text("MemoRemark");
    EdtSetY = numberBox(p, "EdtSetY", true, 56);
    EdtSetM = numberBox(p, "EdtSetM", true, 36);
    EdtSetD = numberBox(p, "EdtSetD", true, 36);
    EdtSetY->setMaxLength(4);
    EdtSetM->setMaxLength(2);
    EdtSetD->setMaxLength(2);
    auto* date = new QHBoxLayout;
    date->addWidget(EdtSetY);
    date->addWidget(label(p, "lblSetY", "年"));
    date->addWidget(EdtSetM);
    date->addWidget(label(p, "lblSetM", "月"));
    date->addWidget(EdtSetD);
    date->addWidget(label(p, "lblSetD", "日"));
    date->addStretch();
    int row = 0;
    // Caption and box share one row, and the counter moves on only after the box is placed. The
    // date line is put in by hand because it is a layout, not a single box.
    auto add = [&](const char* name, const char* caption, QLineEdit* e) {
      g->addWidget(label(p, name, caption), row, 0);
      g->addWidget(e, row++, 1);
    };
    add("lblSetXHGG", "型号规格", EdtSetXHGG);
    add("lblSetZZDW", "制造单位", EdtSetZZDW);
    add("lblSetCCBH", "出厂编号", EdtSetCCBH);
    g->addWidget(label(p, "lblSetDate", "出厂日期"), row, 0);
    g->addLayout(date, row++, 1);
    add("lblSetSYDD", "实验地点", EdtSetSYDD);
    add("lblSetSYDW", "实验单位", EdtSetSYDW);
    add("lblSetSYRY", "实验人员", EdtSetSYRY);
    add("lblSetSYYQ", "实验仪器", EdtSetSYYQ);
    add("lblRemark", "备    注", MemoRemark);
    auto* buttons = new QHBoxLayout;
    BtnRead = new QPushButton(QString::fromUtf8("表头读取"), p);
    BtnRead->setObjectName(QStringLiteral("BtnRead"));
    BtnSet = new QPushButton(QString::fromUtf8("表头设置"), p);
    BtnSet->setObjectName(QStringLiteral("BtnSet"));
    buttons->addStretch();
    buttons->addWidget(BtnRead);
    buttons->addWidget(BtnSet);
    g->addLayout(buttons, row++, 0, 1, 2);
    // The counter already stands past the button row, so this empty row takes the spare height and
    // keeps the fields together at the top.
    g->setRowStretch(row, 1);
    g->setColumnStretch(2, 1);
    connect(BtnRead, &QPushButton::clicked, this, &TFrmSetParam::BtnReadClick);
    connect(BtnSet, &QPushButton::clicked, this, &TFrmSetParam::BtnSetClick);
  }

  // ---- page 1: test mode and length, travel sensor
  {
    QWidget* p = pages[1];
    auto* v = new QVBoxLayout(p);
    auto* timeRow = new QHBoxLayout;
    EdtM3TestTime = numberBox(p, "EdtM3TestTime", false);
    timeRow->addWidget(label(p, "lblM3TestTime", "测量时间(S):"));
    timeRow->addWidget(EdtM3TestTime);
    timeRow->addStretch();
    v->addLayout(timeRow);
    // The time-resolution group stands under the sample-rate group, which
    // covers it.
    RGTimeInterval = group(p, "RGTimeInterval", "时间分辨率：");
    {
      auto* l = new QHBoxLayout(RGTimeInterval);
      timeIntervalItems[0] = radio(RGTimeInterval, nullptr, "0.01 ms");
      timeIntervalItems[1] = radio(RGTimeInterval, nullptr, "0.1 ms");
      for (QRadioButton* b : timeIntervalItems) {
        l->addWidget(b);
        connect(b, &QRadioButton::clicked, this, &TFrmSetParam::RGTimeIntervalClick);
      }
    }
    // Hidden, but setInputs and inputs still carry its choice, so the value in the record is kept.
    RGTimeInterval->hide();
    GBSampleRate = group(p, "GBSampleRate", "采样速率");
    {
      auto* l = new QHBoxLayout(GBSampleRate);
      SampleRate0 = radio(GBSampleRate, "SampleRate0", "100Ksps");
      SampleRate1 = radio(GBSampleRate, "SampleRate1", "10Ksps");
      l->addWidget(SampleRate0);
      l->addWidget(SampleRate1);
      l->addStretch();
      // The rate buttons share their handler with the test-mode buttons below and pass tags 0 and
      // 1.
      connect(SampleRate0, &QRadioButton::clicked, this, [this] { TestModeOrRateClick(0); });
      connect(SampleRate1, &QRadioButton::clicked, this, [this] { TestModeOrRateClick(1); });
    }
    v->addWidget(GBSampleRate);
    GBTestMode = group(p, "GBTestMode", "测量模式");
    {
      auto* l = new QGridLayout(GBTestMode);
      RBTestMode1 = radio(GBTestMode, "RBTestMode1", "低电压动作");
      RBTestMode2 = radio(GBTestMode, "RBTestMode2", "时间");
      RBTestMode3 = radio(GBTestMode, "RBTestMode3", "时间-速度");
      RBTestMode4 = radio(GBTestMode, "RBTestMode4", "时间-速度(3)");
      int tag = 0;
      // The tag is captured by value, so each button keeps its own. It also gives the place in two
      // columns: tag 3 stands in row 1, column 1.
      for (QRadioButton* b : {RBTestMode1, RBTestMode2, RBTestMode3, RBTestMode4}) {
        l->addWidget(b, tag / 2, tag % 2);
        connect(b, &QRadioButton::clicked, this, [this, tag] { TestModeOrRateClick(tag); });
        ++tag;
      }
    }
    v->addWidget(GBTestMode);
    GBResSetup = group(p, "GBResSetup", "行程传感器");
    {
      auto* l = new QGridLayout(GBResSetup);
      RBResSetup0 = radio(GBResSetup, "RBResSetup0", "定标：标称长度 ");
      RBResSetup1 = radio(GBResSetup, "RBResSetup1", "不定：校准行程   ");
      EdtTestResLength = numberBox(GBResSetup, "EdtTestResLength", false, 70);
      EdtTestResDistance = numberBox(GBResSetup, "EdtTestResDistance", false, 70);
      l->addWidget(RBResSetup0, 0, 0);
      l->addWidget(EdtTestResLength, 0, 1);
      l->addWidget(label(GBResSetup, "lblTestResLengthMm", "mm"), 0, 2);
      l->addWidget(RBResSetup1, 1, 0);
      l->addWidget(EdtTestResDistance, 1, 1);
      l->addWidget(label(GBResSetup, "lblTestResDistanceMm", "mm"), 1, 2);
      l->setColumnStretch(3, 1);
    }
    v->addWidget(GBResSetup);
    v->addStretch();
  }

  // ---- page 2: number of breaks and speed definition
  {
    QWidget* p = pages[2];
    auto* v = new QVBoxLayout(p);
    GBEntry = group(p, "GBEntry", "断口数");
    {
      auto* l = new QHBoxLayout(GBEntry);
      rbentry1 = radio(GBEntry, "rbentry1", "3");
      rbentry2 = radio(GBEntry, "rbentry2", "6");
      rbentry3 = radio(GBEntry, "rbentry3", "12");
      l->addWidget(rbentry1);
      l->addWidget(rbentry2);
      l->addWidget(rbentry3);
      l->addStretch();
    }
    v->addWidget(GBEntry);
    auto* h = new QHBoxLayout;
    // The speed definitions: a group box of radio buttons, one button group.
    auto speedItems = [this](QWidget* box, QButtonGroup*& buttons, auto& items) {
      // The group is owned by the dialog, and each button's id in it equals its array index, which
      // is also the number stored in TParamInputs.
      buttons = new QButtonGroup(this);
      auto* l = new QVBoxLayout(box);
      for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        items[i] = new QRadioButton(box);
        buttons->addButton(items[i], i);
        l->addWidget(items[i]);
      }
      l->addStretch();
    };
    RGOutSddyS1 = group(p, "RGOutSddyS1", "速度定义(不可编辑部分)");
    speedItems(RGOutSddyS1, fixedGroup_, fixedSpeedItems);
    RGOutSddyS2 = group(p, "RGOutSddyS2", "速度定义(可编辑部分)");
    speedItems(RGOutSddyS2, editableGroup_, editableSpeedItems);
    // A click in one group clears the other.
    connect(fixedGroup_, &QButtonGroup::idClicked, this,
            [this](int) { checkOnly(editableSpeedItems, editableGroup_, -1); });
    // idClicked comes only from clicks by the user, so checkOnly, here or in setInputs, does not
    // start another round of clearing.
    connect(editableGroup_, &QButtonGroup::idClicked, this,
            [this](int) { checkOnly(fixedSpeedItems, fixedGroup_, -1); });
    // Makes a number box as a child of the radio button whose text has the gap. No layout places
    // it; PlaceGapBoxes does so from the entry added here. Gaps count from 0 within one text. An
    // item with two boxes installs the filter twice, which Qt treats as one installation.
    auto gapBox = [this](const char* name, int item, int gap) {
      QRadioButton* owner = editableSpeedItems[item];
      QLineEdit* e = numberBox(owner, name, false, 40);
      gapBoxes_.push_back({e, owner, gap});
      owner->installEventFilter(this);
      return e;
    };
    EdtTT1_1 = gapBox("EdtTT1_1", 0, 0);
    EdtTT1_2 = gapBox("EdtTT1_2", 0, 1);
    EdtTT2 = gapBox("EdtTT2", 1, 0);
    EdtSS1_1 = gapBox("EdtSS1_1", 2, 0);
    EdtSS1_2 = gapBox("EdtSS1_2", 2, 1);
    EdtSS2 = gapBox("EdtSS2", 3, 0);
    EdtPP1_1 = gapBox("EdtPP1_1", 4, 0);
    // Item 4 is the travel range in percent: gap 0 is its lower bound and gap 1 its upper bound.
    EdtPP1_2 = gapBox("EdtPP1_2", 4, 1);
    EdtPP2_1 = gapBox("EdtPP2_1", 5, 0);
    EdtPP2_2 = gapBox("EdtPP2_2", 5, 1);
    h->addWidget(RGOutSddyS1);
    h->addWidget(RGOutSddyS2, 1);
    v->addLayout(h);
  }

  // ---- page 3: operating power
  {
    QWidget* p = pages[3];
    auto* v = new QVBoxLayout(p);
    auto* src = group(p, "GBSourceMode", "电源");
    auto* l = new QGridLayout(src);
    RBSourceMode0 = radio(src, "RBSourceMode0", "内电源(V)");
    RBSourceMode1 = radio(src, "RBSourceMode1", "外电源");
    RBSourceMode2 = radio(src, "RBSourceMode2", "外同步");
    EdtSetVoltage = numberBox(src, "EdtSetVoltage", false);
    l->addWidget(RBSourceMode0, 0, 0);
    l->addWidget(EdtSetVoltage, 0, 1);
    l->addWidget(RBSourceMode1, 1, 0);
    l->addWidget(RBSourceMode2, 2, 0);
    l->setColumnStretch(2, 1);
    v->addWidget(src);
    // The constructor hides this group when giDevFeatureNibble is 0.
    GBCoil = group(p, "GBCoil", "线圈类型：");
    auto* c = new QHBoxLayout(GBCoil);
    rbCir1 = radio(GBCoil, "rbCir1", "自闭锁");
    rbCir2 = radio(GBCoil, "rbCir2", "电保持");
    c->addWidget(rbCir1);
    c->addWidget(rbCir2);
    c->addStretch();
    v->addWidget(GBCoil);
    v->addStretch();
  }

  // ---- page 4: the close/open sequence
  {
    QWidget* p = pages[4];
    auto* v = new QVBoxLayout(p);
    auto* ops = group(p, "GBOperateMode", "操作方式");
    auto* g = new QGridLayout(ops);
    const char* const names[6] = {"RBOperateMode0", "RBOperateMode1", "RBOperateMode2",
                                  "RBOperateMode3", "RBOperateMode4", "RBOperateMode5"};
    const char* const texts[6] = {"合闸", "分闸", "合分", "分合", "分合分", "合分合"};
    // The index is the operate mode itself: 0 and 1 are the single operations, 2 to 5 the combined
    // sequences. EnableSequences and OperateModeClick depend on this split.
    for (int i = 0; i < 6; ++i) {
      RBOperateMode[i] = radio(ops, names[i], texts[i]);
      g->addWidget(RBOperateMode[i], i, 0);
      connect(RBOperateMode[i], &QRadioButton::clicked, this, &TFrmSetParam::OperateModeClick);
    }
    // Each box stands between the two halves of its caption ("持续时间 ... ms").
    auto boxed = [&](int row, int column, const char* name, const char* before, const char* after,
                     int limit) {
      QLineEdit* e = numberBox(ops, name, false, 56);
      // The limit counts characters: the two durations take four, the delays three.
      e->setMaxLength(limit);
      // Dropping the first three letters, "Edt", ties the label names to the box: EdtCloseTime
      // gets lblCloseTime before it and lblCloseTimeMs after it. A box name passed here must
      // therefore begin with a prefix of three letters.
      const QByteArray base = QByteArray("lbl") + QByteArray(name + 3);
      QLabel* a = label(ops, base.constData(), before);
      QLabel* b = label(ops, (base + "Ms").constData(), after);
      // Only the leading caption is collected; SetLanguageTexts gives these labels another font in
      // English.
      sequenceLabels.push_back(a);
      auto* h = new QHBoxLayout;
      h->addWidget(a);
      h->addWidget(e);
      h->addWidget(b);
      h->addSpacing(12);
      g->addLayout(h, row, column);
      return e;
    };
    // The row equals the operate mode, so each box stands beside the button it belongs to; modes 4
    // and 5 need two delays and use column 2 as well.
    EdtCloseTime = boxed(0, 1, "EdtCloseTime", "持续时间", "ms", 4);
    EdtOpenTime = boxed(1, 1, "EdtOpenTime", "持续时间", "ms", 4);
    EdtCloseOpenDelay = boxed(2, 1, "EdtCloseOpenDelay", "合始延时", "ms分始", 3);
    EdtOpenCloseDelay = boxed(3, 1, "EdtOpenCloseDelay", "分始延时", "ms合始", 3);
    EdtOpenCloseOpenDelay1 = boxed(4, 1, "EdtOpenCloseOpenDelay1", "分始延时", "ms合始", 3);
    EdtOpenCloseOpenDelay2 = boxed(4, 2, "EdtOpenCloseOpenDelay2", "合始延时", "ms分始", 3);
    EdtCloseOpenCloseDelay1 = boxed(5, 1, "EdtCloseOpenCloseDelay1", "合始延时", "ms分始", 3);
    EdtCloseOpenCloseDelay2 = boxed(5, 2, "EdtCloseOpenCloseDelay2", "分始延时", "ms合始", 3);
    g->setColumnStretch(3, 1);
    // The order must match TParamInputs::delays, which setInputs and inputs walk by index. The two
    // durations are left out because EnableSequences must not disable them.
    delayBoxes_ = {EdtCloseOpenDelay,      EdtOpenCloseDelay,       EdtOpenCloseOpenDelay1,
                   EdtOpenCloseOpenDelay2, EdtCloseOpenCloseDelay1, EdtCloseOpenCloseDelay2};
    v->addWidget(ops);
    v->addStretch();
  }

  // ---- page 5: the minimum-trip ramp
  {
    QWidget* p = pages[5];
    auto* v = new QVBoxLayout(p);
    auto* g = new QGridLayout;
    EdtM1StartVoltage = numberBox(p, "EdtM1StartVoltage", false);
    EdtM1StopVoltage = numberBox(p, "EdtM1StopVoltage", false);
    EdtM1VoltageOffset = numberBox(p, "EdtM1VoltageOffset", false, 36);
    EdtM1TimeOffset = numberBox(p, "EdtM1TimeOffset", false, 36);
    // One character at most, so neither the voltage step nor the interval can exceed 9.
    EdtM1VoltageOffset->setMaxLength(1);
    EdtM1TimeOffset->setMaxLength(1);
    g->addWidget(label(p, "lblM1StartVoltage", "起始电压(V)"), 0, 0);
    g->addWidget(EdtM1StartVoltage, 0, 1);
    g->addWidget(label(p, "lblM1StopVoltage", "终止电压(V)"), 1, 0);
    g->addWidget(EdtM1StopVoltage, 1, 1);
    g->addWidget(label(p, "lblM1VoltageOffset", "升压幅度(V)"), 2, 0);
    g->addWidget(EdtM1VoltageOffset, 2, 1);
    g->addWidget(label(p, "lblM1TimeOffset", "间隔时间(S)"), 3, 0);
    g->addWidget(EdtM1TimeOffset, 3, 1);
    g->setColumnStretch(2, 1);
    v->addLayout(g);
    RGLowVolTrig = group(p, "RGLowVolTrig", "动作判断");
    auto* l = new QHBoxLayout(RGLowVolTrig);
    // The buttons get their texts in SetLanguageTexts. Being children of one group box, they
    // exclude each other without a button group.
    for (auto& b : lowVolTrigItems) {
      b = new QRadioButton(RGLowVolTrig);
      l->addWidget(b);
    }
    l->addStretch();
    v->addWidget(RGLowVolTrig);
    v->addStretch();
  }

  // ---- page 6: trigger
  {
    QWidget* p = pages[6];
    auto* g = new QGridLayout(p);
    CBTrigVoltage = check(p, "CBTrigVoltage", "同步触发电压");
    CBTrigCurrent = check(p, "CBTrigCurrent", "同步触发电流(A)");
    CBTrigSensor = check(p, "CBTrigSensor", "同步触发传感器");
    CBTrigCloseOpen = check(p, "CBTrigCloseOpen", "同步触发断口跳变");
    EdtTrigCurrent = numberBox(p, "EdtTrigCurrent", false);
    g->addWidget(CBTrigVoltage, 0, 0);
    g->addWidget(CBTrigCurrent, 1, 0);
    g->addWidget(EdtTrigCurrent, 1, 1);
    g->addWidget(CBTrigSensor, 2, 0);
    g->addWidget(CBTrigCloseOpen, 3, 0);
    g->setRowStretch(4, 1);
    g->setColumnStretch(2, 1);
    // clicked is used because it does not fire when setInputs changes a box; loading a record
    // therefore never brings up the message of TrigClick.
    for (QCheckBox* c : {CBTrigVoltage, CBTrigCurrent, CBTrigSensor, CBTrigCloseOpen})
      connect(c, &QCheckBox::clicked, this, [this, c] { TrigClick(c); });
  }

  // ---- page 7: result display
  {
    QWidget* p = pages[7];
    auto* v = new QVBoxLayout(p);
    Gbrest = group(p, "Gbrest", "其它");
    auto* g = new QGridLayout(Gbrest);
    // The position in this list is the index into TParamInputs::display, so names, texts and
    // stored switches must keep one order.
    const char* const names[kDisplaySwitchCount] = {"CBSwitchTimeDisplay",     "CBAllDistanceDisplay",
                                                    "CBOpenDistanceDisplay",   "CBOverDistanceDisplay",
                                                    "CBExcessDistanceDisplay", "CBReboundDistanceDisplay",
                                                    "CBSpeedDisplay",          "CBMaxSpeedDisplay"};
    const char* const texts[kDisplaySwitchCount] = {"辅开切时", "总行程",   "开距", "超行程",
                                                    "过冲行程", "反弹行程", "速度", "最大速度"};
    // Two switches stand in a row: switch 5 goes to row 2, column 1.
    for (int i = 0; i < kDisplaySwitchCount; ++i) {
      displaySwitches[i] = check(Gbrest, names[i], texts[i]);
      g->addWidget(displaySwitches[i], i / 2, i % 2);
    }
    v->addWidget(Gbrest);
    v->addStretch();
  }

  const DialogButtons buttons = MakeOkCancel(this, "确定", &TFrmSetParam::BtnOkClick);
  BtnOk = buttons.ok;
  BtnCancel = buttons.cancel;
  top->addLayout(buttons.row);
}

// Must run before PlaceGapBoxes, since it puts in the texts whose blanks are measured there.
void TFrmSetParam::SetLanguageTexts() {
  for (int i = 0; i < 8; ++i)
    PageControl->setTabText(i, QString::fromUtf8(gbChinese ? kPageZh[i] : kPageEn[i]));
  for (int i = 0; i < kFixedSpeedItems; ++i)
    fixedSpeedItems[i]->setText(QString::fromUtf8(gbChinese ? kFixedZh[i] : kFixedEn[i]));
  const QStringList editable = editableItems(gbChinese);
  for (int j = 0; j < kEditableSpeedItems; ++j) editableSpeedItems[j]->setText(editable[j]);
  lowVolTrigItems[0]->setText(gbChinese ? QString::fromUtf8("断口分合") : QStringLiteral("contact state"));
  lowVolTrigItems[1]->setText(gbChinese ? QString::fromUtf8("辅助开关切换") : QStringLiteral("coil current"));
  // The leading captions of the sequence page get this font in English only; in Chinese they keep
  // the dialog's font.
  if (!gbChinese) {
    QFont f = font();
    f.setFamily(QStringLiteral("MS Sans Serif"));
    for (QLabel* l : sequenceLabels) l->setFont(f);
  }
}

void TFrmSetParam::LockVoltageInputs() {
  // Only option 1 locks the boxes. They keep their texts, which inputs still reads, and
  // voltagesLocked tells the check about the lock by the same test.
  if (giDevPowerOption != 1) return;
  for (QWidget* w : {static_cast<QWidget*>(EdtSetVoltage), static_cast<QWidget*>(EdtM1StartVoltage),
                     static_cast<QWidget*>(EdtM1StopVoltage), static_cast<QWidget*>(EdtM1VoltageOffset),
                     static_cast<QWidget*>(EdtM1TimeOffset), static_cast<QWidget*>(RGLowVolTrig)})
    w->setEnabled(false);
}

// Each editable speed definition's boxes stand in the runs of blanks of the
// item's text, wherever the font puts them.
void TFrmSetParam::PlaceGapBoxes() {
  // Each box is looked up afresh in its owner's current text, so the method can be called any
  // number of times and in either language.
  for (const GapBox& g : gapBoxes_) {
    const QString text = g.owner->text();
    // found counts the long runs from -1, so that the first one becomes gap 0.
    int pos = -1, len = 0, found = -1;
    for (int i = 0; i < text.size();) {
      if (text[i] != QLatin1Char(' ')) {
        ++i;
        continue;
      }
      int j = i;
      while (j < text.size() && text[j] == QLatin1Char(' ')) ++j;
      // Shorter runs are ordinary spacing, and the order of the two tests keeps them from being
      // counted. For gap 1 the first long run raises found to 0 and is passed over, the second
      // raises it to 1 and is taken.
      if (j - i >= 10 && ++found == g.gap) {
        pos = i;
        len = j - i;
        break;
      }
      i = j;
    }
    // A text without the wanted gap leaves the box where it was.
    if (pos < 0) continue;
    QStyleOptionButton opt;
    opt.initFrom(g.owner);
    opt.text = text;
    // Asks the style where the text starts, to the right of the round indicator, as that differs
    // between styles.
    const QRect contents = g.owner->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, g.owner);
    const QFontMetrics fm(g.owner->font());
    const int x = contents.left() + fm.horizontalAdvance(text.left(pos));
    // The box is 4 pixels narrower than the blanks and is set in by 2, so it does not touch the
    // text on either side. Blanks 68 pixels wide give a box of 64; below 40 the box stays at 36
    // and may reach over the text.
    const int w = std::max(36, fm.horizontalAdvance(text.mid(pos, len)) - 4);
    const int h = g.box->sizeHint().height();
    // Makes the item tall enough for its box. This can resize the button and so bring eventFilter
    // back here, but a repeated pass sets the same minimum and the process settles.
    g.owner->setMinimumHeight(h + 2);
    g.box->setFixedWidth(w);
    // Centres the box vertically; the lower limit of 0 keeps its top visible while the button is
    // still lower than the box.
    g.box->setGeometry(x + 2, std::max(0, (g.owner->height() - h) / 2), w, h);
  }
}

bool TFrmSetParam::eventFilter(QObject* watched, QEvent* e) {
  // Both events can move the blanks within an item. One call places all boxes, so the search ends
  // at the first match, which also covers owners listed twice. The event is passed on, and the
  // button still handles it.
  if (e->type() == QEvent::Resize || e->type() == QEvent::FontChange) {
    for (const GapBox& g : gapBoxes_)
      if (g.owner == watched) {
        PlaceGapBoxes();
        break;
      }
  }
  return QDialog::eventFilter(watched, e);
}

// A page outside 0 to 7 is brought to the nearest one: -1 opens page 0 and 9 opens page 7. The
// controls are loaded again from record_, so entries not yet taken over are lost if this is called
// on an open dialog.
void TFrmSetParam::ShowPage(int page) {
  PageControl->setCurrentIndex(std::clamp(page, 0, 7));
  setWindowTitle(LangText("测试设置 - ", "Test set - ") + gsTestName);
  LoadControls();
}

// Fills the controls first and then sets what may be used. Disabling does not clear a button, so a
// rate that cannot be chosen still shows as checked.
void TFrmSetParam::LoadControls() {
  setInputs(LoadParamInputs(record_));
  // The sample-rate buttons follow the instrument's sampling option.
  switch (record_.SampleRate) {
    case 0:
      SampleRate0->setEnabled(true);
      SampleRate1->setEnabled(true);
      break;
    case 1:
      SampleRate0->setEnabled(false);
      SampleRate1->setEnabled(true);
      break;
    default:
      SampleRate0->setEnabled(false);
      SampleRate1->setEnabled(false);
      break;
  }
  checkOnly({SampleRate0, SampleRate1}, record_.bTimeBase ? 1 : 0);
  // Test mode 1, the low-voltage trip, works with single operations only, the same rule that
  // TestModeOrRateClick applies to a click.
  EnableSequences(record_.iTestMode != 1);
  // The same condition as in OperateModeClick, here taken from the record.
  Gbrest->setVisible(record_.iOperateMode <= 1);
}

// The counterpart of inputs: a field added to one has to be added to the other. Setting controls
// here emits no clicked signal, so anything that depends on the choices, such as enabled states,
// is left to LoadControls.
void TFrmSetParam::setInputs(const TParamInputs& in) {
  QLineEdit* const titles[kTitleBoxCount] = {EdtSetXHGG, EdtSetZZDW, EdtSetCCBH, EdtSetSYDD,
                                             EdtSetSYDW, EdtSetSYRY, EdtSetSYYQ, MemoRemark};
  for (int b = 0; b < kTitleBoxCount; ++b) titles[b]->setText(in.titles[b]);
  EdtSetY->setText(in.year);
  EdtSetM->setText(in.month);
  EdtSetD->setText(in.day);
  EdtM3TestTime->setText(in.testTime);
  checkOnly({SampleRate0, SampleRate1}, in.rate10k ? 1 : 0);
  checkOnly(timeIntervalItems, nullptr, in.timeInterval);
  // Test modes and numbers of breaks count from 1 and button indexes from 0: mode 3 checks
  // RBTestMode3 at index 2, and 0 clears the set.
  checkOnly({RBTestMode1, RBTestMode2, RBTestMode3, RBTestMode4}, in.testMode - 1);
  checkOnly({RBResSetup0, RBResSetup1}, in.resSetUp);
  EdtTestResLength->setText(in.resLength);
  EdtTestResDistance->setText(in.resDistance);
  checkOnly({rbentry1, rbentry2, rbentry3}, in.breaks - 1);
  // Each list is set on its own, and -1 clears it. Nothing here makes one list clear the other, so
  // the inputs must name at most one definition.
  checkOnly(fixedSpeedItems, fixedGroup_, in.speedFixed);
  checkOnly(editableSpeedItems, editableGroup_, in.speedEditable);
  EdtTT1_1->setText(in.tt11);
  EdtTT1_2->setText(in.tt12);
  EdtTT2->setText(in.tt2);
  EdtSS1_1->setText(in.ss11);
  EdtSS1_2->setText(in.ss12);
  EdtSS2->setText(in.ss2);
  EdtPP1_1->setText(in.pp11);
  EdtPP1_2->setText(in.pp12);
  EdtPP2_1->setText(in.pp21);
  EdtPP2_2->setText(in.pp22);
  checkOnly({RBSourceMode0, RBSourceMode1, RBSourceMode2}, in.sourceMode);
  checkOnly({rbCir1, rbCir2}, in.holdingCoil ? 1 : 0);
  EdtSetVoltage->setText(in.setVoltage);
  checkOnly(RBOperateMode, nullptr, in.operateMode);
  EdtCloseTime->setText(in.closeTime);
  EdtOpenTime->setText(in.openTime);
  for (int d = 0; d < kDelayBoxCount; ++d) delayBoxes_[d]->setText(in.delays[d]);
  EdtM1StartVoltage->setText(in.m1Start);
  EdtM1StopVoltage->setText(in.m1Stop);
  EdtM1VoltageOffset->setText(in.m1Step);
  EdtM1TimeOffset->setText(in.m1Interval);
  checkOnly(lowVolTrigItems, nullptr, in.lowVolTrig);
  CBTrigVoltage->setChecked(in.trigVoltage);
  CBTrigCurrent->setChecked(in.trigCurrent);
  CBTrigSensor->setChecked(in.trigSensor);
  CBTrigCloseOpen->setChecked(in.trigCloseOpen);
  EdtTrigCurrent->setText(in.trigCurrentValue);
  for (int i = 0; i < kDisplaySwitchCount; ++i) displaySwitches[i]->setChecked(in.display[i]);
}

// Collects the controls as they stand, without checking; texts stay texts. Disabled and hidden
// controls are read too.
TParamInputs TFrmSetParam::inputs() const {
  TParamInputs in;
  const QLineEdit* const titles[kTitleBoxCount] = {EdtSetXHGG, EdtSetZZDW, EdtSetCCBH, EdtSetSYDD,
                                                   EdtSetSYDW, EdtSetSYRY, EdtSetSYYQ, MemoRemark};
  for (int b = 0; b < kTitleBoxCount; ++b) in.titles[b] = titles[b]->text();
  in.year = EdtSetY->text();
  in.month = EdtSetM->text();
  in.day = EdtSetD->text();
  in.testTime = EdtM3TestTime->text();
  in.rate10k = SampleRate1->isChecked();
  in.timeInterval = checkedIndex(timeIntervalItems);
  // The reverse of the shift in setInputs: with no button checked, -1 + 1 gives 0, which stands
  // for no choice.
  in.testMode = checkedIndex({RBTestMode1, RBTestMode2, RBTestMode3, RBTestMode4}) + 1;
  in.resSetUp = checkedIndex({RBResSetup0, RBResSetup1});
  in.resLength = EdtTestResLength->text();
  in.resDistance = EdtTestResDistance->text();
  in.breaks = checkedIndex({rbentry1, rbentry2, rbentry3}) + 1;
  in.speedFixed = checkedIndex(fixedSpeedItems);
  in.speedEditable = checkedIndex(editableSpeedItems);
  in.tt11 = EdtTT1_1->text();
  in.tt12 = EdtTT1_2->text();
  in.tt2 = EdtTT2->text();
  in.ss11 = EdtSS1_1->text();
  in.ss12 = EdtSS1_2->text();
  in.ss2 = EdtSS2->text();
  in.pp11 = EdtPP1_1->text();
  in.pp12 = EdtPP1_2->text();
  in.pp21 = EdtPP2_1->text();
  in.pp22 = EdtPP2_2->text();
  in.sourceMode = checkedIndex({RBSourceMode0, RBSourceMode1, RBSourceMode2});
  in.holdingCoil = rbCir2->isChecked();
  in.setVoltage = EdtSetVoltage->text();
  in.voltagesLocked = giDevPowerOption == 1;  // as LockVoltageInputs locks them
  in.operateMode = checkedIndex(RBOperateMode);
  in.closeTime = EdtCloseTime->text();
  in.openTime = EdtOpenTime->text();
  for (int d = 0; d < kDelayBoxCount; ++d) in.delays[d] = delayBoxes_[d]->text();
  in.m1Start = EdtM1StartVoltage->text();
  in.m1Stop = EdtM1StopVoltage->text();
  in.m1Step = EdtM1VoltageOffset->text();
  in.m1Interval = EdtM1TimeOffset->text();
  in.lowVolTrig = checkedIndex(lowVolTrigItems);
  in.trigVoltage = CBTrigVoltage->isChecked();
  in.trigCurrent = CBTrigCurrent->isChecked();
  in.trigSensor = CBTrigSensor->isChecked();
  in.trigCloseOpen = CBTrigCloseOpen->isChecked();
  in.trigCurrentValue = EdtTrigCurrent->text();
  for (int i = 0; i < kDisplaySwitchCount; ++i) in.display[i] = displaySwitches[i]->isChecked();
  return in;
}

void TFrmSetParam::info(const QString& text) {
  platform::messageBox(this, text, ProductTitle(), platform::MsgIcon::Information);
}

bool TFrmSetParam::CheckTitleFields() {
  // The check writes into a copy, so a refused input leaves record_ unchanged whatever was written
  // before the error was found.
  TDataTableType copy = record_;
  const TParamCheck c = CheckTitleInputs(inputs(), copy, gbChinese);
  if (!c.ok()) {
    info(c.message);
    return false;
  }
  record_ = copy;
  return true;
}

// Checks all pages at once, not only the one in view, and shows the message of the check when it
// fails. The copy protects record_ as in CheckTitleFields.
bool TFrmSetParam::CheckInput() {
  TDataTableType copy = record_;
  const TParamCheck c = CheckParamInputs(inputs(), copy, giDevFeatureNibble, gbChinese);
  if (!c.ok()) {
    info(c.message);
    return false;
  }
  record_ = copy;
  return true;
}

// A failed check leaves the dialog open with the entries untouched. On success the global record
// is stored first, because the end margin is worked out from it.
void TFrmSetParam::BtnOkClick() {
  if (!CheckInput()) return;
  gTestRecord = record_;
  giEndMargin = EndMarginFor(gTestRecord);
  accept();
}

// Replaces only the titles and the factory date, so entries on the other pages stay. record_ is
// not touched either: the titles shown reach it only when the boxes are checked later.
void TFrmSetParam::ShowTitleBoxes(const TDataTableType& r) {
  TParamInputs in = inputs();
  const TParamInputs read = LoadParamInputs(r);
  // The instrument pads its titles with blanks.
  for (int b = 0; b < kTitleBoxCount; ++b) in.titles[b] = read.titles[b].trimmed();
  in.year = read.year;
  in.month = read.month;
  in.day = read.day;
  QLineEdit* const titles[kTitleBoxCount] = {EdtSetXHGG, EdtSetZZDW, EdtSetCCBH, EdtSetSYDD,
                                             EdtSetSYDW, EdtSetSYRY, EdtSetSYYQ, MemoRemark};
  for (int b = 0; b < kTitleBoxCount; ++b) titles[b]->setText(in.titles[b]);
  EdtSetY->setText(in.year);
  EdtSetM->setText(in.month);
  EdtSetD->setText(in.day);
}

void TFrmSetParam::BtnReadClick() {
  // Starts from record_, so the fields that the title block does not carry have valid values for
  // LoadParamInputs.
  TDataTableType read = record_;
  if (!ReadTitleBlock(&read)) return;  // the boxes stay as they were
  ShowTitleBoxes(read);
}

// Sends the titles as they stand in the boxes, after the same check as CheckTitleFields. The copy
// is not stored in record_, so writing to the instrument and accepting the dialog are independent.
void TFrmSetParam::BtnSetClick() {
  TDataTableType copy = record_;
  const TParamCheck c = CheckTitleInputs(inputs(), copy, gbChinese);
  if (!c.ok()) {
    info(c.message);
    return;
  }
  // The question comes up only when a title holds characters the instrument cannot keep; any
  // answer but Yes stops before anything is sent.
  if (TitlesHoldNonAscii(copy) &&
      platform::messageBox(
          this,
          LangText("仪器只保存英文字母、数字和符号，表头中的汉字等其它字符不会写入仪器。\r\r仍然写入吗？",
                   "The instrument keeps only letters, digits and signs: Chinese and other "
                   "characters of the titles will not be written.\r\rWrite anyway?"),
          ProductTitle(), platform::MsgIcon::Question, platform::MbYes | platform::MbNo) != platform::MbYes)
    return;
  WriteTitleBlock(copy);
}

void TFrmSetParam::EnableSequences(bool on) {
  // Indexes 2 to 5 are the combined sequences. The single operations and their durations can be
  // used in every mode.
  for (int i = 2; i < 6; ++i) RBOperateMode[i]->setEnabled(on);
  for (QLineEdit* e : delayBoxes_) e->setEnabled(on);
}

void TFrmSetParam::TestModeOrRateClick(int tag) {
  if (tag == 0) {
    // The choice goes back to single closing first, so that no sequence stays checked on a button
    // about to be disabled.
    RBOperateMode[0]->setChecked(true);
    EnableSequences(false);
    // setChecked emits no clicked signal, so the handler is called by hand to update the result
    // switches.
    OperateModeClick();
  } else {
    EnableSequences(true);
  }
  // The fourth test mode, marked "(3)", is for three breaks, so the matching button is checked for
  // the user.
  if (tag == 3 && RBTestMode4->isChecked()) rbentry1->setChecked(true);
}

void TFrmSetParam::OperateModeClick() {
  // The switches belong to single operations, so the group disappears for any combined sequence.
  // Its boxes keep their states and are still read by inputs.
  Gbrest->setVisible(RBOperateMode[0]->isChecked() || RBOperateMode[1]->isChecked());
}

// The box has already changed when this runs, so if none is checked, the clicked one was the last.
// It is checked again after the message, which keeps at least one trigger set; setChecked emits no
// clicked signal, so the method is not entered again.
void TFrmSetParam::TrigClick(QCheckBox* clicked) {
  if (CBTrigVoltage->isChecked() || CBTrigCurrent->isChecked() || CBTrigSensor->isChecked() ||
      CBTrigCloseOpen->isChecked())
    return;
  info(LangText("至少有一个触发条件！", "at least one trigger condition!"));
  clicked->setChecked(true);
}

void TFrmSetParam::RGTimeIntervalClick() {
  // Takes effect on the global marks at once; Cancel does not bring them back.
  for (int& m : gCurveMarks) m = 0;
}

// Returns true only if the dialog was accepted. ShowPage must come before run, because the
// constructor leaves the controls without values.
bool RunSetParamDialog(QWidget* parent, int page) {
  TFrmSetParam dlg(parent);
  dlg.ShowPage(page);
  return TFrmSetParam::run(&dlg) == QDialog::Accepted;
}

bool RunSetParamDialog(TFrmMain& main, int page) {
  return RunSetParamDialog(static_cast<QWidget*>(&main), page);
}

}  // namespace brevik
