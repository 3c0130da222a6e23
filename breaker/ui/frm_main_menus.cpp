// The main window's actions, menu bar and tool bar, and what the actions do
// that is neither a test file nor a test run: the parameter dialog and the
// other dialogs (through main_dialogs.h), the views, the chart style and
// colour, the language, page set-up, help documents, calculator and soft
// keyboard.
#include "frm_main.h"

#include "main_dialogs.h"
#include "main_state.h"
#include "pictures.h"
#include "translate.h"

#include "link/instrument_link.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QValueAxis>

namespace brevik {

namespace {

// These four functions each hold one replaceable step. The static is built on first use and starts
// empty, and an empty one makes the caller use the real Qt dialog or service. The public setters
// below store into them, so storing an empty one brings the Qt behaviour back.
TFrmMain::ColorChooser& colorChooser() {
  static TFrmMain::ColorChooser chooser;
  return chooser;
}
TFrmMain::DocumentOpener& documentOpener() {
  static TFrmMain::DocumentOpener opener;
  return opener;
}
TFrmMain::ProgramStarter& programStarter() {
  static TFrmMain::ProgramStarter starter;
  return starter;
}
TFrmMain::PageSetupRunner& pageSetupRunner() {
  static TFrmMain::PageSetupRunner runner;
  return runner;
}

// Used for notices that only need acknowledging; the answer is not passed back.
void info(QWidget* parent, const QString& text) {
  platform::messageBox(parent, text, ProductTitle(), platform::MsgIcon::Information);
}

// The owner is the action's QObject parent and deletes it. The text is decoded as UTF-8 because
// most captions are Chinese, while the object name must be plain Latin-1. Without a hint the
// status tip is left unset.
QAction* newAction(QObject* owner, const char* name, const char* text, const char* hint = nullptr) {
  auto* a = new QAction(QString::fromUtf8(text), owner);
  a->setObjectName(QLatin1String(name));
  if (hint) a->setStatusTip(QString::fromUtf8(hint));
  return a;
}

// The menu bar owns the menu, so the returned pointer must not be deleted by the caller.
QMenu* newMenu(QMenuBar* bar, const char* name, const char* title) {
  QMenu* m = bar->addMenu(QString::fromUtf8(title));
  m->setObjectName(QLatin1String(name));
  return m;
}

// The sub-menu appears at the place in the parent reached so far, so the order of calls in
// CreateMenus is the order on screen.
QMenu* newSubMenu(QMenu* parent, const char* name, const char* title) {
  QMenu* m = parent->addMenu(QString::fromUtf8(title));
  m->setObjectName(QLatin1String(name));
  return m;
}

}  // namespace

void TFrmMain::setColorChooser(ColorChooser chooser) {
  colorChooser() = std::move(chooser);
}
void TFrmMain::setDocumentOpener(DocumentOpener opener) {
  documentOpener() = std::move(opener);
}
void TFrmMain::setProgramStarter(ProgramStarter starter) {
  programStarter() = std::move(starter);
}
void TFrmMain::setPageSetupRunner(PageSetupRunner runner) {
  pageSetupRunner() = std::move(runner);
}

// ---------------------------------------------------------------------------
// Actions, menus, tool bar

void TFrmMain::CreateActions() {
  // File
  ActNew = newAction(this, "ActNew", "新建", "新建试验");
  ActOpen = newAction(this, "ActOpen", "打开...", "打开试验数据文件");
  ActSaveData = newAction(this, "ActSaveData", "存储至SD卡", "把最近一次试验存入仪器的SD卡");
  ActSave = newAction(this, "ActSave", "保存...", "保存当前测试数据");
  ActSaveAs = newAction(this, "ActSaveAs", "另存...", "另存为当前测试数据");
  ActPageSet = newAction(this, "ActPageSet", "页面设置...", "打印机设置");
  ActPrintView = newAction(this, "ActPrintView", "打印预览...", "打印预览");
  ActPrint = newAction(this, "ActPrint", "打印", "打印试验报告");
  ActExportWord = newAction(this, "ActExportWord", "Word格式...", "导出为Word文档");
  ActExportExcel = newAction(this, "ActExportExcel", "Excel格式...", "导出为Excel工作簿");
  ActPMS = newAction(this, "ActPMS", "PMS试验项导出", "导出PMS试验项");
  ActUpTestRecord = newAction(this, "ActUpTestRecord", "历史记录...", "读取仪器中存储的试验记录");
  ActExit = newAction(this, "ActExit", "系统退出", "退出本软件");
  ActNew->setShortcut(QKeySequence::New);
  ActOpen->setShortcut(QKeySequence::Open);
  ActSave->setShortcut(QKeySequence::Save);
  // A second name for the same action, not a copy: enabling or disabling one shows in the other.
  // MTest, MMvoltageverify and MMPassWord below work the same way.
  MSave = ActSave;

  // Settings: one parameter-dialog page each.
  const char* const params[8][3] = {
      {"ActUserInfo", "用户信息", "用户信息"},    {"ActTestMode", "测量模式", "测量模式"},
      {"ActVoltageMode", "测速选型", "测速选型"}, {"ActSourceCtrl", "电源操控", "电源操控"},
      {"ActCloseOpen", "合分操作", "合分操作"},   {"ActVoltage", "动作电压", "动作电压"},
      {"ActTrigCtrl", "同步触发", "同步触发"},    {"ActParamDisplay", "参数显示", "参数显示"},
  };
  for (int page = 0; page < 8; ++page) {
    QAction* a = newAction(this, params[page][0], params[page][1], params[page][2]);
    ParamActions[static_cast<size_t>(page)] = a;
    // page is captured by value, so each action keeps its own number: the third row, index 2,
    // calls ParamActionExecute(2). Captured by reference, it would refer to a loop variable that
    // is gone by the time of the click.
    connect(a, &QAction::triggered, this, [this, page] { ParamActionExecute(page); });
  }
  ActUserInfo = ParamActions[0];
  ActTestMode = ParamActions[1];
  ActVoltageMode = ParamActions[2];
  ActSourceCtrl = ParamActions[3];
  ActCloseOpen = ParamActions[4];
  ActVoltage = ParamActions[5];
  ActTrigCtrl = ParamActions[6];
  ActParamDisplay = ParamActions[7];

  ActTest = newAction(this, "ActTest", "测试...", "开始测试");
  ActTest->setEnabled(false);  // until EnableTest
  MTest = ActTest;

  // View
  ActPara = newAction(this, "ActPara", "波形图", "显示波形图");
  ActDataTable = newAction(this, "ActDataTable", "数据表", "显示数据表");
  ActCoordinate = newAction(this, "ActCoordinate", "栅格线", "显示或隐藏栅格线");
  for (QAction* a : {ActPara, ActDataTable, ActCoordinate}) a->setCheckable(true);
  // The group is exclusive by default, so checking one view unchecks the other. The grid-line
  // action is left out because it is switched independently of the view.
  auto* views = new QActionGroup(this);
  views->addAction(ActPara);
  views->addAction(ActDataTable);
  // The starting marks are the curve view and visible grid lines. Setting a mark from code does
  // not emit triggered, so no handler runs here.
  ActPara->setChecked(true);
  ActCoordinate->setChecked(true);

  // System
  ActLed = newAction(this, "ActLed", "系统时间设置(&S)...", "设置仪器的时钟");
  ActVoltageCheck = newAction(this, "ActVoltageCheck", "电压校准(&V)...", "校准仪器的电压");
  ActComm = newAction(this, "ActComm", "通讯设置(&C)...", "通讯方式和串口设置");
  ActPrintAdjust = newAction(this, "ActPrintAdjust", "曲线图背景色(&A)...", "设置曲线图的背景色");
  ActPassword = newAction(this, "ActPassword", "密码保护(&P)...", "设置系统密码");
  ActSystemEntry = newAction(this, "ActSystemEntry", "断口数设置...", "设置断口数（需要系统密码）");
  MMvoltageverify = ActVoltageCheck;
  MMPassWord = ActPassword;
  MMChinese = newAction(this, "MMChinese", "中文");
  MMEnglish = newAction(this, "MMEnglish", "English");
  // The language pair, like the chart style pair below, is not put in an action group. Each click
  // handler therefore has to uncheck the partner itself.
  MMChinese->setCheckable(true);
  MMEnglish->setCheckable(true);

  // Curves
  MMchart1 = newAction(this, "MMchart1", "柱形线", "触头曲线画成柱形");
  MMchart2 = newAction(this, "MMchart2", "线形线", "触头曲线画成线形");
  MMchart1->setCheckable(true);
  MMchart2->setCheckable(true);

  // Help
  N2 = newAction(this, "N2", "程控电源", "程控电源版说明书");
  N3 = newAction(this, "N3", "手调电源", "手调电源版说明书");
  ActAbout = newAction(this, "ActAbout", "关于...", "关于本软件");
  ActHelp = newAction(this, "ActHelp", "帮助", "帮助");

  // Tool bar only, and the actions without a control.
  ActCalculate = newAction(this, "ActCalculate", "计算器", "计算器");
  ActKeyBoard = newAction(this, "ActKeyBoard", "软键盘", "软键盘");
  ActKeyBoard->setCheckable(true);
  // These three actions get no handler in this method and are not added to the menus or the tool
  // bar built below.
  ActUpSwitchType = newAction(this, "ActUpSwitchType", "上移");
  ActDownSwitchType = newAction(this, "ActDownSwitchType", "下移");
  ActDeleteSwitchType = newAction(this, "ActDeleteSwitchType", "删除");

  // The handlers hang on triggered, not toggled. The handlers call setChecked themselves, and with
  // toggled such a call would run them again.
  connect(ActNew, &QAction::triggered, this, &TFrmMain::ActNewExecute);
  connect(ActOpen, &QAction::triggered, this, &TFrmMain::ActOpenExecute);
  connect(ActSaveData, &QAction::triggered, this, &TFrmMain::ActSaveDataExecute);
  connect(ActSave, &QAction::triggered, this, &TFrmMain::ActSaveExecute);
  connect(ActSaveAs, &QAction::triggered, this, &TFrmMain::ActSaveAsExecute);
  connect(ActPageSet, &QAction::triggered, this, &TFrmMain::ActPageSetExecute);
  connect(ActPrintView, &QAction::triggered, this, &TFrmMain::ActPrintViewExecute);
  connect(ActPrint, &QAction::triggered, this, &TFrmMain::ActPrintExecute);
  connect(ActExportWord, &QAction::triggered, this, &TFrmMain::ActExportWordExecute);
  connect(ActExportExcel, &QAction::triggered, this, &TFrmMain::ActExportExcelExecute);
  connect(ActPMS, &QAction::triggered, this, &TFrmMain::ActPMSExecute);
  connect(ActUpTestRecord, &QAction::triggered, this, &TFrmMain::ActUpTestRecordExecute);
  // Exit goes through the window's close(), so it takes the same path, close event included, as
  // closing the window by its frame.
  connect(ActExit, &QAction::triggered, this, &QWidget::close);
  connect(ActTest, &QAction::triggered, this, &TFrmMain::ActTestExecute);
  connect(ActPara, &QAction::triggered, this, &TFrmMain::ActParaExecute);
  connect(ActDataTable, &QAction::triggered, this, &TFrmMain::ActDataTableExecute);
  connect(ActCoordinate, &QAction::triggered, this, &TFrmMain::ActCoordinateExecute);
  connect(ActLed, &QAction::triggered, this, &TFrmMain::ActLedExecute);
  connect(ActVoltageCheck, &QAction::triggered, this, &TFrmMain::ActVoltageCheckExecute);
  connect(ActComm, &QAction::triggered, this, &TFrmMain::ActCommExecute);
  connect(ActPrintAdjust, &QAction::triggered, this, &TFrmMain::ActPrintAdjustExecute);
  connect(ActPassword, &QAction::triggered, this, &TFrmMain::ActPasswordExecute);
  connect(ActSystemEntry, &QAction::triggered, this, &TFrmMain::ActSystemEntryExecute);
  connect(MMChinese, &QAction::triggered, this, &TFrmMain::MMChineseClick);
  connect(MMEnglish, &QAction::triggered, this, &TFrmMain::MMEnglishClick);
  connect(MMchart1, &QAction::triggered, this, &TFrmMain::MMchart1Click);
  connect(MMchart2, &QAction::triggered, this, &TFrmMain::MMchart2Click);
  connect(N2, &QAction::triggered, this, &TFrmMain::N2Click);
  connect(N3, &QAction::triggered, this, &TFrmMain::N3Click);
  connect(ActAbout, &QAction::triggered, this, &TFrmMain::ActAboutExecute);
  connect(ActHelp, &QAction::triggered, this, &TFrmMain::ActHelpExecute);
  connect(ActCalculate, &QAction::triggered, this, &TFrmMain::ActCalculateExecute);
  connect(ActKeyBoard, &QAction::triggered, this, &TFrmMain::ActKeyBoardExecute);
}

void TFrmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  // Object names are set on the bar and the menus so that they can be found by name at run time,
  // whatever language their captions are in.
  bar->setObjectName(QStringLiteral("MainMenu1"));

