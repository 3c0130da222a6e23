#include "frm_main.h"

#include "main_dialogs.h"
#include "translate.h"

#include "main_state.h"
#include "pictures.h"
#include "thread_series.h"

#include "frm_process.h"
#include "program_analysis.h"

#include "link/comm_port.h"
#include "link/instrument_link.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/test_file_actions.h"
#include "records/zud_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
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
bool gbWindowShown = false;

// Limits two waits in turn: the one for an earlier run to finish and the one for the new run, so a
// single DrawCurves call can take up to twice this time.
int TFrmMain::drawWaitMs = 60000;

namespace {

// Returned by reference, so that setFileChooser can replace the stored function; it is empty until
// then.
TFrmMain::FileChooser& fileChooser() {
  static TFrmMain::FileChooser chooser;
  return chooser;
}

// An empty result means cancelled. The "zud" suffix is added only by the Qt dialog; a name from
// the chooser set is returned as it is.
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

}  // namespace

// Setting an empty function brings the Qt dialog back.
void TFrmMain::setFileChooser(FileChooser chooser) {
  fileChooser() = std::move(chooser);
}

QString TFrmMain::ChooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter,
                             const QString& title) {
  return chooseFile(parent, save, folder, filter, title);
}

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QStringLiteral("Vorizur Eruvude Doveraro(V3.4)"));
  setWindowIcon(ProgramIcon());
  CreateControls();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // A window destroyed without a close event still has its link closed and its thread ended here,
  // before FormDestroy clears the arrays that the thread works on.
  if (!closed_) FormClose();
  FormDestroy();
}

