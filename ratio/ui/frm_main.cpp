/*
 * Runs the main window of a serial test instrument, from building its controls to saving the
 * settings at the end. CheckInputs() copies the edits into globals, an exchange over Comm1 brings
 * in gSampleData, and ShowResults() displays that sample. AppendSampleRow() turns the sample into
 * one row in each of two parallel grids, which printing, export and the detail view read back as
 * text. Exchanges and workbook transfers switch the buttons off and open a busy window, and every
 * way out of them has to switch the buttons on again, because closing the window depends on it.
 * Construction goes from buildControls() to FormCreate(), and the port opens once the event loop
 * runs.
 */
#include "ui/frm_main.h"

#include "link/record_upload.h"
#include "link/reply_wait.h"
#include "link/test_run.h"
#include "office/open_path.h"
#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "protocol/reply_parser.h"
#include "records/data_center.h"
#include "records/messages.h"
#include "records/record_files.h"
#include "records/record_rows.h"
#include "records/settings_file.h"
#include "records/text_helpers.h"
#include "report/qr_main.h"
#include "serial/receive_event_port.h"
#include "ui/dlg_history.h"
#include "ui/dlg_set_comm.h"
#include "ui/dlg_test.h"
#include "ui/fit_to_screen.h"
#include "ui/frm_preview.h"
#include "ui/frm_process.h"
#include "ui/grid_drawing.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ratoxa {
namespace {

using platform::MsgIcon;

const char* const kTestTip = "正在回检数据，请稍候...";
const char* const kCountTip = "正在搜索历史数据，请稍候...";
const char* const kTestFault = "测试异常，请检查接线后重新测试！";
const char* const kTestTimeout = "测试超时，仪器没有返回数据，请检查接线后重新测试！";
const char* const kCountFailed = "搜索历史数据失败！";
const char* const kCountTimeout = "搜索历史数据超时！";
const char* const kNoHistory = "无历史数据！";
const char* const kSaveSettingsFailed = "保存设置文件失败！";

// The literals are read as UTF-8 whatever the system's code page, which the Chinese captions need.
QString u(const char* text) {
  return QString::fromUtf8(text);
}

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(u(text), parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

// A maxLength of 0 leaves Qt's own limit in place; the read-only result fields use this, so a long
// value is not cut at an input width.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool readOnly = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (maxLength > 0) e->setMaxLength(maxLength);
  e->setReadOnly(readOnly);
  return e;
}

// A null name leaves the label without an object name, as for the captions of the result fields.
QLabel* label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(u(text), parent);
  if (name) l->setObjectName(QLatin1String(name));
  return l;
}

// The header and the delegate get the grid as parent, so they are freed with it.
QTableWidget* grid(QWidget* parent, const char* name) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(QLatin1String(name));
  g->setHorizontalHeader(new TRaisedHeader(g));
  g->verticalHeader()->hide();
  g->setItemDelegate(new TGridCellDelegate(g));
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setWordWrap(false);
  return g;
}

// The row here counts from 0 without the header, unlike the rows of Cells(). Cells beyond the last
// column are dropped, and columns beyond the last cell keep what they had, so callers pass new or
// emptied rows.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size() && c < g->columnCount(); ++c)
    g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmMain"));
  // The controls must exist before FormCreate(), which fills the grids, configures Comm1 and
  // writes to the edits. The hooks set in between can be replaced by a caller after construction.
  buildControls();
  runModal = [](QDialog* d) { return d->exec(); };
  openHistoryDialog = [](TFrmMain* m) {
    auto* dlg = new TFrmHistory(m);  // frees itself when it closes
    m->runModal(dlg);
  };
  openSetCommDialog = [](TFrmMain* m) {
    TFrmSetComm dlg(m);
    return m->runModal(&dlg) == QDialog::Accepted;
  };
  openDetailView = [](TFrmMain* m, int row) {
    QStringList cells;
    // The row counts the header as 0, so the cells of data row 1 come from the grid's item row 0.
    for (int c = 0; c < m->SGData->columnCount(); ++c) cells << Cells(m->SGData, c, row);
    auto* dlg = new TFrmTest(m);  // frees itself when it closes
    dlg->ShowRow(cells);
    m->runModal(dlg);
  };
  FormCreate();
  // The port opens once the window runs, so that its failure box has the
  // window behind it.
  QTimer::singleShot(0, this, [this] {
    if (!Comm1->startComm())
      Box(u("打开串口失败！") + "\r\r" + u("请查看串口设置是否正确！"), static_cast<int>(MsgIcon::Error));
  });
}

// The previews are closed here too, because a window can be destroyed without a close event having
// run FormClose(). After a normal close the list is already empty. FormDestroy() runs while the
// widget still exists, as its failure box needs this window as parent.
TFrmMain::~TFrmMain() {
  for (const QPointer<TFrmPreview>& p : Previews)
    if (p) p->close();
  FormDestroy();
}