  MFile = newMenu(bar, "MFile", "文件(&F)");
  MFile->addAction(ActNew);
  MFile->addAction(ActOpen);
  MFile->addAction(ActSaveData);
  MFile->addAction(ActSave);
  MFile->addAction(ActSaveAs);
  MFile->addSeparator();
  MMHistory = newSubMenu(MFile, "MMHistory", "最近打开文件");
  // The recent files entry starts hidden, as its list is still empty; BuildRecentMenu shows it
  // once there is a name in it. Hiding is done on the menu's own action, which is what the parent
  // menu displays.
  MMHistory->menuAction()->setVisible(false);
  MFile->addSeparator();
  // The page set-up item is hidden: its action stays (and is enabled with a
  // test), reached from the report's preview.
  MFile->addAction(ActPrintView);
  MFile->addAction(ActPrint);
  MExport = newSubMenu(MFile, "MExport", "数据导出");
  MExport->addAction(ActExportWord);
  MExport->addAction(ActExportExcel);
  MExport->addAction(ActPMS);
  MFile->addSeparator();
  MFile->addAction(ActUpTestRecord);
  MFile->addSeparator();
  MFile->addAction(ActExit);

  MSet = newMenu(bar, "MSet", "设置(&S)");
  // The entries follow the page order of ParamActions, so the menu lists the pages as the dialog
  // numbers them.
  for (QAction* a : ParamActions) MSet->addAction(a);

