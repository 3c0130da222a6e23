#include "ui/result_page.h"

#include "link/device_link.h"
#include "link/test_state.h"
#include "platform/message_box.h"
#include "ui/qv_num_edt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace varnex {
namespace {

QString idName(int id) { return QStringLiteral("IDC_%1").arg(id); }

}  // namespace

// pageRules must know the item, since its result is dereferenced at once and kept by reference for
// the page's life. The vertical layout is made here because the helpers add their groups to
// layout(), so a derived constructor can call them straight away.
CResultPage::CResultPage(int item, CDeviceLink* link, QWidget* parent)
    : QWidget(parent), rules_(*pageRules(item)), link_(link) {
  setObjectName(QString::fromLatin1(rules_.className));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(4, 4, 4, 4);
  body_ = this;
}

// The search goes down through the group boxes too, which matters because adding a control to a
// group's grid makes it that group's child. An id without a control of the type gives null.
QWidget* CResultPage::control(int id) const { return findChild<QWidget*>(idName(id)); }
QLabel* CResultPage::field(int id) const { return findChild<QLabel*>(idName(id)); }
CFilteredEdit* CResultPage::box(int id) const { return findChild<CFilteredEdit*>(idName(id)); }

QString CResultPage::fieldText(int id) const {
  QLabel* l = field(id);
  return l ? l->text() : QString();
}

QString CResultPage::boxText(int id) const {
  CFilteredEdit* b = box(id);
  return b ? b->text() : QString();
}

void CResultPage::setBoxText(int id, const QString& text) {
  if (CFilteredEdit* b = box(id)) b->setText(text);
}

// Goes by the page's box rules, not by the widgets present: a rule without a box reads as an empty
// text and is passed over when writing.
void CResultPage::DoDataExchange(bool toBoxes) {
  for (const BoxRules& b : rules_.boxes) {
    if (toBoxes) setBoxText(b.id, boxTexts_[b.id]);
    else boxTexts_[b.id] = boxText(b.id);
  }
}

bool CResultPage::CheckParams() {
  DoDataExchange(false);
  bool ok = true;
  for (const ParamCommand& c : buildParamCommands(rules_, boxTexts_)) {
    if (!c.refused) continue;
    ok = false;
    QString caption;
    for (const BoxRules& b : rules_.boxes)
      if (b.id == c.box) caption = QString::fromUtf8(b.caption);
    caption.remove(QStringLiteral("：")).remove(QStringLiteral("（加压侧）"));
    platform::messageBox(this, QStringLiteral("“%1”的值无效，未发送该项设置").arg(caption.simplified()),
                         QStringLiteral("系统提示"), platform::MsgIcon::Information);
  }
  return ok;
}

bool CResultPage::SendParams(const std::function<void(int sent)>& step) {
  // Every box is checked before anything goes out: a refused box leaves the
  // instrument's parameter set as it was, never half of a new one.
  if (!CheckParams()) return false;
  if (!link_) return true;
  int sent = 0;
  for (const ParamCommand& c : buildParamCommands(rules_, boxTexts_)) {
    bool wentOut = false;
    link_->SendSetting(c.command, false, &wentOut);
    // A setter that could not leave (the link is gone) has said so once; the
    // rest would only fail the same way.
    if (!wentOut) return false;
    if (step) step(++sent);
  }
  return true;
}

void CResultPage::ParseResult(const QString& text, bool isRecord) {
  const ParseOutcome o = parseResult(rules_, text, isRecord, g_nTestPhase.load());
  if (o.fillBoxes) {
    // Only the boxes named in the outcome get new texts, but the exchange writes every box; the
    // others return to their text at the last exchange.
    for (const auto& [id, value] : o.boxes) boxTexts_[id] = value;
    DoDataExchange(true);
  }
  for (const FieldWrite& w : o.writes)
    if (QLabel* l = field(w.field)) l->setText(w.text);
}

void CResultPage::ClearResults() {
  for (int id : rules_.resultFields)
    if (QLabel* l = field(id)) l->clear();
}

void CResultPage::ClearAll() {
  // The stored texts are emptied first, otherwise the exchange would put the old ones back.
  for (const BoxRules& b : rules_.boxes) boxTexts_[b.id].clear();
  DoDataExchange(true);
  ClearResults();
}