void TFrmMain::buildControls() {
  QFont f;
  f.setFamilies({u("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
  setFont(f);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientSize);

  // The controls scroll where a small screen makes the window smaller than
  // they need.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  scroll->setFrameShape(QFrame::NoFrame);
  // The panel grows with the scroll area and gets scroll bars when the area is smaller than the
  // panel's minimum size.
  scroll->setWidgetResizable(true);
  setCentralWidget(scroll);
  auto* central = new QWidget(scroll);
  central->setObjectName(QStringLiteral("Panel1"));
  auto* root = new QVBoxLayout(central);

  auto* bar = new QHBoxLayout;
  BtnSampleData = button(central, "BtnSampleData", "上传数据");
  BtnOpen = button(central, "BtnOpen", "导入");
  BtnSave = button(central, "BtnSave", "导出");
  BtnPrint = button(central, "BtnPrint", "打印");
  BtnSetComm = button(central, "BtnSetComm", "通讯设置");
  BtnExit = button(central, "BtnExit", "退出");
  for (QPushButton* b : {BtnSampleData, BtnOpen, BtnSave, BtnPrint, BtnSetComm, BtnExit}) bar->addWidget(b);
  bar->addStretch();
  root->addLayout(bar);

  auto* middle = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  middle->addLayout(left, 1);
  middle->addLayout(right, 1);
  root->addLayout(middle);

  auto* gbSet = new QGroupBox(u("测试设置"), central);
  gbSet->setObjectName(QStringLiteral("GroupBox1"));
  auto* gs = new QGridLayout(gbSet);
  cbTestType = new QComboBox(gbSet);
  cbTestType->setObjectName(QStringLiteral("cbTestType"));
  EdtHVolt = edit(gbSet, "EdtHVolt", 5);
  EdtLVolt = edit(gbSet, "EdtLVolt", 5);
  cbLine1 = new QComboBox(gbSet);
  cbLine1->setObjectName(QStringLiteral("cbLine1"));
  cbLine2 = new QComboBox(gbSet);
  cbLine2->setObjectName(QStringLiteral("cbLine2"));
  EdtAdjustVolt = edit(gbSet, "EdtAdjustVolt", 4);
  EdtPointNum = edit(gbSet, "EdtPointNum", 2);
  lblLine = label(gbSet, "lblLine", "接线方式：");
  lblSlash = label(gbSet, "lblSlash", "/");
  lblAdjustVolt = label(gbSet, "lblAdjustVolt", "每级调压：");
  lblAdjustUnit = label(gbSet, "lblAdjustUnit", "%");
  lblPointNum = label(gbSet, "lblPointNum", "总分接点：");
  gs->addWidget(label(gbSet, "lblTestType", "模式选择："), 0, 0);
  gs->addWidget(cbTestType, 0, 1, 1, 3);
  gs->addWidget(label(gbSet, "lblHVolt", "高压侧："), 1, 0);
  gs->addWidget(EdtHVolt, 1, 1, 1, 3);
  gs->addWidget(label(gbSet, "lblHVoltUnit", "KV"), 1, 4);
  gs->addWidget(label(gbSet, "lblLVolt", "低压侧："), 2, 0);
  gs->addWidget(EdtLVolt, 2, 1, 1, 3);
  gs->addWidget(label(gbSet, "lblLVoltUnit", "KV"), 2, 4);
  gs->addWidget(lblLine, 3, 0);
  gs->addWidget(cbLine1, 3, 1);
  gs->addWidget(lblSlash, 3, 2);
  gs->addWidget(cbLine2, 3, 3);
  gs->addWidget(lblAdjustVolt, 4, 0);
  gs->addWidget(EdtAdjustVolt, 4, 1, 1, 3);
  gs->addWidget(lblAdjustUnit, 4, 4);
  gs->addWidget(lblPointNum, 5, 0);
  gs->addWidget(EdtPointNum, 5, 1, 1, 3);
  left->addWidget(gbSet);

  auto* gbSys = new QGroupBox(u("系统设置"), central);
  gbSys->setObjectName(QStringLiteral("GroupBox2"));
  auto* gy = new QGridLayout(gbSys);
  EdtDeviceNum = edit(gbSys, "EdtDeviceNum", 10);
  EdtTestUser = edit(gbSys, "EdtTestUser", 10);
  EdtTestAdd = edit(gbSys, "EdtTestAdd", 10);
  lblDeviceNum = label(gbSys, "lblDeviceNum", "设备编号：");
  lblTestUser = label(gbSys, "lblTestUser", "测试人员：");
  lblTestAdd = label(gbSys, "lblTestAdd", "测试地点：");
  gy->addWidget(lblDeviceNum, 0, 0);
  gy->addWidget(EdtDeviceNum, 0, 1);
  gy->addWidget(lblTestUser, 1, 0);
  gy->addWidget(EdtTestUser, 1, 1);
  gy->addWidget(lblTestAdd, 2, 0);
  gy->addWidget(EdtTestAdd, 2, 1);
  left->addWidget(gbSys);
  BtnTest = button(central, "BtnTest", "测试");
  left->addWidget(BtnTest);

  auto* gbRes = new QGroupBox(u("测试参数"), central);
  gbRes->setObjectName(QStringLiteral("GroupBox3"));
  auto* gr = new QGridLayout(gbRes);
  // Each entry holds the address of a member pointer, so the loop below can create the edit and
  // store it in the member in one pass. A new result field needs an entry here as well as a line
  // in ShowResults() and ClearResults().
  struct ResultField {
    QLineEdit** edit;
    const char* name;
    const char* caption;
  } fields[] = {
      {&EdtDefineChange, "EdtDefineChange", "额定变比："},
      {&EdtStep, "EdtStep", "分接档位："},
      {&EdtGroupSerial, "EdtGroupSerial", "组别标号："},
      {&EdtPole, "EdtPole", "试品极性："},
      {&EdtKAB, "EdtKAB", "KAB："},
      {&EdtKBC, "EdtKBC", "KBC："},
      {&EdtKCA, "EdtKCA", "KCA："},
      {&EdtEab, "EdtEab", "Eab："},
      {&EdtEbc, "EdtEbc", "Ebc："},
      {&EdtEca, "EdtEca", "Eca："},
  };
  int row = 0;
  for (const ResultField& r : fields) {
    *r.edit = edit(gbRes, r.name, 0, true);
    gr->addWidget(label(gbRes, nullptr, r.caption), row, 0);
    gr->addWidget(*r.edit, row, 1);
    ++row;
  }
  right->addWidget(gbRes);
  BtnAdd = button(central, "BtnAdd", "保存");
  right->addWidget(BtnAdd);

  SGIndex = grid(central, "SGIndex");
  SGData = grid(central, "SGData");
  SGData->hide();
  root->addWidget(SGIndex, 1);
  root->addWidget(SGData);

  // The panel is handed over with its layout already filled; Qt asks for this order, since a
  // layout added afterwards would not show.
  scroll->setWidget(central);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("StatusBar1"));
  status->addWidget(new QLabel(status), 1);
  setStatusBar(status);

  Comm1 = new serial::ReceiveEventPort(this);
  Comm1->setObjectName(QStringLiteral("Comm1"));

  // The filter sees single key presses. Pasted text does not pass through it, which is one reason
  // why CheckInputs() tests the whole text again.
  for (QLineEdit* e : {EdtHVolt, EdtLVolt, EdtAdjustVolt, EdtPointNum, EdtDeviceNum, EdtTestUser, EdtTestAdd})
    e->installEventFilter(this);

  connect(BtnTest, &QPushButton::clicked, this, &TFrmMain::BtnTestClick);
  connect(BtnSampleData, &QPushButton::clicked, this, &TFrmMain::BtnSampleDataClick);
  connect(BtnAdd, &QPushButton::clicked, this, &TFrmMain::BtnAddClick);
  connect(BtnSetComm, &QPushButton::clicked, this, &TFrmMain::BtnSetCommClick);
  connect(BtnExit, &QPushButton::clicked, this, &TFrmMain::BtnExitClick);
  connect(BtnPrint, &QPushButton::clicked, this, &TFrmMain::BtnPrintClick);
  connect(BtnSave, &QPushButton::clicked, this, &TFrmMain::BtnSaveClick);
  connect(BtnOpen, &QPushButton::clicked, this, &TFrmMain::BtnOpenClick);
  // This signal also fires when code changes the index, which is why ShowSettings() blocks it
  // while it refills the box.
  connect(cbTestType, &QComboBox::currentIndexChanged, this, [this] { cbTestTypeChange(); });
  // Qt counts data rows from 0 and reports -1 for no current cell. Adding 1 gives the count with
  // the header as row 0, so "no cell" becomes 0, which SGIndexDblClick() refuses.
  connect(SGIndex, &QTableWidget::currentCellChanged, this, [this](int r) { SGIndexSelectCell(r + 1); });
  connect(SGIndex, &QTableWidget::cellDoubleClicked, this, [this] { SGIndexDblClick(); });
  connect(Comm1, &serial::ReceiveEventPort::receiveData, this, &TFrmMain::Comm1ReceiveData);
}

// The order matters: the title reads gMessages, which InitMessages() sets up, and ConfigurePort()
// and ShowSettings() read the globals that LoadSettings() has to supply first.
void TFrmMain::FormCreate() {
  InitMessages();
  setWindowTitle(gMessages.ProductTitle);
  LoadSettings();
  InitGrids();
  EnableButtons(true);
  ConfigurePort();
  ShowSettings();
  giSelectedRow = 0;
  QRMain = std::make_unique<TQRMain>();
}

int TFrmMain::Box(const QString& text, int icon) {
  return platform::messageBox(this, text, gMessages.ProductTitle, static_cast<MsgIcon>(icon));
}

// Resets both grids to their headers with no data rows, then sizes the columns of the visible one.
// The two grids must keep the same rows in the same order, because a row picked in SGIndex is
// looked up in SGData.
void TFrmMain::InitGrids() {
  SGData->clear();
  SGData->setColumnCount(21);
  SGData->setHorizontalHeaderLabels(SampleGridHeader());
  SGData->setRowCount(0);
  SGIndex->clear();
  SGIndex->setColumnCount(3);
  SGIndex->setHorizontalHeaderLabels(IndexGridHeader());
  SGIndex->setRowCount(0);
  // The window has its fixed size from the start: lay it out now, so that
  // the list's width is the one it shows with.
  if (layout()) layout()->activate();
  if (auto* scroll = qobject_cast<QScrollArea*>(centralWidget())) {
    QWidget* panel = scroll->widget();
    // The panel takes the scroll area's size, but not less than its own minimum, so that the grid
    // has a real width to measure before the window is shown.
    panel->resize(scroll->size().expandedTo(panel->minimumSizeHint()));
    panel->layout()->invalidate();  // laid out before at its size hint
    panel->layout()->activate();
  }
  // The columns share the width as 1, 2 and 3 sixths, with 10 pixels more for the last. A width of
  // 600 gives 100, 200 and 310.
  const int w = SGIndex->contentsRect().width() / 6;
  SGIndex->setColumnWidth(0, w);
  SGIndex->setColumnWidth(1, 2 * w);
  SGIndex->setColumnWidth(2, 3 * w + 10);
}

// BtnExit belongs to the list on purpose: FormCloseQuery() reads its state, so switching the
// buttons off also refuses a close from the title bar.
void TFrmMain::EnableButtons(bool enable) {
  for (QPushButton* b : {BtnTest, BtnSampleData, BtnSave, BtnPrint, BtnOpen, BtnSetComm, BtnAdd, BtnExit})
    b->setEnabled(enable);
}

// Fills in the line settings without opening the port. Both callers run it before startComm(), so
// the port opens with the new values.
void TFrmMain::ConfigurePort() {
  // Port 12 gives \\?\COM12. The prefix makes Windows take the name as a device path, which port
  // numbers above 9 need.
  Comm1->commName = platform::cformat("\\\\?\\COM%d", giCommPort);
  Comm1->settings.baudRate = BaudRateOf(giBaudRate);
  Comm1->settings.parity = 'N';
  Comm1->settings.dataBits = 8;
  Comm1->settings.stopBits = 1;
  Comm1->settings.flow = serial::LineSettings::Flow::None;
  Comm1->dtrOn = false;
  Comm1->rtsOn = false;
  Comm1->quietIntervalMs = 100;
}

void TFrmMain::ShowSettings() {
  {
    // Clearing, filling and selecting would each fire the change signal. With the signals blocked,
    // cbTestTypeChange() runs once, by the direct call below.
    const QSignalBlocker block(cbTestType);
    cbTestType->clear();
    cbTestType->addItems({u("单相"), u("Z型"), u("三相")});
    // A stored mode outside 0 to 2 selects nothing instead of a wrong entry.
    cbTestType->setCurrentIndex(giTestType >= 0 && giTestType < 3 ? giTestType : -1);
  }
  // This has to come before the two winding boxes are set, because it refills them and selects
  // their first entry. Their length depends on the mode: a stored index of 4 fits the five entries
  // of mode 1, but in mode 2, with three entries, it becomes -1.
  cbTestTypeChange();
  cbLine1->setCurrentIndex(giLine1 >= 0 && giLine1 < cbLine1->count() ? giLine1 : -1);
  cbLine2->setCurrentIndex(giLine2 >= 0 && giLine2 < cbLine2->count() ? giLine2 : -1);
  EdtHVolt->setText(gstrHVolt);
  EdtLVolt->setText(gstrLVolt);
  EdtAdjustVolt->setText(gstrAdjustVolt);
  EdtPointNum->setText(gstrPointNum);
  EdtDeviceNum->setText(gstrDevice);
  EdtTestUser->setText(gstrTestUser);
  EdtTestAdd->setText(gstrTestAdd);
  // The sample is emptied before it is shown, so the result fields start blank.
  ClearSampleData();
  ShowResults();
}

// Adapts the inputs to the chosen mode: the winding boxes show in modes 1 and 2, the tap inputs in
// mode 2. A mode of -1 hides both groups, and mode 0 leaves the old winding entries in the hidden
// boxes.
void TFrmMain::cbTestTypeChange() {
  const int mode = cbTestType->currentIndex();
  const bool windings = mode == 1 || mode == 2;
  for (QWidget* w : std::initializer_list<QWidget*>{cbLine1, cbLine2, lblLine, lblSlash})
    w->setVisible(windings);
  if (mode == 1) {
    cbLine1->clear();
    cbLine1->addItems({"D", "Y", "Yn", "Zn", "Z"});
    cbLine2->clear();
    cbLine2->addItems({"d", "y", "yn", "zn", "z"});
  } else if (mode == 2) {
    cbLine1->clear();
    cbLine1->addItems({"D", "Y", "Yn"});
    cbLine2->clear();
    cbLine2->addItems({"d", "y", "yn"});
  }
  // A change of mode drops the earlier winding choice, since the same index may not exist in the
  // new list.
  if (windings) {
    cbLine1->setCurrentIndex(0);
    cbLine2->setCurrentIndex(0);
  }
  const bool threePhase = mode == 2;
  for (QWidget* w :
       std::initializer_list<QWidget*>{EdtAdjustVolt, EdtPointNum, lblAdjustVolt, lblAdjustUnit, lblPointNum})
    w->setVisible(threePhase);
}

// Checks the inputs from top to bottom and stops at the first bad one with a message. Each good
// value goes into its global at once, so after a false return the fields before the bad one are
// already stored. Both the test and the saving of a row start here.
bool TFrmMain::CheckInputs() {
  giTestType = cbTestType->currentIndex();
  giLine1 = cbLine1->currentIndex();
  // Mode 0 needs no windings. An unselected mode of -1 counts as needing them, so with empty
  // winding boxes it is refused here.
  if (giTestType != 0 && giLine1 < 0) {
    Box(u("请选择接线方式！"), static_cast<int>(MsgIcon::Information));
    return false;
  }
  giLine2 = cbLine2->currentIndex();
  if (giTestType != 0 && giLine2 < 0) {
    Box(u("请选择接线方式！"), static_cast<int>(MsgIcon::Information));
    return false;
  }
  struct NumberField {
    QLineEdit* edit;
    int maxLength;
    const char* message;
    QString* global;
  } numbers[] = {
      {EdtHVolt, 5, "请正确输入“高压侧”值！", &gstrHVolt},
      {EdtLVolt, 5, "请正确输入“低压侧”值！", &gstrLVolt},
      {EdtAdjustVolt, 4, "请正确输入“每级调压”值！", &gstrAdjustVolt},
      {EdtPointNum, 2, "请正确输入“总分接数”值！", &gstrPointNum},
  };
  for (const NumberField& n : numbers) {
    const QString t = n.edit->text().trimmed();
    // The trimmed text goes back into the field, so the operator sees exactly what is stored: "10
    // " becomes "10".
    n.edit->setText(t);
    if (t.size() > n.maxLength || !IsNumericText(t)) {
      Box(u(n.message), static_cast<int>(MsgIcon::Information));
      n.edit->setFocus();
      return false;
    }
    *n.global = t;
  }
  struct TextField {
    QLineEdit* edit;
    QLabel* caption;
    QString* global;
  } texts[] = {
      {EdtDeviceNum, lblDeviceNum, &gstrDevice},
      {EdtTestUser, lblTestUser, &gstrTestUser},
      {EdtTestAdd, lblTestAdd, &gstrTestAdd},
  };
  for (const TextField& f : texts) {
    const QString t = f.edit->text().trimmed();
    f.edit->setText(t);
    if (t.size() > 10 || !IsPrintableText(t)) {
      Box(f.caption->text() + "\r\r" + gMessages.InputTooLong, static_cast<int>(MsgIcon::Information));
      f.edit->setFocus();
      return false;
    }
    *f.global = t;
  }
  // The time is stamped when the last check has passed. BtnAddClick() checks again, so a row it
  // saves carries the time of saving, not that of the test.
  gstrTestTime = FormatTestTime(QDateTime::currentDateTime());
  return true;
}

bool TFrmMain::EnsurePortOpen() {
  // A port that vanished (an adapter pulled and put back) is opened again
  // before the next exchange; a port that cannot be opened is reported and
  // the exchange does not start.
  if (Comm1->isActive() && !Comm1->line().hasVanished()) return true;
  if (Comm1->startComm()) return true;
  Box(u("打开串口失败！") + "\r\r" + u("请查看串口设置是否正确！"), static_cast<int>(MsgIcon::Error));
  return false;
}

// The window is shown without blocking, so the exchange goes on behind it and the main buttons
// must be off by then. The bar's range is the longest wait: 18000 steps of 10 ms are 180 seconds.
void TFrmMain::OpenBusyWindow(const QString& tip) {
  FrmProcess = new TFrmProcess(this);
  FrmProcess->SetTip(tip);
  FrmProcess->SetCountRange(1, 2);
  FrmProcess->SetProcessRange(1, m_iWaitSteps);
  FrmProcess->show();
}

// Returns true when the operator has cancelled. The leading :: is needed because the member hides
// the free function of the same name.
bool TFrmMain::StepProgress(int count, int step) {
  return ::StepProgress(FrmProcess, count, step);
}

void TFrmMain::CloseProgress() {
  EnableButtons(true);
  ::CloseProgress(FrmProcess);
}

// Runs one test from the input check to the shown results. The buttons go off after the check, and
// each way out turns them on again, either directly when the port fails to open or through
// CloseProgress().
void TFrmMain::BtnTestClick() {
  if (!CheckInputs()) return;
  // The old sample goes first, so a test that fails cannot leave the previous values on screen as
  // if they were new.
  ClearSampleData();
  ShowResults();
  EnableButtons(false);
  try {
    if (!EnsurePortOpen()) {
      EnableButtons(true);
      return;
    }
    OpenBusyWindow(u(kTestTip));
    TTestRun run(Comm1, FrmProcess, m_iWaitSteps);
    TTestEnd end = run.Run(cbTestType->currentIndex() == 2);
    // This end is reported while the busy window is still open; the switch below then returns
    // without a second box.
    if (end == TTestEnd::SettingsNotSent) Box(u(kTestFault), static_cast<int>(MsgIcon::Warning));
    CloseProgress();
    // After a cancel the instrument still has to be told to stop. The answer of Stop() replaces
    // the end, so the switch tells a stop that was not sent from a normal cancel.
    if (end == TTestEnd::Cancelled) end = run.Stop();
    switch (end) {
      case TTestEnd::SettingsNotSent:
      case TTestEnd::StartNotSent:
        return;
      case TTestEnd::StopNotSent:
        // The instrument did not hear the stop: what arrived is shown, and
        // the operator is told that the test did not end normally.
        ShowResults();
        Box(u(kTestFault), static_cast<int>(MsgIcon::Warning));
        return;
      case TTestEnd::TimedOut:
        Box(u(kTestTimeout), static_cast<int>(MsgIcon::Warning));
        return;
      case TTestEnd::Fault:
        Box(u(kTestFault), static_cast<int>(MsgIcon::Warning));
        return;
      // A cancelled test goes the same way as a finished one, so the values that arrived before
      // the cancel are shown.
      case TTestEnd::Results:
      case TTestEnd::Cancelled:
        break;
    }
    const int mode = cbTestType->currentIndex();
    // The winding codes enter the sample before ShowResults(), because the group field is
    // formatted from the whole sample. Mode 0 empties them, so no codes of an earlier mode remain.
    if (mode == 0) {
      gSampleData.Rest.Line1.clear();
      gSampleData.Rest.Line2.clear();
    } else {
      gSampleData.Rest.Line1 = WindingCode(true, cbLine1->currentIndex());
      gSampleData.Rest.Line2 = WindingCode(false, cbLine2->currentIndex());
    }
    ShowResults();
  } catch (...) {
    // An exception in the exchange ends the test without a message. The buttons come back first,
    // or the window could no longer be closed.
    CloseProgress();
    EndExchange();
  }
}

void TFrmMain::ShowResults() {
  const TSampleData& d = gSampleData;
  EdtDefineChange->setText(d.DefineChange);
  EdtStep->setText(d.Step);
  EdtGroupSerial->setText(GroupFieldText(d));
  EdtPole->setText(d.Pole);
  EdtKAB->setText(d.KAB);
  EdtKBC->setText(d.KBC);
  EdtKCA->setText(d.KCA);
  EdtEab->setText(d.Eab);
  EdtEbc->setText(d.Ebc);
  EdtEca->setText(d.Eca);
}

// Blanks the fields and leaves gSampleData untouched, so a later ShowResults() brings its values
// back.
void TFrmMain::ClearResults() {
  for (QLineEdit* e :
       {EdtDefineChange, EdtStep, EdtGroupSerial, EdtPole, EdtKAB, EdtKBC, EdtKCA, EdtEab, EdtEbc, EdtEca})
    e->clear();
}

// Asks for the number of stored records in two stages, the request and then the wait, and opens
// the history dialog when the number is not 0. A cancelled wait ends without a message.
void TFrmMain::BtnSampleDataClick() {
  ClearResults();
  EnableButtons(false);  // no second exchange can start during the waits below
  try {
    if (!EnsurePortOpen()) {
      EnableButtons(true);
      return;
    }
    // The busy window is not open yet, so these failures turn the buttons on directly instead of
    // calling CloseProgress(). The other results go on to the wait.
    switch (RequestRecordCount(Comm1)) {
      case TCountEnd::RequestNotSent:
        EnableButtons(true);
        Box(u(kCountFailed), static_cast<int>(MsgIcon::Information));
        return;
      case TCountEnd::EndNotSent:
        EnableButtons(true);
        Box(u(kCountFailed), static_cast<int>(MsgIcon::Warning));
        return;
      default:
        break;
    }
    OpenBusyWindow(u(kCountTip));
    const TCountEnd end = WaitForRecordCount(Comm1, FrmProcess, m_iWaitSteps);
    CloseProgress();
    if (end == TCountEnd::Cancelled) return;
    if (end == TCountEnd::TimedOut) {
      Box(u(kCountTimeout), static_cast<int>(MsgIcon::Information));
    } else if (end == TCountEnd::Failed) {
      Box(u(kCountFailed), static_cast<int>(MsgIcon::Warning));
    } else if (giHistoryCount != 0) {
      if (openHistoryDialog) openHistoryDialog(this);
    } else {
      Box(u(kNoHistory), static_cast<int>(MsgIcon::Information));
    }
  } catch (...) {
    CloseProgress();
    EndExchange();
  }
}

void TFrmMain::BtnAddClick() {
  if (!CheckInputs()) return;
  // Works from the globals that CheckInputs() has just stored, so it must follow the check and
  // precede the append, which reads the sample.
  FillRestData();
  AppendSampleRow();
}

void TFrmMain::FillRestData() {
  TRestData& r = gSampleData.Rest;
  r.HVolt = gstrHVolt;
  r.LVolt = gstrLVolt;
  // Emptied first and filled again in mode 2 alone, so a row of another mode does not carry tap
  // values left in the sample by an earlier one.
  r.AdjustVolt.clear();
  r.PointNum.clear();
  r.TestUser = gstrTestUser;
  r.TestAdd = gstrTestAdd;
  r.DeviceNum = gstrDevice;
  r.TestTime = gstrTestTime;
  const int mode = cbTestType->currentIndex();
  r.WorkType = WorkTypeText(mode);
  if (mode == 2) {
    r.AdjustVolt = gstrAdjustVolt;
    r.PointNum = gstrPointNum;
  }
  if (mode == 0) {
    r.Line1.clear();
    r.Line2.clear();
  } else {
    r.Line1 = WindingCode(true, cbLine1->currentIndex());
    r.Line2 = WindingCode(false, cbLine2->currentIndex());
  }
}

// Adds the current gSampleData to both grids. With 3 rows present, n is 4: the row gets the number
// 4 and lies at Qt's row index 3.
void TFrmMain::AppendSampleRow() {
  const int n = SGData->rowCount() + 1;  // the header is row 0
  SGData->setRowCount(n);
  setRow(SGData, n - 1, SampleRowCells(gSampleData, n));
  SGIndex->setRowCount(n);
  setRow(SGIndex, n - 1, IndexRowCells(gSampleData, n));
}

void TFrmMain::ClearSampleRows() {
  SGData->setRowCount(0);
  SGIndex->setRowCount(0);
}

// Row 0 reads the header and row 1 reads Qt's item row 0. A cell without an item gives an empty
// text, so callers need no null check.
QString TFrmMain::Cells(const QTableWidget* g, int col, int row) {
  if (row == 0) {
    const QTableWidgetItem* h = g->horizontalHeaderItem(col);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem* it = g->item(row - 1, col);
  return it ? it->text() : QString();
}

// The count includes the header: an empty grid gives 1, five data rows give 6. Loops over the data
// therefore run from 1 to below this count.
int TFrmMain::RowCount(const QTableWidget* g) {
  return g->rowCount() + 1;
}

void TFrmMain::BtnSetCommClick() {
  if (!openSetCommDialog || !openSetCommDialog(this)) return;
  // The open port is stopped before its settings change. A cancelled dialog returned above and
  // leaves the running port alone.
  Comm1->stopComm();
  ConfigurePort();
  if (!Comm1->startComm())
    Box(u("重置串口失败！") + "\r\r" + u("请查看串口设置是否正确！"), static_cast<int>(MsgIcon::Error));
}

void TFrmMain::BtnExitClick() {
  close();
}

// Copies the grid into the report. SetRowCount() comes first so that FRows has the rows being
// written, and LayoutReport() last so that it sees the texts. Column 0 is left out, and both
// indexes shift by one: grid row 2, column 3 goes to FRows[1][2].
void TFrmMain::FillReport() {
  const int rows = RowCount(SGData) - 1;
  QRMain->SetRowCount(rows);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= TQRMain::kColumns; ++c)
      QRMain->FRows[static_cast<size_t>(r - 1)][c - 1] = Cells(SGData, c, r);
  QRMain->LayoutReport();
}

void TFrmMain::BtnPrintClick() {
  FillReport();
  // A QPointer turns null when its preview is destroyed. Removing those entries keeps the list
  // from growing with each print.
  Previews.erase(std::remove_if(Previews.begin(), Previews.end(), [](const auto& p) { return p.isNull(); }),
                 Previews.end());
  Previews.emplace_back(QRMain->QuickRepPreview());
}
namespace {

// The dialogs' filter: the workbook entry first, then the text entry.
QString recordFilter(bool forOpening) {
  // The message text holds names and patterns separated by "|", with the names at positions 0 and
  // 2. The placeholder "(*%s)" is cut from each name and a real pattern is added; Qt separates the
  // entries by ";;". A missing part gives an empty name, not an error.
  QStringList parts = gMessages.FileFilter.split('|');
  const QString workbookName = QString(parts.value(0)).replace("(*%s)", QString());
  const QString textName = QString(parts.value(2)).replace("(*%s)", QString());
  return workbookName + (forOpening ? "(*.xlsx *.xls)" : "(*.xlsx)") + ";;" + textName + "(*.txt)";
}

// After an export, when the desktop could not show the file's folder.
QString FolderNotShownText(const QString& path) {
  return u("测试数据已保存到 ") + QDir::toNativeSeparators(path) + u("，但未能打开它所在的文件夹。");
}

}  // namespace

// Reads the hidden grid, which has all the columns, and skips the header row; the exports pass the
// header separately.
QList<QStringList> TFrmMain::SampleRows() const {
  QList<QStringList> rows;
  for (int r = 1; r < RowCount(SGData); ++r) {
    QStringList row;
    for (int c = 0; c < kRecordColumns; ++c) row << Cells(SGData, c, r);
    rows << row;
  }
  return rows;
}

void TFrmMain::ShowSampleRows(const QList<QStringList>& rows) {
  // Dropping the old rows first removes their items, so a new row with fewer cells shows no
  // leftovers from an old one.
  ClearSampleRows();
  SGData->setRowCount(int(rows.size()));
  SGIndex->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    // The cells go in as given, without renumbering. The row of the visible list is derived from
    // the same cells, which keeps the two grids in step.
    setRow(SGData, r, rows[r]);
    setRow(SGIndex, r, IndexCellsOf(rows[r]));
  }
}