  MTestMenu = newMenu(bar, "MTestMenu", "测试(&T)");
  MTestMenu->addAction(ActTest);

  MView = newMenu(bar, "MView", "查看(&Q)");
  MView->addAction(ActPara);
  MView->addAction(ActDataTable);
  MView->addSeparator();
  MView->addAction(ActCoordinate);

  MSystem = newMenu(bar, "MSystem", "系统(&S)");
  MSystem->addAction(ActLed);
  MSystem->addAction(ActVoltageCheck);
  MSystem->addAction(ActComm);
  MSystem->addSeparator();
  MSystem->addAction(ActPrintAdjust);
  MSystem->addSeparator();
  MSystem->addAction(ActPassword);
  MSystem->addAction(ActSystemEntry);
  MSystem->addSeparator();
  MLanguage = newSubMenu(MSystem, "MLanguage", "语言");
  MLanguage->addAction(MMChinese);
  MLanguage->addAction(MMEnglish);

  MChart = newMenu(bar, "MChart", "曲线(&C)");
  MChart->addAction(MMchart1);
  MChart->addAction(MMchart2);

  MHelp = newMenu(bar, "MHelp", "帮助(&H)");
  // The member is called MHelpFiles but its object name is MMHelp1; a search by name must use the
  // latter.
  MHelpFiles = newSubMenu(MHelp, "MMHelp1", "帮助");
  MHelpFiles->addAction(N2);
  MHelpFiles->addAction(N3);
  MHelp->addSeparator();
  MHelp->addAction(ActAbout);
}

