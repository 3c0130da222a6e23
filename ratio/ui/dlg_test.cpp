/*
 * Shows one measurement row in a read-only window of three groups: measured values, test setup and
 * system data. The constructor builds all fields, fixes the window size with all of them counted,
 * and then hides those that only some test modes use. ShowRow afterwards fills the fields by
 * column number and brings back the ones that the row's mode needs, so it has to follow
 * construction.
 */
#include "ui/dlg_test.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ratoxa {

namespace {

QString u(const char* t) {
  return QString::fromUtf8(t);
}

// Adds a caption, a read-only box and an optional unit to a grid and returns the box. Each logical
// column takes three grid columns, so col 1 uses 3, 4 and 5. The widgets start without a parent
// and get one when the layout takes them in. The label pointers are filled only when passed, for
// captions that must be hidden later, and unitLabel only if there is a unit.
QLineEdit* field(QGridLayout* g, int row, int col, const char* caption, const char* name,
                 QLabel** label = nullptr, const char* unit = nullptr, QLabel** unitLabel = nullptr) {
  auto* l = new QLabel(u(caption));
  auto* e = new QLineEdit;
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  g->addWidget(l, row, col * 3);
  g->addWidget(e, row, col * 3 + 1);
  if (unit) {
    auto* ul = new QLabel(u(unit));
    g->addWidget(ul, row, col * 3 + 2);
    if (unitLabel) *unitLabel = ul;
  }
  if (label) *label = l;
  return e;
}

}  // namespace

TFrmTest::TFrmTest(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmTest"));
  setWindowTitle(u("详细数据"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The dialog deletes itself on closing, so it must be allocated with new and not used
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(679, 337);

  auto* params = new QGroupBox(u("测试参数"), this);
  auto* pg = new QGridLayout(params);
  EdtDefineChange = field(pg, 0, 0, "额定变比：", "EdtDefineChange");
  EdtGroupSerial = field(pg, 0, 1, "组别标号：", "EdtGroupSerial");
  EdtStep = field(pg, 1, 0, "分接档位：", "EdtStep");
  EdtPole = field(pg, 1, 1, "试品极性：", "EdtPole");
  // The ratio and error of one winding pair share a line here, whereas the row lists the three
  // ratios first and then the three errors. ShowRow's table handles that difference.
  EdtKAB = field(pg, 2, 0, "KAB：", "EdtKAB");
  EdtEab = field(pg, 2, 1, "Eab：", "EdtEab");
  EdtKBC = field(pg, 3, 0, "KBC：", "EdtKBC");
  EdtEbc = field(pg, 3, 1, "Ebc：", "EdtEbc");
  EdtKCA = field(pg, 4, 0, "KCA：", "EdtKCA");
  EdtEca = field(pg, 4, 1, "Eca：", "EdtEca");

  auto* setup = new QGroupBox(u("测试设置"), this);
  auto* sg = new QGridLayout(setup);
  EdtWorkType = field(sg, 0, 0, "模式选择：", "EdtWorkType");
  EdtHVolt = field(sg, 1, 0, "高压侧：", "EdtHVolt", nullptr, "KV");
  EdtLVolt = field(sg, 2, 0, "低压侧：", "EdtLVolt", nullptr, "KV");
  EdtLine = field(sg, 3, 0, "接线方式：", "EdtLine", &lblLine);
  EdtAdjustVolt = field(sg, 4, 0, "每级调压：", "EdtAdjustVolt", &lblAdjustVolt, "%", &lblAdjustUnit);
  EdtPointNum = field(sg, 5, 0, "总分接点：", "EdtPointNum", &lblPointNum);

  auto* system = new QGroupBox(u("系统设置"), this);
  auto* yg = new QGridLayout(system);
  EdtDeviceNum = field(yg, 0, 0, "设备编号：", "EdtDeviceNum");
  EdtTestUser = field(yg, 1, 0, "测试人员：", "EdtTestUser");
  EdtTestAdd = field(yg, 2, 0, "测试地点：", "EdtTestAdd");
  EdtTime = field(yg, 3, 0, "测试时间：", "EdtTime");

  // The longest texts (a test time, a mode name) show whole.
  const QFontMetrics fm = fontMetrics();
  // Measured in the dialog's own font, so the minimum follows the font in use; the 12 extra pixels
  // leave room for the box's frame and inner margins.
  EdtTime->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("26-03-01 08:15:00")) + 12);
  EdtWorkType->setMinimumWidth(fm.horizontalAdvance(u("三相测试")) + 12);
  for (QLineEdit* e :
       {EdtDefineChange, EdtGroupSerial, EdtStep, EdtPole, EdtKAB, EdtKBC, EdtKCA, EdtEab, EdtEbc, EdtEca})
    e->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("-25.0125")) + 12);
  // Narrow margins, so that the three groups' fields fit the window's
  // width side by side; a font that needs more widens the window rather
  // than letting a box cover its neighbour's caption.
  for (QGridLayout* g : {pg, sg, yg}) {
    g->setHorizontalSpacing(4);
    const QMargins m = g->contentsMargins();
    g->setContentsMargins(6, m.top(), 6, m.bottom());
  }
  auto* h = new QHBoxLayout(this);
  const QMargins m = h->contentsMargins();
  h->setContentsMargins(6, m.top(), 6, m.bottom());
  h->addWidget(params, 5);
  h->addWidget(setup, 3);
  h->addWidget(system, 4);
  // Takes the larger of the set size and the layout's minimum, separately for width and height. It
  // must run before the fields are hidden: a layout leaves hidden widgets out of its minimum, and
  // the window would then lack the room when ShowRow shows them again.
  setFixedSize(size().expandedTo(minimumSizeHint()));
  for (QWidget* w :
       {static_cast<QWidget*>(lblLine), static_cast<QWidget*>(EdtLine), static_cast<QWidget*>(lblAdjustVolt),
        static_cast<QWidget*>(EdtAdjustVolt), static_cast<QWidget*>(lblAdjustUnit),
        static_cast<QWidget*>(lblPointNum), static_cast<QWidget*>(EdtPointNum)})
    w->hide();
}