bool TFrmMain::ConfirmReplaceRows(QWidget* asker, const QString& question) {
  // A count of 1 is the header alone, so there is nothing to lose and no question.
  if (RowCount(SGData) <= 1) return true;
  // "No" is the default button, and any answer other than Yes keeps the rows.
  return platform::messageBox(asker, question, gMessages.ProductTitle, MsgIcon::Question,
                              platform::MbYes | platform::MbNo, platform::MbNo) == platform::MbYes;
}

void TFrmMain::BtnSaveClick() {
  const QString folder = RecordFolder();
  const QString suggested = QDir(folder).filePath(FormatFileTime(QDateTime::currentDateTime()));
  QString chosen;
  // With the hook set, the dialog does not open and no suffix is added: the returned name alone
  // decides the format.
  if (chooseExportFile) {
    chosen = chooseExportFile(suggested);
  } else {
    QFileDialog dlg(this, gMessages.SaveDialogTitle, folder, recordFilter(false));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // Qt appends this suffix to a name typed without one. The handler below keeps it in step with
    // the chosen entry, and the format is later picked from the name's ending.
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // A bare name takes the extension of the chosen entry.
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
      dlg.setDefaultSuffix(filter.contains(QLatin1String("*.txt")) ? QStringLiteral("txt")
                                                                   : QStringLiteral("xlsx"));
    });
    dlg.selectFile(suggested);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    chosen = dlg.selectedFiles().first();
  }
  if (chosen.isEmpty()) return;
  if (RightText(chosen, 4) == QLatin1String(".txt"))
    ExportText(chosen);
  else
    ExportExcel(chosen);
}