void TFrmMain::CreateControls() {
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreatePages();
  setMinimumSize(800, 600);
  resize(1024, 720);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void TFrmMain::FormCreate() {
  // 1. the program folder and the time base
  InitProgramState();
  // 2. the system password is kept by the password store and read when asked.
  gbWindowShown = false;
  // 3. the channel buttons and series lists are made with the pages.
  // 4. settings, recent files, chart style
  LoadSettings();
  LoadRecentFiles();
  // The marks follow the loaded settings, so LoadSettings has to come first; gCheckedMenuItem must
  // name the checked one of the pair.
  MMchart1->setChecked(gZhuXin);
  MMchart2->setChecked(!gZhuXin);
  gCheckedMenuItem = gZhuXin ? MMchart1 : MMchart2;
  MMChinese->setChecked(gbChinese);
  MMEnglish->setChecked(!gbChinese);
  // 5. a new test
  NewTest();
  UpdateActions();
  UpdateCaption();
  FillResultsGrid();
  NanBook->setCurrentWidget(pPara);
  // 6. the key hook of the chart readings and cursors
  qApp->installEventFilter(this);
  // 7. serial line, cursors, view
  SetSerialDefaults();
  gbCursorDrawn = true;
  giCursorCount = 0;
  ClearCurves();
  // 8. the curve thread
  gbDrawRequest.store(false);
  // The request flag is cleared before the thread starts, so no run is pending when it first
  // looks.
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
    // The window may have been closed before the message loop reached this call; the link must not
    // be opened again after CloseLink.
    if (closed_) return;
    OpenLink();
    linkReady_ = true;
  });
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  // Unsaved data are offered for saving; a save that was wanted but did not
  // happen keeps the window open.
  if (!closed_ && !AskSaveData()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

void TFrmMain::FormClose() {
  // Runs once, whether it comes from the close event or from the destructor.
  if (closed_) return;
  closed_ = true;
  qApp->removeEventFilter(this);
  CloseLink();
  if (ThreadSeries_) {
    // The thread must have ended before it is deleted, as its callback uses this window.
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
  // For a Comm of COM3 the name becomes \\?\COM3.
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

void TFrmMain::DrawCurves(bool withBusyWindow) {
  if (!ThreadSeries_) return;
  if (!WaitCurveThreadIdle()) return;  // the last run still works on the arrays
  ClearCursors();
  const int factor = SampleFactor();
  // The axis counts samples. With iM3TestTime 2, a factor of 10 gives 20000 steps of 0.01 ms and a
  // factor of 1 gives 2000 steps of 0.1 ms, 200 ms either way. The cast comes first, so the
  // product is formed in double and cannot overflow an int.
  const double n = static_cast<double>(factor) * gTestRecord.iM3TestTime * 1000;
  MyChart->clearSeries();
  MyChart->setTimeAxis(n, factor == 10 ? QStringLiteral("T(0.01ms)") : QStringLiteral("T(0.1ms)"));

  // The curve thread starts at once; the busy window shows while it works
  // and goes as soon as the curves are in.
  ThreadSeries_->SetRequest(MyChart->leftMin(), MyChart->leftMax(), SBDistance->isChecked(), results_);
  // The request data are set before the flag goes up, and the flag before Wake, so the woken
  // thread finds a complete request.
  gbDrawRequest.store(true);
  ThreadSeries_->Wake();
  auto drawn = [] { return !gbDrawRequest.load(); };
  TFrmProcess* busy = nullptr;
  if (withBusyWindow) {
    busy = new TFrmProcess(this);
    busy->SetTip(LangText("正在描曲线，请稍候...", "Are described curve, please wait ..."));
    busy->SetCountRange(1, 10);
    busy->SetProcessRange(1, 10);
    busy->show();
    busy->SetTip(LangText("正在处理数据，请稍候...", "Data is being processed, please wait ..."));
  }
  // The busy window steps every 10 ms (Cancel has no effect here).
  auto step = [&](int count, int position) {
    // Uses busy unchecked, so call it only when the busy window was made.
    busy->SetPositions(count, position);
    busy->repaint();
  };
  QElapsedTimer waited;
  waited.start();
  int position = 1;
  int count = 1;
  if (busy) step(count, position);
  while (!drawn() && waited.elapsed() < drawWaitMs) {
    if (busy) {
      platform::waitUntil(drawn, 10, 1);
      if (drawn()) break;
      // Position runs 1 to 9 and wraps to 1, and each wrap raises count by one. Count thus reaches
      // 10 after 81 steps and stays there, however long the run takes.
      position = position % 9 + 1;
      if (position == 1) count = std::min(count + 1, 10);
      step(count, position);
    } else {
      platform::delayMs(2);
    }
  }
  // Read once more after the loop, so a run that ends just at the time limit still counts as done.
  const bool done = drawn();
  if (busy) {
    step(10, 10);
    CloseProgress(busy);
  }
  // After a timeout gbDrawRequest is still true, so later draws and file commands wait for this
  // run first.
  if (!done)
    platform::messageBox(this, LangText("描曲线超时！", "Drawing the curves took too long!"), ProductTitle(),
                         platform::MsgIcon::Error);
}

void TFrmMain::DrawSeriesDone(TDrawnCurves& drawn) {
  MyChart->setSeriesData(drawn.stores, drawn.marks);
  lblMaxXQ->setText(drawn.readings.lblMaxXQ);
  lblMaxDg->setText(drawn.readings.lblMaxDg);
  lblMaxDg1->setText(drawn.readings.lblMaxDg1);
  // Replaced before the tables are filled, since they show results_.
  results_ = drawn.results;
  ShowResultsTables();
}

void TFrmMain::RefreshResults() {
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // argument.
  brevik::RefreshResults(results_);
  ShowResultsTables();
}

// ---------------------------------------------------------------------------
// Test files

void TFrmMain::ActNewExecute() {
  if (!AskSaveData()) return;
  // Giving up here leaves the loaded test untouched.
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
  // ClearView rather than ClearCurves, which would also empty the analysis arrays just loaded.
  ClearView();
  FillResultsGrid();
  giCursorCount = 0;
  // Comes before DrawCurves, which hands results_ to the curve thread.
  RefreshResults();
  DrawCurves();
  ShowTitleFields();
  BuildRecentMenu();
  return true;
}

void TFrmMain::ActOpenExecute() {
  if (!AskSaveData()) return;
  const QString name = chooseFile(this, false, OpenDialogFolder(), ZudFileFilter(), OpenDialogTitle());
  // A cancelled dialog skips the opening but still refreshes the caption and actions, as
  // AskSaveData may have saved the test; a failed opening returns at once.
  if (!name.isEmpty() && !OpenTestFile(name)) return;
  UpdateCaption();
  UpdateActions();
}

void TFrmMain::OpenHistroyFileClick(const QString& fileName) {
  if (!AskSaveData()) return;
  if (!OpenTestFile(fileName)) return;
  UpdateCaption();
  UpdateActions();
}

void TFrmMain::ActSaveExecute() {
  SaveWithDialog();
}

bool TFrmMain::SaveWithDialog() {
  const QString name = chooseFile(this, true, EnsureTestRecordFolder(), ZudFileFilter(), SaveDialogTitle());
  // A cancelled dialog and a curve thread that stays busy both count as not saved.
  if (name.isEmpty() || !WaitCurveThreadIdle()) return false;
  if (!SaveTestFileAs(name)) return false;
  UpdateCaption();
  UpdateActions();
  return true;
}

void TFrmMain::ActSaveAsExecute() {
  const QString name = chooseFile(this, true, EnsureTestRecordFolder(), ZudFileFilter(),
                                  LangText("另存为当前测试数据", "Saveas Test File"));
  if (name.isEmpty() || !WaitCurveThreadIdle()) return;
  QString why;
  if (SaveTestFile(name, &why)) {
    gbSaved = true;
    gsTestName = QFileInfo(name).fileName();
    UpdateCaption();
    UpdateActions();
  } else {
    // What failed, with the file, on a second line, as the save says it.
    info(this, LangText("另存为数据文件失败！", "Failed to saveas test file!") + QStringLiteral("\n") +
                   QDir::toNativeSeparators(name) + QStringLiteral(": ") + why);
  }
}

}  // namespace brevik