void TFrmMain::CreateToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Buttons in their order, each bound to its action; the hint is the tool tip.
  const struct {
    const char* name;
    QAction* action;
    const char* hint;
  } buttons[] = {
      {"tbnew", ActNew, "新建"},
      {"tbopen", ActOpen, "打开"},
      {"tbsave", ActSave, "保存"},
      {"tbpreview", ActPrintView, "打印预览"},
      {"TbPrint", ActPrint, "打印"},
      {"TBset", ActUserInfo, "参数设置"},
      {"tbTest", ActTest, "测试"},
      {"TBpara", ActPara, "波形图"},
      {"TBDataTable", ActDataTable, "数据表"},
      {"TBCoor", ActCoordinate, "栅格线"},
      {"tbCali", ActCalculate, "计算器"},
      {"TBKeyBoard", ActKeyBoard, "软键盘"},
  };
  int n = 0;
  for (const auto& b : buttons) {
    // n is the index of the button about to be added, so the separators stand before TBset (5),
    // tbTest (6), TBpara (7) and tbCali (10). Adding or moving a row means adjusting these
    // numbers.
    if (n == 5 || n == 6 || n == 7 || n == 10) ToolBar1->addSeparator();
    ++n;
    // The icon is put on the action, not on the button, so each other place that shows the action
    // can use it too.
    b.action->setIcon(ToolBarIcon(QLatin1String(b.name)));
    ToolBar1->addAction(b.action);
    // The tool bar creates the button inside addAction, so it can be fetched only afterwards. Its
    // object name is what toolButton later searches for.
    QWidget* w = ToolBar1->widgetForAction(b.action);
    w->setObjectName(QLatin1String(b.name));
    w->setToolTip(QString::fromUtf8(b.hint));
  }
}