void TFrmMain::BtnOpenClick() {
  const QString folder = RecordFolder();
  QString chosen = chooseImportFile ? chooseImportFile(folder)
                                    : QFileDialog::getOpenFileName(this, gMessages.OpenDialogTitle, folder,
                                                                   recordFilter(true));
  if (chosen.isEmpty()) return;
  if (RightText(chosen, 4) == QLatin1String(".txt"))
    ImportText(chosen);
  else
    ImportExcel(chosen);
}

void TFrmMain::ExportText(const QString& path) {
  EnableButtons(false);
  QString why;
  const bool ok =
      platform::writeFileAtomically(path, RecordTextBytes(SampleGridHeader(), SampleRows()), &why);
  EnableButtons(true);
  if (!ok) {
    Box(u("保存文件失败！") + "\r\r" + path + "\r" + why, static_cast<int>(MsgIcon::Error));
    return;
  }
  // A folder that cannot be shown is a warning, not an error, since the file has been written by
  // this point.
  if (!office::openPath(QFileInfo(path).absolutePath()))
    Box(FolderNotShownText(path), static_cast<int>(MsgIcon::Warning));
}

// The kept rows are replaced as the very last step. A missing, too large, unreadable, empty or
// record-free file each ends earlier with its own box or a shared one, and the grids stay as they
// were.
void TFrmMain::ImportText(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    Box(QString(gMessages.FileMissing).replace("%s", path), static_cast<int>(MsgIcon::Error));
    return;
  }
  QByteArray bytes;
  QString why;
  // The size is tested before the read, so a file of more than 16 MiB (16777216 bytes) is not
  // loaded into memory; one of exactly that size still is.
  if (QFileInfo(path).size() > 16 * 1024 * 1024 || !platform::readWholeFile(path, &bytes, &why)) {
    Box(u("读取文件失败！") + "\r\r" + path + "\r" + why, static_cast<int>(MsgIcon::Error));
    return;
  }
  QList<RecordRow> rows;
  if (!ParseRecordText(bytes, &rows)) {
    Box(gMessages.FileEmpty, static_cast<int>(MsgIcon::Error));
    return;
  }
  if (!HoldsRecords(rows)) {
    Box(gMessages.FileNoRecords, static_cast<int>(MsgIcon::Error));
    return;
  }
  // The question comes after the file has proved usable, so the operator is not asked to give up
  // rows for a file that cannot replace them.
  if (ConfirmReplaceRows(this, gMessages.ImportReplaces)) ShowSampleRows(rows);
}

