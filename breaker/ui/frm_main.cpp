#include "frm_main.h"

#include "main_dialogs.h"
#include "main_state.h"
#include "thread_series.h"
#include "pictures.h"

#include "frm_process.h"
#include "program_analysis.h"

#include "data/program_state.h"
#include "link/comm_port.h"
#include "link/instrument_link.h"
#include "data/recent_files.h"
#include "data/sample_arrays.h"
#include "data/test_file_actions.h"
#include "data/settings.h"
#include "data/translate.h"
#include "data/zud_file.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "platform/message_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevik {

bool gbPowerOn = false;
bool gbUsbLinkOpen = false;
bool gbCursorDrawn = true;
int giCursorCount = 0;
bool gbSoftKeyboard = false;

int TFrmMain::drawWaitMs = 60000;

namespace {

TFrmMain::FileChooser& fileChooser() {
  static TFrmMain::FileChooser chooser;
  return chooser;
}

QString chooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter,
                   const QString& title) {
  if (fileChooser()) return fileChooser()(parent, save, folder, filter, title);
  QFileDialog dlg(parent, title, folder, filter);
  dlg.setDefaultSuffix(QStringLiteral("zud"));
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  return dlg.selectedFiles().first();
}

void info(QWidget* parent, const QString& text) {
  platform::messageBox(parent, text, ProductTitle(), platform::MsgIcon::Information);
}

QAction* newAction(QObject* owner, const char* name, const char* text) {
  auto* a = new QAction(QString::fromUtf8(text), owner);
  a->setObjectName(QLatin1String(name));
  return a;
}

}  // namespace

void TFrmMain::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QStringLiteral("Vorizur Eruvude Doveraro(V3.4)"));
  setWindowIcon(ProgramIcon());
  CreateControls();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  if (!closed_) FormClose();
  FormDestroy();
}