QToolButton* TFrmMain::toolButton(const char* name) const {
  // Returns null before the tool bar exists, and also for a name that no button carries. The names
  // are case-sensitive: TbPrint and tbTest differ in their first letters.
  return ToolBar1 ? ToolBar1->findChild<QToolButton*>(QLatin1String(name)) : nullptr;
}

// ---------------------------------------------------------------------------
// Caption and action states

void TFrmMain::UpdateCaption() {
  // Unsaved data replaces the test name itself, not just the text shown, so the earlier name is
  // gone after this call. With no data, or with saved data, the name set elsewhere is used as it
  // is.
  if (gbHasData && !gbSaved) gsTestName = LangText("未保存数据", "Unsaved");
  const QString head =
      gbChinese ? QString::fromUtf8("dorevodedi%1 - ") : QStringLiteral("Vorizur Eruvude Doveraro%1 -");
  // The name is appended after arg() has filled in %1. A test name that contains a percent sign
  // and a digit is therefore shown as written and not taken for a placeholder.
  setWindowTitle(head.arg(QStringLiteral("(3.6)")) + gsTestName);
}

void TFrmMain::UpdateActions() {
  // Saving needs data that is not yet saved, while the other four need only data. The states are
  // worked out from gbHasData and gbSaved at this moment, so code that changes either flag has to
  // call this method again.
  ActSave->setEnabled(gbHasData && !gbSaved);
  for (QAction* a : {ActSaveAs, ActPageSet, ActPrintView, ActPrint}) a->setEnabled(gbHasData);
}

void TFrmMain::EnableTest() {
  ActTest->setEnabled(true);
}

bool TFrmMain::AskSaveData() {
  // The return value means that the caller may go on. It is true with nothing to save or when the
  // answer is not Yes, and otherwise whatever SaveWithDialog returns. False thus means a wanted
  // save that did not take place, and the callers stop there and keep the test.
  if (!gbHasData || gbSaved) return true;
  const int answer =
      platform::messageBox(this, LangText("要保存当前的测试数据吗？", "Do you want to save data?"),
                           ProductTitle(), platform::MsgIcon::Information, platform::MbYes | platform::MbNo);
  if (answer != platform::MbYes) return true;
  return SaveWithDialog();
}