void TFrmMain::ExportExcel(const QString& path) {
  EnableButtons(false);
  OpenBusyWindow(u("正在导出数据,请稍候..."));
  // Replaces the long range set for instrument waits, as a workbook transfer has just a few steps.
  FrmProcess->SetProcessRange(1, 3);
  // A cancel here comes before the write, so no workbook is written. A cancel at the second step
  // finds the file written and merely skips opening the folder.
  bool cancelled = StepProgress(1, 1);
  if (!cancelled) {
    office::Error err;
    if (!WriteRecordWorkbook(path, SampleGridHeader(), SampleRows(), &err)) {
      // The busy window closes and the buttons come back before the box, so this early return
      // leaves nothing locked.
      CloseProgress();
      const bool start = err.kind == office::Error::Kind::Start;
      Box((start ? gMessages.ExcelStartFailed : gMessages.ExcelFailed) + "\r\r" + err.text,
          static_cast<int>(MsgIcon::Warning));
      return;
    }
    cancelled = StepProgress(2, 2);
  }
  CloseProgress();
  if (cancelled) return;
  platform::delayMs(100);
  if (!office::openPath(QFileInfo(path).absolutePath()))
    Box(FolderNotShownText(path), static_cast<int>(MsgIcon::Warning));
}

void TFrmMain::ImportExcel(const QString& path) {
  EnableButtons(false);
  OpenBusyWindow(gMessages.ExcelBusy);
  FrmProcess->SetProcessRange(1, 3);
  // A cancel counts here, before the read. The step after the read just moves the bar, and its
  // answer is not used.
  if (StepProgress(1, 1)) {
    CloseProgress();
    return;
  }
  QList<RecordRow> rows;
  office::Error err;
  const bool ok = ReadRecordWorkbook(path, &rows, &err);
  StepProgress(2, 2);
  CloseProgress();
  if (!ok) {
    Box(gMessages.ExcelFailed + "\r\r" + err.text, static_cast<int>(MsgIcon::Warning));
  } else if (!HoldsRecords(rows)) {
    // An empty or header-only sheet, or a damaged one read as empty: the
    // kept rows stay.
    Box(gMessages.FileNoRecords, static_cast<int>(MsgIcon::Error));
  } else if (ConfirmReplaceRows(this, gMessages.ImportReplaces)) {
    // Reached when the workbook was read, holds records and the operator agreed, the same
    // conditions as for a text import.
    ShowSampleRows(rows);
  }
}