void TFrmMain::CreateControls() {
  // Actions and the file and test menus (the other menus come with the views).
  ActNew = newAction(this, "ActNew", "新建");
  ActOpen = newAction(this, "ActOpen", "打开...");
  ActSave = newAction(this, "ActSave", "保存...");
  ActSaveAs = newAction(this, "ActSaveAs", "另存为...");
  ActUpTestRecord = newAction(this, "ActUpTestRecord", "历史记录...");
  ActExit = newAction(this, "ActExit", "系统退出");
  ActTest = newAction(this, "ActTest", "测试...");
  ActTest->setEnabled(false);  // until EnableTest
  connect(ActTest, &QAction::triggered, this, &TFrmMain::ActTestExecute);
  connect(ActUpTestRecord, &QAction::triggered, this, &TFrmMain::ActUpTestRecordExecute);
  ActNew->setShortcut(QKeySequence::New);
  ActOpen->setShortcut(QKeySequence::Open);
  ActSave->setShortcut(QKeySequence::Save);
  connect(ActNew, &QAction::triggered, this, &TFrmMain::ActNewExecute);
  connect(ActOpen, &QAction::triggered, this, &TFrmMain::ActOpenExecute);
  connect(ActSave, &QAction::triggered, this, &TFrmMain::ActSaveExecute);
  connect(ActSaveAs, &QAction::triggered, this, &TFrmMain::ActSaveAsExecute);
  connect(ActExit, &QAction::triggered, this, &QWidget::close);

  MFile = menuBar()->addMenu(QString::fromUtf8("文件(&F)"));
  MFile->setObjectName(QStringLiteral("MFile"));
  MFile->addAction(ActNew);
  MFile->addAction(ActOpen);
  MFile->addAction(ActSave);
  MFile->addAction(ActSaveAs);
  MFile->addSeparator();
  MFile->addAction(ActUpTestRecord);
  MMHistory = MFile->addMenu(QString::fromUtf8("最近打开文件"));
  MMHistory->setObjectName(QStringLiteral("MMHistory"));
  MMHistory->menuAction()->setVisible(false);
  MFile->addSeparator();
  MFile->addAction(ActExit);
  MTestMenu = menuBar()->addMenu(QString::fromUtf8("测试(&T)"));
  MTestMenu->setObjectName(QStringLiteral("MTestMenu"));
  MTestMenu->addAction(ActTest);
  QMenu* system = menuBar()->addMenu(QString::fromUtf8("系统(&S)"));
  system->setObjectName(QStringLiteral("MSystem"));
  MMvoltageverify = system->addAction(QString::fromUtf8("电压校准(&V)..."));
  MMvoltageverify->setObjectName(QStringLiteral("MMvoltageverify"));
  // The number-of-breaks setting, behind the unlock.
  QAction* systemEntry = system->addAction(QString::fromUtf8("断口数设置..."));
  systemEntry->setObjectName(QStringLiteral("ActSystemEntry"));
  connect(systemEntry, &QAction::triggered, this, [this] { RunSystemEntryDialog(*this); });
  QMenu* chartMenu = menuBar()->addMenu(QString::fromUtf8("曲线(&C)"));
  chartMenu->setObjectName(QStringLiteral("MChart"));
  MMchart1 = chartMenu->addAction(QString::fromUtf8("柱形线"));
  MMchart1->setObjectName(QStringLiteral("MMchart1"));
  MMchart1->setCheckable(true);
  MMchart2 = chartMenu->addAction(QString::fromUtf8("线形线"));
  MMchart2->setObjectName(QStringLiteral("MMchart2"));
  MMchart2->setCheckable(true);

  QToolBar* tools = addToolBar(QStringLiteral("ToolBar1"));
  tools->setObjectName(QStringLiteral("ToolBar1"));
  tools->addAction(ActNew);
  tools->addAction(ActOpen);
  tools->addAction(ActSave);
  tools->addAction(ActTest);

  // The notebook: the parameter page (a placeholder until the views come)
  // and the curve page with the chart and the result tables.
  NanBook = new QStackedWidget(this);
  NanBook->setObjectName(QStringLiteral("NanBook"));
  pPara = new QWidget(NanBook);
  pPara->setObjectName(QStringLiteral("pPara"));
  auto* paraLayout = new QVBoxLayout(pPara);
  auto* paraText = new QLabel(QString::fromUtf8("高压开关动特性测试"), pPara);
  paraText->setObjectName(QStringLiteral("lblParaTitle"));
  paraText->setAlignment(Qt::AlignCenter);
  paraLayout->addWidget(paraText);
  NanBook->addWidget(pPara);

  pCurve = new QWidget(NanBook);
  pCurve->setObjectName(QStringLiteral("pCurve"));
  auto* curveLayout = new QVBoxLayout(pCurve);
  auto* readings = new QHBoxLayout();
  SBDistance = new QToolButton(pCurve);
  SBDistance->setObjectName(QStringLiteral("SBDistance"));
  SBDistance->setText(QString::fromUtf8("行程"));
  SBDistance->setCheckable(true);
  SBDistance->setChecked(true);
  SBDistance->setAutoExclusive(true);
  sBSpeed = new QToolButton(pCurve);
  sBSpeed->setObjectName(QStringLiteral("sBSpeed"));
  sBSpeed->setText(QString::fromUtf8("速度"));
  sBSpeed->setCheckable(true);
  sBSpeed->setAutoExclusive(true);
  connect(SBDistance, &QToolButton::clicked, this, &TFrmMain::SBDistanceClick);
  connect(sBSpeed, &QToolButton::clicked, this, &TFrmMain::sBSpeedClick);
  lblMaxXQ = new QLabel(pCurve);
  lblMaxXQ->setObjectName(QStringLiteral("lblMaxXQ"));
  lblMaxDg = new QLabel(pCurve);
  lblMaxDg->setObjectName(QStringLiteral("lblMaxDg"));
  lblMaxDg1 = new QLabel(pCurve);
  lblMaxDg1->setObjectName(QStringLiteral("lblMaxDg1"));
  readings->addWidget(SBDistance);
  readings->addWidget(sBSpeed);
  readings->addSpacing(20);
  readings->addWidget(lblMaxXQ);
  readings->addWidget(lblMaxDg);
  readings->addWidget(lblMaxDg1);
  readings->addStretch(1);
  curveLayout->addLayout(readings);
  MyChart = new TCurveChart(pCurve);
  MyChart->setMinimumHeight(300);
  curveLayout->addWidget(MyChart, 3);
  SGData = new QTableWidget(13, 8, pCurve);
  SGData->setObjectName(QStringLiteral("SGData"));
  sgData1 = new QTableWidget(13, 4, pCurve);
  sgData1->setObjectName(QStringLiteral("sgData1"));
  for (QTableWidget* t : {SGData, sgData1}) {
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    curveLayout->addWidget(t, 2);
  }
  sgData1->hide();
  NanBook->addWidget(pCurve);
  setCentralWidget(NanBook);

  StatusLink = new QLabel(this);
  StatusLink->setObjectName(QStringLiteral("StatusLink"));
  StatusText = new QLabel(this);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  statusBar()->addWidget(StatusLink, 1);
  statusBar()->addWidget(StatusText, 2);
  resize(1024, 720);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void TFrmMain::FormCreate() {
  // 1. the program folder and the time base
  InitProgramState();
  // 2. the system password is kept by the password store and read when asked.
  // 3. the channel indicators and series come with the views.
  // 4. settings, recent files, chart style
  LoadSettings();
  LoadRecentFiles();
  MMchart1->setChecked(gZhuXin);
  MMchart2->setChecked(!gZhuXin);
  // 5. a new test
  NewTest();
  UpdateActions();
  UpdateCaption();
  FillResultsGrid();
  NanBook->setCurrentWidget(pPara);
  // 6. the key hook of the chart cursors comes with the views.
  // 7. serial line, cursors, view
  SetSerialDefaults();
  gbCursorDrawn = true;
  giCursorCount = 0;
  ClearCurves();
  // 8. the curve thread
  gbDrawRequest.store(false);
  ThreadSeries_ = new TThreadSeries([this](TDrawnCurves& d) { DrawSeriesDone(d); }, this);
  ThreadSeries_->start();
  giEndMargin = EndMarginFor(gTestRecord);
  gbSoftKeyboard = false;
  // 9. chart colour and texts
  MyChart->setBackground(QColor(red, green, blue));
  TranslateForm(gbChinese, this);
  // 12.
  if (gbCommMode) MMvoltageverify->setEnabled(false);
  // 13.
  giMinTripVoltage = 0;
  SetResultHeadings();
  // 10., 11. the link, once the message loop runs (its messages then show
  // over a running program, which can still be told to quit).
  QTimer::singleShot(0, this, [this] {
    if (closed_) return;
    OpenLink();
    linkReady_ = true;
  });
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

void TFrmMain::FormClose() {
  if (closed_) return;
  closed_ = true;
  CloseLink();
  if (ThreadSeries_) {
    ThreadSeries_->TerminateAndWait();
    delete ThreadSeries_;
    ThreadSeries_ = nullptr;
  }
}

void TFrmMain::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  FreeLink();
  // Both are written even when the first fails; one box says so.
  const bool settingsSaved = SaveSettings();
  const bool recentSaved = SaveRecentFiles();
  if (!settingsSaved || !recentSaved)
    platform::messageBox(nullptr, LangText("保存设置文件失败！", "Failed to save the settings file!"),
                         ProductTitle(), platform::MsgIcon::Warning);
  ClearTestData();
  gRawCurrent.clear();
  gRawTravel.clear();
  gRawContacts.clear();
  ClearCursors();
}

void TFrmMain::SetSerialDefaults() {
  CommName = QStringLiteral("\\\\?\\") + Comm;
  ByteSize = 8;
  Parity = 0;
  StopBits = 0;
  BaudRate = CommRate;
}

// ---------------------------------------------------------------------------
// Curves

bool TFrmMain::WaitCurveThreadIdle() {
  if (!gbDrawRequest.load()) return true;
  return platform::waitUntil([] { return !gbDrawRequest.load(); }, drawWaitMs, 10);
}

void TFrmMain::DrawCurves() {
  if (!ThreadSeries_) return;
  if (!WaitCurveThreadIdle()) return;  // the last run still works on the arrays
  ClearCursors();
  const int factor = SampleFactor();
  const double n = static_cast<double>(factor) * gTestRecord.iM3TestTime * 1000;
  MyChart->clearSeries();
  MyChart->setTimeAxis(n, factor == 10 ? QStringLiteral("T(0.01ms)") : QStringLiteral("T(0.1ms)"));

  TFrmProcess* busy = new TFrmProcess(this);
  busy->SetTip(LangText("正在描曲线，请稍候...", "Are described curve, please wait ..."));
  busy->SetCountRange(1, 10);
  busy->SetProcessRange(1, 10);
  busy->show();
  busy->SetTip(LangText("正在处理数据，请稍候...", "Data is being processed, please wait ..."));
  StepProgress(busy, 1, 1);

  ThreadSeries_->SetRequest(MyChart->leftMin(), MyChart->leftMax(), SBDistance->isChecked(), results_);
  gbDrawRequest.store(true);
  ThreadSeries_->Wake();
  QElapsedTimer waited;
  waited.start();
  int position = 0;
  int count = 1;
  while (gbDrawRequest.load() && waited.elapsed() < drawWaitMs) {
    position = position % 9 + 1;
    if (position == 1 && waited.elapsed() > 0) count = std::min(count + 1, 10);
    StepProgress(busy, count, position);  // Cancel has no effect here
  }
  const bool done = !gbDrawRequest.load();
  StepProgress(busy, 10, 10);
  CloseProgress(busy);
  if (!done)
    platform::messageBox(this, LangText("描曲线超时！", "Drawing the curves took too long!"), ProductTitle(),
                         platform::MsgIcon::Error);
}

void TFrmMain::DrawSeriesDone(TDrawnCurves& drawn) {
  MyChart->setSeriesData(drawn.stores, drawn.marks);
  lblMaxXQ->setText(drawn.readings.lblMaxXQ);
  lblMaxDg->setText(drawn.readings.lblMaxDg);
  lblMaxDg1->setText(drawn.readings.lblMaxDg1);
  results_ = drawn.results;
  ShowResultsTables();
}

void TFrmMain::SBDistanceClick() {
  if (gbHasData) DrawCurves();
}

void TFrmMain::sBSpeedClick() {
  if (gbHasData) DrawCurves();
}

void TFrmMain::RefreshResults() {
  brevik::RefreshResults(results_);
  ShowResultsTables();
}

void TFrmMain::ShowResultsTables() {
  auto fill = [](QTableWidget* t, const ResultGrid& g) {
    t->setColumnCount(g.columnCount());
    t->setRowCount(g.rowCount());
    for (int c = 0; c < g.columnCount(); ++c)
      for (int r = 0; r < g.rowCount(); ++r) {
        QTableWidgetItem* item = t->item(r, c);
        if (!item) {
          item = new QTableWidgetItem();
          t->setItem(r, c, item);
        }
        item->setText(g.cell(c, r));
      }
  };
  fill(SGData, results_.SGData);
  fill(sgData1, results_.sgData1);
  SGData->setVisible(!results_.phaseTableShown);
  sgData1->setVisible(results_.phaseTableShown);
}

// ---------------------------------------------------------------------------
// Hooks of the views

void TFrmMain::UpdateCaption() {
  if (gbHasData && !gbSaved) gsTestName = LangText("未保存数据", "Unsaved");
  const QString head = gbChinese ? QString::fromUtf8("dorevodedi%1 - ") : QStringLiteral("Vorizur Eruvude Doveraro%1 -");
  setWindowTitle(head.arg(QStringLiteral("(3.6)")) + gsTestName);
}

void TFrmMain::UpdateActions() {
  ActSave->setEnabled(gbHasData && !gbSaved);
  ActSaveAs->setEnabled(gbHasData);
}

void TFrmMain::ShowTitleFields() {
  // The title display comes with the views; the page with the curves shows.
  if (gbHasData) NanBook->setCurrentWidget(pCurve);
}

void TFrmMain::FillResultsGrid() {
  const LoadedTest test;
  brevik::FillResultsGrid(results_, test.context(), gbChinese);
  ShowResultsTables();
}

void TFrmMain::SetResultHeadings() {
  const LoadedTest test;
  brevik::SetResultHeadings(results_, test.context(), gbChinese);
  ShowResultsTables();
}

void TFrmMain::ClearCurves() {
  MyChart->clearSeries();
  lblMaxXQ->clear();
  lblMaxDg->clear();
  lblMaxDg1->clear();
  ClearCursors();
}

void TFrmMain::ClearCursors() { giCursorCount = 0; }

void TFrmMain::EnableTest() { ActTest->setEnabled(true); }

void TFrmMain::LoadRecentFiles() {
  brevik::LoadRecentFiles();
  BuildRecentMenu();
}

void TFrmMain::BuildRecentMenu() {
  MMHistory->clear();
  for (const QString& name : gRecentFiles) {
    QAction* a = MMHistory->addAction(name);
    connect(a, &QAction::triggered, this, [this, name] { OpenHistroyFileClick(name); });
  }
  MMHistory->menuAction()->setVisible(!gRecentFiles.isEmpty());
}

void TFrmMain::AskSaveData() {
  if (!gbHasData || gbSaved) return;
  const int answer = platform::messageBox(this, LangText("要保存当前的测试数据吗？", "Do you want to save data?"),
                                          ProductTitle(), platform::MsgIcon::Information,
                                          platform::MbYes | platform::MbNo);
  if (answer == platform::MbYes) ActSaveExecute();
}

void TFrmMain::SetStatusText(const QString& text) { StatusText->setText(text); }
void TFrmMain::SetLinkStatus(const QString& text) { StatusLink->setText(text); }

// ---------------------------------------------------------------------------
// Test files

void TFrmMain::ActNewExecute() {
  AskSaveData();
  if (!WaitCurveThreadIdle()) return;
  NewTest();
  RunSetParamDialog(*this, 0);
  gbSaved = false;
  gbHasData = false;
  UpdateActions();
  UpdateCaption();
  ClearCurves();
  FillResultsGrid();
  NanBook->setCurrentWidget(pPara);
}

bool TFrmMain::OpenTestFile(const QString& fileName) {
  if (!WaitCurveThreadIdle()) return false;
  if (!brevik::OpenTestFile(fileName)) return false;  // the loaded test stays, and its view
  ClearCurves();
  FillResultsGrid();
  giCursorCount = 0;
  RefreshResults();
  DrawCurves();
  ShowTitleFields();
  BuildRecentMenu();
  return true;
}

void TFrmMain::ActOpenExecute() {
  AskSaveData();
  const QString name = chooseFile(this, false, OpenDialogFolder(), ZudFileFilter(), OpenDialogTitle());
  if (!name.isEmpty() && !OpenTestFile(name)) return;
  UpdateCaption();
  UpdateActions();
}

void TFrmMain::OpenHistroyFileClick(const QString& fileName) {
  AskSaveData();
  if (!OpenTestFile(fileName)) return;
  UpdateCaption();
  UpdateActions();
}

void TFrmMain::ActSaveExecute() {
  const QString name = chooseFile(this, true, EnsureTestRecordFolder(), ZudFileFilter(), SaveDialogTitle());
  if (name.isEmpty() || !WaitCurveThreadIdle()) return;
  if (SaveTestFileAs(name)) {
    UpdateCaption();
    UpdateActions();
  }
}

void TFrmMain::ActSaveAsExecute() {
  const QString name = chooseFile(this, true, EnsureTestRecordFolder(), ZudFileFilter(),
                                  LangText("另存为当前测试数据", "Saveas Test File"));
  if (name.isEmpty() || !WaitCurveThreadIdle()) return;
  if (SaveTestFile(name)) {
    gbSaved = true;
    gsTestName = QFileInfo(name).fileName();
    UpdateCaption();
    UpdateActions();
  } else {
    info(this, LangText("另存为数据文件失败！", "Failed to saveas test file!"));
  }
}

}  // namespace brevik