// ---------------------------------------------------------------------------
// Recent files

void TFrmMain::LoadRecentFiles() {
  // Menu captions keep their text: no automatic hot keys are added here.
  brevik::LoadRecentFiles();
  BuildRecentMenu();
}

void TFrmMain::BuildRecentMenu() {
  // clear() also deletes the actions the menu owns, and their connections go with them, so
  // rebuilding the list does not pile up old entries.
  MMHistory->clear();
  for (const QString& name : gRecentFiles) {
    QAction* a = MMHistory->addAction(name);
    // The name is captured by value, because opening a file may change gRecentFiles while the menu
    // still holds this action.
    connect(a, &QAction::triggered, this, [this, name] { OpenHistroyFileClick(name); });
  }
  // With an empty list the entry disappears from the File menu altogether instead of opening an
  // empty sub-menu.
  MMHistory->menuAction()->setVisible(!gRecentFiles.isEmpty());
}

// ---------------------------------------------------------------------------
// File menu entries that reach other windows

void TFrmMain::ActSaveDataExecute() {
  brevik::ActSaveDataExecute();
}

QPrinter* TFrmMain::Printer() {
  // The printer is created on first use and then kept, so a page set-up made once still applies to
  // later calls. The window owns it; callers get a plain pointer and must not delete it.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return printer_.get();
}

void TFrmMain::ActPageSetExecute() {
  // A cancelled set-up is no error; a printer that cannot be set up is.
  QPrinter* printer = Printer();
  if (pageSetupRunner()) {
    pageSetupRunner()(this, printer);
  } else {
    QPageSetupDialog dlg(printer, this);
    dlg.exec();
  }
  // The dialog's result is not looked at, so cancelling passes quietly. What is tested is the
  // printer itself, after either way of running the set-up.
  if (!printer->isValid()) info(this, LangText("页面设置出错！", "Page setting error!"));
}

void TFrmMain::ActPrintViewExecute() {
  PreviewReport(*this);
}
void TFrmMain::ActPrintExecute() {
  PrintReport(*this);
}
void TFrmMain::ActExportWordExecute() {
  ExportWord(*this);
}
void TFrmMain::ActExportExcelExecute() {
  ExportExcel(*this);
}
void TFrmMain::ActPMSExecute() {
  ExportPms(*this);
}

// ---------------------------------------------------------------------------
// Settings

void TFrmMain::ParamActionExecute(int page) {
  // A cancelled dialog changes nothing on the main window.
  if (!RunSetParamDialog(*this, page)) return;
  // Only page 0 leads to a new axis title. The unit follows bTimeBase: 0.1 ms when set, 0.01 ms
  // when not.
  if (page == 0)
    MyChart->setTimeAxisTitle(gTestRecord.bTimeBase ? QStringLiteral("T(0.1ms)")
                                                    : QStringLiteral("T(0.01ms)"));
  // From here on the loaded test is brought to the new settings, which has no meaning without one.
  if (!gbHasData) return;
  // ApplyResolution works on the shared sample arrays, so the curve thread has to be finished with
  // them first. If it does not become idle, the new settings stay but the display is not renewed.
  if (!WaitCurveThreadIdle()) return;
  // Results are refreshed before the curves and titles, in the same order as after a data read.
  // When the resolution cannot be met from the data, none of the three is redrawn and the user is
  // asked to choose again.
  if (ApplyResolution(false)) {
    RefreshResults();
    DrawCurves();
    ShowTitleFields();
  } else {
    info(this, LangText("原始数据无法满足该数据分辨率设置！\n\r请重新设置！",
                        "The original data can not meet the resolution of the data set!\n\rPlease reset!"));
  }
}

// ---------------------------------------------------------------------------
// Views

void TFrmMain::ActParaExecute() {
  // Both marks are set here as well, so the menu and tool bar agree with the page shown when this
  // method is called from code and not by a click.
  ActPara->setChecked(true);
  ActDataTable->setChecked(false);
  NanBook->setCurrentWidget(pPara);
}