void TFrmMain::SGIndexSelectCell(int row) {
  giSelectedRow = row;
}

// With 3 data rows RowCount() is 4, so selections 1 to 3 pass. The row was picked in SGIndex but
// is opened from SGData, which relies on both grids having the same order.
void TFrmMain::SGIndexDblClick() {
  // A header row, or a row that is no longer there, opens nothing.
  if (giSelectedRow <= 0 || giSelectedRow >= RowCount(SGData)) return;
  if (openDetailView) openDetailView(this, giSelectedRow);
}

// The callback adds whatever gSampleData holds at the moment ReceiveChunk() calls it, so the
// sample has to be filled in before that call.
void TFrmMain::Comm1ReceiveData(const QByteArray& buffer) {
  ReceiveChunk(buffer, [this] { AppendSampleRow(); });
}

// BtnExit is off while an exchange or a file transfer runs, and a close is refused for that time.
// Otherwise the port and the report could go away beneath the running code.
bool TFrmMain::FormCloseQuery() {
  return BtnExit->isEnabled();
}

// The port stops first, so no further data arrives during the teardown. The previews close before
// the report they were made from is freed. QRMain is null afterwards, so FillReport() must not run
// any more.
void TFrmMain::FormClose() {
  Comm1->stopComm();
  for (const QPointer<TFrmPreview>& p : Previews)
    if (p) p->close();
  Previews.clear();
  if (QRMain) QRMain->ClearRows();
  QRMain.reset();
}