// value() gives an empty text for a column the row does not have, so a short row leaves boxes
// blank instead of failing. Optional fields are only shown here, never hidden again, so a dialog
// is meant for one row.
void TFrmTest::ShowRow(const QStringList& row) {
  auto at = [&](int c) { return row.value(c); };
  // The place in this table is the column number, so the order must match the data grid and not
  // the layout above. Column 0 has no box, which is why its entry is null and the loop starts at
  // 1.
  QLineEdit* byColumn[] = {nullptr,     EdtDefineChange, EdtGroupSerial, EdtStep,     EdtPole,  EdtKAB,
                           EdtKBC,      EdtKCA,          EdtEab,         EdtEbc,      EdtEca,   EdtDeviceNum,
                           EdtTestUser, EdtTestAdd,      EdtTime,        EdtWorkType, EdtHVolt, EdtLVolt};
  for (int c = 1; c <= 17; ++c) byColumn[c]->setText(at(c));
  // Column 15 is the mode text already put in EdtWorkType. It is searched for a part, not compared
  // whole, so a longer name containing the words also matches.
  const QString mode = at(15);
  if (mode.contains(u("三相"))) {
    // Three-phase rows use all the optional columns: 18 for the voltage per step, 19 for the
    // number of taps and 20 for the wiring.
    EdtAdjustVolt->setText(at(18));
    EdtPointNum->setText(at(19));
    EdtLine->setText(at(20));
    for (QWidget* w : {static_cast<QWidget*>(lblLine), static_cast<QWidget*>(EdtLine),
                       static_cast<QWidget*>(lblAdjustVolt), static_cast<QWidget*>(EdtAdjustVolt),
                       static_cast<QWidget*>(lblAdjustUnit), static_cast<QWidget*>(lblPointNum),
                       static_cast<QWidget*>(EdtPointNum)})
      w->show();
  } else if (mode.contains(u("Z型"))) {
    // This mode needs only the wiring from column 20. For any other mode the optional fields stay
    // hidden, as the constructor left them.
    EdtLine->setText(at(20));
    lblLine->show();
    EdtLine->show();
  }
}

}  // namespace ratoxa