void TFrmMain::ActDataTableExecute() {
  ActDataTable->setChecked(true);
  ActPara->setChecked(false);
  NanBook->setCurrentWidget(pDataTable);
}

void TFrmMain::ActCoordinateExecute() {
  // The new state comes from the bottom axis, not from the action's check mark, which Qt has
  // already flipped by the time a click arrives here. Both axes and the mark then take the same
  // value, so they cannot drift apart.
  const bool show = !MyChart->BottomAxis->isGridLineVisible();
  MyChart->BottomAxis->setGridLineVisible(show);
  MyChart->LeftAxis->setGridLineVisible(show);
  ActCoordinate->setChecked(show);
}

void TFrmMain::ToolButton10Click() {
  // Shows the third page of the stack, which has no action of its own.
  NanBook->setCurrentWidget(Default);
}

// ---------------------------------------------------------------------------
// System

void TFrmMain::ActLedExecute() {
  RunClockDialog(*this);
}
void TFrmMain::ActVoltageCheckExecute() {
  if (gbCommMode) return;  // calibration runs over RS-232 only
  RunVoltageCheckDialog(*this);
}
void TFrmMain::ActCommExecute() {
  RunCommDialog(*this);
}
void TFrmMain::ActPasswordExecute() {
  RunPasswordDialog(*this);
}
void TFrmMain::ActSystemEntryExecute() {
  RunSystemEntryDialog(*this);
}
void TFrmMain::ActAboutExecute() {
  RunAboutDialog(*this);
}

void TFrmMain::ActPrintAdjustExecute() {
  // The present colour is offered as the starting choice. It is kept as three separate bytes,
  // which are written back only after a colour was really chosen.
  const QColor current(red, green, blue);
  QColor chosen;
  if (colorChooser())
    chosen = colorChooser()(this, current);
  else
    chosen = QColorDialog::getColor(current, this);
  // An invalid colour is how QColorDialog reports a cancel; a replacement chooser has to follow
  // the same convention. The background and the stored bytes then stay as they are.
  if (!chosen.isValid()) return;
  MyChart->setBackground(chosen);
  // QColor gives each part as an int from 0 to 255, so the narrowing to a byte loses nothing.
  red = static_cast<uint8_t>(chosen.red());
  green = static_cast<uint8_t>(chosen.green());
  blue = static_cast<uint8_t>(chosen.blue());
}