void CResultPage::keyPressEvent(QKeyEvent* e) {
  // The embedded page is neither confirmed nor closed by Enter or Esc.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Installed on each parameter box, since keys go to the focused box before the page. Let through,
// Enter would reach the box's own filter as character 13, which is not a digit and would be
// refused.
bool CResultPage::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) return true;
  }
  return QWidget::eventFilter(o, e);
}

QLabel* CResultPage::makeField(int id) {
  auto* l = new QLabel(this);
  l->setObjectName(idName(id));
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  l->setMinimumWidth(90);
  l->setMinimumHeight(22);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

QLabel* CResultPage::makeRowLabel(int id, const char* text) {
  auto* l = new QLabel(QString::fromUtf8(text), this);
  l->setObjectName(idName(id));
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  return l;
}

void CResultPage::addParamRows(const std::vector<std::vector<int>>& rows) {
  auto* group = new QGroupBox(QStringLiteral("参数设置"), this);
  auto* grid = new QGridLayout(group);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const BoxRules* box = nullptr;
      for (const BoxRules& b : rules_.boxes)
        if (b.id == rows[r][c]) box = &b;
      if (!box) continue;
      CFilteredEdit* edit;
      if (box->filter == BoxFilter::DigitsOnly) {
        edit = new CDigitsEdit(group);
      } else {
        auto* num = new CQvNumEdt(group);
        num->SetDecDigits(box->decDigits);
        num->SetIntDigits(box->intDigits);
        edit = num;
      }
      edit->setObjectName(idName(box->id));
      edit->SetLimitText(box->maxChars);
      edit->setAlignment(Qt::AlignRight);
      edit->setFrame(true);
      edit->installEventFilter(this);
      // Caption, box and unit take three columns, so the second box in a row (c = 1) fills columns
      // 3 to 5.
      const int col = static_cast<int>(c) * 3;
      grid->addWidget(new QLabel(QString::fromUtf8(box->caption), group), static_cast<int>(r), col, Qt::AlignRight);
      grid->addWidget(edit, static_cast<int>(r), col + 1);
      grid->addWidget(new QLabel(QString::fromUtf8(box->unit), group), static_cast<int>(r), col + 2);
    }
  }
  layout()->addWidget(group);
}

// Row 0 holds the headings, so callers put their data from row 1 on. The zero spacing lets the
// framed cells touch as ruled lines.
QGridLayout* CResultPage::table(const QString& title, const QStringList& heads) {
  auto* group = new QGroupBox(title, this);
  auto* grid = new QGridLayout(group);
  grid->setSpacing(0);
  for (int c = 0; c < heads.size(); ++c) {
    auto* h = new QLabel(heads[c], group);
    h->setAlignment(Qt::AlignCenter);
    h->setFrameShape(QFrame::Box);
    grid->addWidget(h, 0, c);
  }
  layout()->addWidget(group);
  return grid;
}

void CResultPage::addMeasurementTable() {
  QGridLayout* g = table(QString::fromUtf8(rules_.tableTitle),
                         {QStringLiteral("相别"), QStringLiteral("有效值V"), QStringLiteral("电流A"), QStringLiteral("功率W")});
  // Row label, then the ids for voltage, current and power; each id is one higher on the next row,
  // so BC has 1011, 1014, 1020 and 1023.
  const struct {
    int label;
    const char* text;
    int u, i, p;
  } rows[] = {{1010, "AB", 1013, 1019, 1022}, {1011, "BC", 1014, 1020, 1023}, {1012, "CA", 1015, 1021, 1024}};
  int r = 1;
  for (const auto& row : rows) {
    g->addWidget(makeRowLabel(row.label, row.text), r, 0);
    g->addWidget(makeField(row.u), r, 1);
    g->addWidget(makeField(row.i), r, 2);
    g->addWidget(makeField(row.p), r, 3);
    ++r;
  }
}

void CResultPage::addFieldRows(const std::vector<std::vector<Cell>>& rows) {
  auto* w = new QWidget(this);
  auto* grid = new QGridLayout(w);
  grid->setContentsMargins(0, 0, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const Cell& cell = rows[r][c];
      auto* caption = new QLabel(QString::fromUtf8(cell.caption), w);
      QLabel* f = makeField(cell.field);
      // A hidden cell is still created, so field() finds it and ParseResult can write to it; only
      // the display leaves it out.
      caption->setVisible(!cell.hidden);
      f->setVisible(!cell.hidden);
      grid->addWidget(caption, static_cast<int>(r), static_cast<int>(c) * 2, Qt::AlignRight);
      grid->addWidget(f, static_cast<int>(r), static_cast<int>(c) * 2 + 1);
    }
  }
  layout()->addWidget(w);
}