// Called from the destructor and not from the close event, so the settings are saved when the
// window object goes, even if it was never closed by the operator.
void TFrmMain::FormDestroy() {
  if (!SaveSettings()) Box(u(kSaveSettingsFailed), static_cast<int>(MsgIcon::Warning));
  gstrRecvBuffer.clear();
}

void TFrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window can get several show events, for instance after being minimized; the flag keeps the
  // fitting to the first.
  if (m_bFitted) return;
  m_bFitted = true;
  ui::keepFixedSizeFitted(this, kClientSize);
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // Keys with no text, such as the arrows, and control characters, such as Backspace, are not
    // filtered, so editing and shortcuts keep working.
    if (t.size() == 1 && t[0].isPrint()) {
      const QChar c = t[0];
      const bool numeric =
          watched == EdtHVolt || watched == EdtLVolt || watched == EdtAdjustVolt || watched == EdtPointNum;
      // isDigit() also accepts digits of other scripts, such as full-width ones; the limit of 128
      // leaves the plain 0 to 9. A space may be typed because CheckInputs() trims the ends, while
      // a minus sign is dropped.
      const bool ok =
          numeric ? (c.isDigit() && c.unicode() < 128) || c == '.' || c == ' ' : IsPrintableChar(c);
      if (!ok) return true;  // the key is dropped
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

}  // namespace ratoxa