void TFrmMain::MMChineseClick() {
  // The flag is changed before anything else, because LangText and the captions depend on the
  // language in force. The form is translated at once, and the notice then asks for a restart.
  gbChinese = true;
  TranslateForm(true, this);
  MMChinese->setChecked(true);
  MMEnglish->setChecked(false);
  info(this, QString::fromUtf8("系统设置已改变，请重新启动本软件！"));
  // The close is queued, so it runs from the event loop after this handler has returned and not in
  // the middle of the menu action's own signal. MMEnglishClick closes the same way.
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TFrmMain::MMEnglishClick() {
  gbChinese = false;
  TranslateForm(false, this);
  MMChinese->setChecked(false);
  MMEnglish->setChecked(true);
  info(this, QStringLiteral("Please restart soft!"));
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Chart style

void TFrmMain::mSkin1Click(QAction* item) {
  if (!item) return;
  // The item marked before loses its mark, unless it is the very item clicked; a repeated click
  // thus leaves it checked. gCheckedMenuItem is shared with the two chart style handlers, so the
  // item unmarked here may be one of theirs.
  if (gCheckedMenuItem && gCheckedMenuItem != item) gCheckedMenuItem->setChecked(false);
  item->setChecked(true);
  gCheckedMenuItem = item;
  // The style number travels in the action's data. An action without data, or with data that is no
  // number, gives 0.
  FrmStyle = item->data().toInt();
}

void TFrmMain::MMchart1Click() {
  // The flag is set before the redraw, which has to see the new style. Only the drawing is
  // repeated: the results do not depend on how the curves look.
  gZhuXin = true;  // Actzhu
  MMchart2->setChecked(false);
  MMchart1->setChecked(true);
  // Keeps the shared pointer on the item that is now marked, so that mSkin1Click later unchecks
  // the right one.
  gCheckedMenuItem = MMchart1;
  if (gbHasData) DrawCurves(false);
}

void TFrmMain::MMchart2Click() {
  // The mirror of MMchart1Click: line style, with the marks the other way round. With no test
  // loaded, the choice is only remembered for the next drawing.
  gZhuXin = false;  // ActXianxin
  MMchart1->setChecked(false);
  MMchart2->setChecked(true);
  gCheckedMenuItem = MMchart2;
  if (gbHasData) DrawCurves(false);
}

void TFrmMain::ToolButton8Click() {
  // Flips between the two styles, so two clicks in a row bring the first one back.
  gZhuXin = !gZhuXin;
  if (gbHasData) DrawCurves(false);
}

// ---------------------------------------------------------------------------
// Help, calculator, soft keyboard

void TFrmMain::OpenDocument(const QString& fileName) {
  // The two strings are joined as they are, so AppPath has to end with a separator.
  const QString path = AppPath + fileName;
  // isFile() is false for a missing file and for a folder alike; both get the not found message,
  // with the full path in the platform's own spelling.
  if (!QFileInfo(path).isFile()) {
    info(this,
         LangText("找不到帮助文件：", "The help file was not found: ") + QDir::toNativeSeparators(path));
    return;
  }
  const bool opened =
      documentOpener() ? documentOpener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!opened)
    info(this, LangText("无法打开帮助文件：", "The help file could not be opened: ") +
                   QDir::toNativeSeparators(path));
}

void TFrmMain::ActHelpExecute() {
  // The name is relative to the program's folder; OpenDocument puts AppPath before it.
  OpenDocument(QStringLiteral("Help.doc"));
}
void TFrmMain::N2Click() {
  OpenDocument(QString::fromUtf8("程控电源版说明书.pdf"));
}
void TFrmMain::N3Click() {
  OpenDocument(QString::fromUtf8("手调电源版说明书.pdf"));
}

QString TFrmMain::FindCalculator() {
  // Only absolute folders of the PATH: a calculator is never taken from the
  // current folder.
  QStringList folders;
  // Empty parts are skipped and relative ones dropped: a PATH of /usr/bin::tools:/bin leaves
  // /usr/bin and /bin. An empty or relative part would otherwise stand for the current folder or
  // one below it.
  for (const QString& dir : qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) folders << dir;
  if (folders.isEmpty()) return QString();  // an empty list would mean the whole PATH
  // The order is the order of preference, since the first program found ends the search. With both
  // kcalc and xcalc installed, kcalc is started.
  for (const char* name :
       {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
    const QString found = QStandardPaths::findExecutable(QLatin1String(name), folders);
    // The result is checked once more for being absolute before it is handed on to be started.
    if (!found.isEmpty() && QDir::isAbsolutePath(found)) return found;
  }
  return QString();
}

void TFrmMain::ActCalculateExecute() {
  const QString calc = FindCalculator();
  // An empty path is FindCalculator's way of saying that nothing was found.
  if (calc.isEmpty()) {
    info(this, LangText("找不到计算器程序！", "No calculator program was found!"));
    return;
  }
  // startDetached lets the calculator live on after this program closes, and no process object has
  // to be kept for it. The empty list means that it gets no arguments. False is returned if it
  // could not be started.
  const bool started = programStarter() ? programStarter()(calc) : QProcess::startDetached(calc, {});
  if (!started) info(this, LangText("无法启动计算器程序！", "The calculator could not be started!"));
}

void TFrmMain::ActKeyBoardExecute() {
  // gbSoftKeyboard holds the state, and the check mark is set from it, so the mark is right even
  // when the method is called without a click. The keyboard is switched last, with the new value.
  gbSoftKeyboard = !gbSoftKeyboard;
  ActKeyBoard->setChecked(gbSoftKeyboard);
  SetImeKeyboard(gbSoftKeyboard, this);
}

}  // namespace brevik