CDLZKDlg::CDLZKDlg(CDeviceLink* link, QWidget* parent) : CResultPage(kItemShortCircuit, link, parent) {
  addParamRows({{1004, 1005, 1006}, {1007, 1008}});
  addMeasurementTable();
  addFieldRows({{{"频率：", 1025}, {"相位：", 1026}, {"功率因素：", 1027}}});
  // This table shares its row with two single fields, so it is built here: table() would put the
  // group in the page's own layout, across the full width.
  auto* lower = new QWidget(this);
  auto* h = new QHBoxLayout(lower);
  h->setContentsMargins(0, 0, 0, 0);
  auto* group = new QGroupBox(lower);
  auto* g = new QGridLayout(group);
  g->setSpacing(0);
  const QStringList heads = {QStringLiteral("相别"), QStringLiteral("阻抗Ω"), QStringLiteral("电抗Ω"), QStringLiteral("电阻Ω")};
  for (int c = 0; c < heads.size(); ++c) {
    auto* l = new QLabel(heads[c], group);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    g->addWidget(l, 0, c);
  }
  const struct {
    int label;
    const char* text;
    int z, x, r;
  } rows[] = {{1043, "AB", 1028, 1031, 1034}, {1040, "BC", 1029, 1032, 1035}, {1041, "CA", 1030, 1033, 1036}};
  int r = 1;
  for (const auto& row : rows) {
    g->addWidget(makeRowLabel(row.label, row.text), r, 0);
    g->addWidget(makeField(row.z), r, 1);
    g->addWidget(makeField(row.x), r, 2);
    g->addWidget(makeField(row.r), r, 3);
    ++r;
  }
  h->addWidget(group, 3);
  auto* right = new QGridLayout();
  right->addWidget(new QLabel(QStringLiteral("阻抗电压"), lower), 0, 0, Qt::AlignCenter);
  right->addWidget(makeField(1037), 1, 0);
  right->addWidget(new QLabel(QStringLiteral("误　　差"), lower), 2, 0, Qt::AlignCenter);
  right->addWidget(makeField(1038), 3, 0);
  h->addLayout(right, 1);
  layout()->addWidget(lower);
  // The cast holds because the base constructor made a QVBoxLayout. The stretch comes last so that
  // spare height gathers below the content.
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

// Field ids belong to one page: 1035 shows the impedance voltage here, but the CA resistance on
// CDLZKDlg. Phase (1026) and power factor (1027) are present but hidden.
CRLFXDlg::CRLFXDlg(CDeviceLink* link, QWidget* parent) : CResultPage(kItemCapacity, link, parent) {
  addParamRows({{1004, 1005, 1006}, {1007}});
  addMeasurementTable();
  addFieldRows({{{"频率：", 1025}, {"相位：", 1026, true}, {"功率因素：", 1027, true}},
                {{"阻抗电压：", 1035}, {"负载损耗：", 1028}},
                {{"测试容量：", 1029}, {"判定容量：", 1030}},
                {{"判定形式：", 1031}}});
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

CKZSHDlg::CKZSHDlg(CDeviceLink* link, QWidget* parent) : CResultPage(kItemNoLoad, link, parent) {
  addParamRows({{1004, 1005, 1006}, {1007, 1008, 1009}, {1016}});
  addMeasurementTable();
  addFieldRows({{{"频率：", 1025}, {"相位：", 1026}, {"功率因素：", 1027}},
                {{"空载电流：", 1031}, {"波形畸变：", 1032}},
                {{"铁芯形式：", 1033}},
                {{"空载损耗：", 1034}}});
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

// 1028 and 1030 show the load loss by the coefficient and the resistance method; on CRLFXDlg 1030
// is the judged capacity.
CFZSHDlg::CFZSHDlg(CDeviceLink* link, QWidget* parent) : CResultPage(kItemLoadLoss, link, parent) {
  addParamRows({{1004, 1005, 1006}, {1007, 1008, 1009}, {1016}});
  addMeasurementTable();
  addFieldRows({{{"频率：", 1025}, {"相位：", 1026}, {"功率因素：", 1027}},
                {{"阻抗电压：", 1035}, {"系数法负载损耗：", 1028}},
                {{"电阻法负载损耗：", 1030}}});
  static_cast<QVBoxLayout*>(layout())->addStretch(1);
}

}  // namespace varnex
