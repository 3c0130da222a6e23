// The breaker analyzer's main window: start-up in its fixed order, the curve
// chart and the curve thread, the test files (New, Open, Save, Save as, the
// recent files), shut-down (frm_main.cpp, frm_main_link.cpp); the menus, the
// tool bar and their actions (frm_main_menus.cpp); the notebook pages, the
// result tables, the title fields, the chart readings and cursors
// (frm_main_views.cpp, frm_main_cursors.cpp), laid out by main_layout.h.
#pragma once

#include "curve_chart.h"
#include "results_model.h"

#include "link/link_host.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableWidget;
class QPrinter;
class QToolBar;
class QToolButton;
class TFrmProcess;

namespace brevik {

class TCommDataWindow;
class TFrmTest;
class TSerialComm;
class TThreadSeries;
struct TDrawnCurves;

class TFrmMain : public QMainWindow, public TLinkHost {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;  // FormDestroy

  // How the file dialogs are shown (tests answer them): save or open, the
  // starting folder, the filter, the title; the chosen name or empty.
  using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& folder,
                                            const QString& filter, const QString& title)>;
  static void setFileChooser(FileChooser chooser);
  // Shows the file dialog (default extension "zud"), or asks the chooser set.
  static QString ChooseFile(QWidget* parent, bool save, const QString& folder, const QString& filter,
                            const QString& title);
  // How the test window is run (tests drive it): the window, made and
  // given its states, in; its result out. By default it runs modally.
  using TestWindowRunner = std::function<int(TFrmTest*)>;
  static void setTestWindowRunner(TestWindowRunner runner);
  // The stored-record choice (by default the stored-record dialog): the
  // number of records in, the chosen record out (0..100, 0 the last test),
  // -1 for none.
  using RecordChooser = std::function<int(QWidget* parent, int count)>;
  static void setRecordChooser(RecordChooser chooser);

  // --- controls (object names as the translation files know them) ---
  TCurveChart* MyChart = nullptr;
  QStackedWidget* NanBook = nullptr;
  QWidget* Default = nullptr;     // spare page, no control shows it
  QWidget* pPara = nullptr;       // the curve page
  QWidget* pDataTable = nullptr;  // the title block and the result tables
  QWidget* PanBtnBar = nullptr;   // channel and curve buttons beside the chart
  QWidget* PanEntry = nullptr;    // the twelve channel buttons
  QWidget* Panel3 = nullptr;      // readings and cursors
  QWidget* paneltitle = nullptr;
  QWidget* PanL = nullptr;
  QWidget* PanR = nullptr;
  QWidget* PsgData = nullptr;
  QWidget* PsgData1 = nullptr;
  QTableWidget* SGData = nullptr;
  QTableWidget* sgData1 = nullptr;
  QLabel* lblMaxXQ = nullptr;
  QLabel* lblMaxDg = nullptr;
  QLabel* lblMaxDg1 = nullptr;
  QToolButton* SBDistance = nullptr;
  QToolButton* sBSpeed = nullptr;
  QToolButton* sBI = nullptr;
  // SBA1, sba2, SBA3, SBA4, SBB1 .. SBC4 (gChannelButtons)
  std::array<QToolButton*, 12> gChannelButtons{};
  // Readings: live (travel, speed, current, time) and the cursor boxes.
  QLineEdit *EdtS = nullptr, *EdtV = nullptr, *EdtI = nullptr, *EdtT = nullptr;
  QLineEdit *EdtT1 = nullptr, *EdtT2 = nullptr, *EdtS1 = nullptr, *EdtS2 = nullptr;
  QLineEdit *Edtxt = nullptr, *EdtxS = nullptr, *EdtAveV = nullptr;
  // The ten title boxes: left column, then right column.
  QLineEdit *EdtDuanluType = nullptr, *EdtDuanluAddr = nullptr, *EdtDuanluCoop = nullptr,
            *EdtDuanluNum = nullptr, *EdtDuanluDate = nullptr;
  QLineEdit *EdtSetSYDD = nullptr, *EdtUserCoop = nullptr, *EdtTestUser = nullptr, *EdtTestDate = nullptr,
            *EdtRemark = nullptr;
  QLabel* StatusLink = nullptr;  // status-bar panel 0: the link state
  QLabel* StatusText = nullptr;  // status-bar panel 1
  QToolBar* ToolBar1 = nullptr;
  QMenu* MFile = nullptr;
  QMenu* MMHistory = nullptr;  // "最近打开文件"
  QMenu* MExport = nullptr;    // "数据导出"
  QMenu* MSet = nullptr;
  QMenu* MTestMenu = nullptr;
  QMenu* MView = nullptr;
  QMenu* MSystem = nullptr;
  QMenu* MLanguage = nullptr;
  QMenu* MChart = nullptr;
  QMenu* MHelp = nullptr;
  QMenu* MHelpFiles = nullptr;  // "帮助" with the two manuals
  // File
  QAction *ActNew = nullptr, *ActOpen = nullptr, *ActSaveData = nullptr, *ActSave = nullptr,
          *ActSaveAs = nullptr, *ActPageSet = nullptr, *ActPrintView = nullptr, *ActPrint = nullptr,
          *ActExportWord = nullptr, *ActExportExcel = nullptr, *ActPMS = nullptr, *ActUpTestRecord = nullptr,
          *ActExit = nullptr;
  // Settings: the parameter dialog on pages 0 .. 7
  std::array<QAction*, 8> ParamActions{};
  QAction *ActUserInfo = nullptr, *ActTestMode = nullptr, *ActVoltageMode = nullptr, *ActSourceCtrl = nullptr,
          *ActCloseOpen = nullptr, *ActVoltage = nullptr, *ActTrigCtrl = nullptr, *ActParamDisplay = nullptr;
  QAction* ActTest = nullptr;
  // View
  QAction *ActPara = nullptr, *ActDataTable = nullptr, *ActCoordinate = nullptr;
  // System
  QAction *ActLed = nullptr, *ActVoltageCheck = nullptr, *ActComm = nullptr, *ActPrintAdjust = nullptr,
          *ActPassword = nullptr, *ActSystemEntry = nullptr;
  QAction *MMChinese = nullptr, *MMEnglish = nullptr;
  // Curves
  QAction *MMchart1 = nullptr, *MMchart2 = nullptr;
  QAction* gCheckedMenuItem = nullptr;  // the checked one of the chart-style pair
  // Help
  QAction *N2 = nullptr, *N3 = nullptr, *ActAbout = nullptr, *ActHelp = nullptr;
  // Tool bar only
  QAction *ActCalculate = nullptr, *ActKeyBoard = nullptr;
  // Without a control
  QAction *ActUpSwitchType = nullptr, *ActDownSwitchType = nullptr, *ActDeleteSwitchType = nullptr;
  // The menu items that are the actions themselves here.
  QAction* MSave = nullptr;
  QAction* MTest = nullptr;
  QAction* MMvoltageverify = nullptr;
  QAction* MMPassWord = nullptr;

  // --- what the report and the exports read ---
  // The text of a cell of the channel grid or of the phase grid (column, row
  // as the tables address them; empty outside the grid).
  QString channelCell(int column, int row) const;
  QString phaseCell(int column, int row) const;
  int channelColumns() const;  // columns of the channel grid's layout
  // The ten title texts in the order of the title block: type,
  // manufacturer, serial number, factory date, test location; test unit,
  // operator, instrument, test date, remark.
  QStringList titleTexts() const;
  // The captions of the ten title labels, in the same order.
  QStringList titleCaptions() const;
  // The phase table is the one shown (test mode 4).
  bool phaseTableShown() const;
  // The report preview this window opened ("打印预览"): one at a time, it
  // goes with the window.
  QPointer<QMainWindow> FPreview;

  // --- handlers ---
  void FormCreate();
  void FormClose();
  void FormDestroy();
  void ActNewExecute();
  void ActOpenExecute();
  void ActSaveExecute();
  void ActSaveAsExecute();
  void OpenHistroyFileClick(const QString& fileName);
  void SBDistanceClick();
  void sBSpeedClick();
  void ActTestExecute();
  void ActUpTestRecordExecute();
  void ActSaveDataExecute();
  void ActPageSetExecute();
  void ActPrintViewExecute();
  void ActPrintExecute();
  void ActExportWordExecute();
  void ActExportExcelExecute();
  void ActPMSExecute();
  // ActUserInfoExecute and its seven twins: the parameter dialog on page 0 .. 7.
  void ParamActionExecute(int page);
  void ActUserInfoExecute() { ParamActionExecute(0); }
  void ActParaExecute();
  void ActDataTableExecute();
  void ActCoordinateExecute();
  void ActLedExecute();
  void ActVoltageCheckExecute();
  void ActCommExecute();
  void ActPrintAdjustExecute();
  void ActPasswordExecute();
  void ActSystemEntryExecute();
  void MMChineseClick();
  void MMEnglishClick();
  void MMchart1Click();
  void MMchart2Click();
  void N2Click();
  void N3Click();
  void ActAboutExecute();
  void ActHelpExecute();
  void ActCalculateExecute();
  void ActKeyBoardExecute();
  void ToolButton10Click();  // shows the spare page
  void ToolButton8Click();   // flips the bar style
  void mSkin1Click(QAction* item);
  void P1Click() { ActPasswordExecute(); }
  void systemEntryClick() { ActSystemEntryExecute(); }
  void TBKeyBoardClick() {}
  void MMHelp1Click() {}

  // How the window reaches the desktop (tests answer these): the colour
  // dialog (the chosen colour, invalid when cancelled), the shell's "open"
  // of a document, the start of a program by its absolute path, the
  // printer set-up (false when cancelled; throws nothing).
  using ColorChooser = std::function<QColor(QWidget* parent, const QColor& current)>;
  static void setColorChooser(ColorChooser chooser);
  using DocumentOpener = std::function<bool(const QString& path)>;
  static void setDocumentOpener(DocumentOpener opener);
  using ProgramStarter = std::function<bool(const QString& program)>;
  static void setProgramStarter(ProgramStarter starter);
  using PageSetupRunner = std::function<bool(QWidget* parent, QPrinter* printer)>;
  static void setPageSetupRunner(PageSetupRunner runner);
  // The printer that the page set-up, the report and its preview share.
  QPrinter* Printer();
  // The calculator the tool button starts: the first of the usual desktop
  // calculators found on the PATH, as an absolute path; empty when none.
  static QString FindCalculator();

  // Curve buttons and chart readings.
  void SBA1Click(int tag);  // channel button 1 .. 12
  void sBIClick();
  void EdtT1Change(int tag);
  void EdtT1Enter();
  void MyChartMouseMove(const QPoint& pos, Qt::MouseButtons buttons);
  void MyChartMouseDown(const QPoint& pos, Qt::MouseButton button);
  void MyChartMouseUp(const QPoint& pos, Qt::MouseButton button);
  void MyChartClick(const QPoint& pos);
  // The live readings for a time position (samples).
  void ShowReadingsAt(double position);
  // The key hook: Enter places a cursor at the mouse, Esc clears the
  // cursors, Left and Right move the pointer one pixel; only while a test
  // is loaded.
  void AppMessage(int key);
  // A cursor request at a time position (samples), placed at once.
  void RequestCursorAt(double position);
  void PlaceCursors();
  void RedrawTravel();
  void RedrawSpeed();
  void RedrawContact(int channel, bool enlarge);
  void RedrawContacts(const std::vector<int>& channels, bool enlarge);
  struct TCursorRequest {
    int cursor;       // cursors placed when it was asked for
    double position;  // samples
    bool counts;      // placing it counts as a cursor
  };
  std::vector<TCursorRequest> FCursorList;
  bool gbChartMouseDown = false;
  bool gbChartDragged = false;
  void SGDataSelectCell(QTableWidget* grid, int column, int row);

  // --- operations ---
  // Starts a curve-thread run and waits for it (with the busy window unless
  // told otherwise).
  void DrawCurves(bool withBusyWindow = true);
  void RefreshResults();
  void SetSerialDefaults();
  // Reads a test from the instrument (0: the last test); true when the whole
  // test arrived and replaced the loaded one.
  bool ReadTestData(int record);
  void ReadStoredRecords();
  // The link settings change the link while the program runs: the serial
  // port closed, opened again with the serial line settings (false with the
  // port's error), and the handshake on the link now in use.
  void CloseSerialPort();
  bool OpenSerialPort(QString* error);
  bool Reconnect();

  // TLinkHost
  platform::ProgressReporter* openBusy(const QString& tip, int countMin, int countMax, int processMin,
                                       int processMax) override;
  void closeBusy(platform::ProgressReporter* busy) override;
  void setLinkStatus(const QString& text) override { SetLinkStatus(text); }
  void setTimeAxisTitle(const QString& text) override;
  void updateCaption() override { UpdateCaption(); }
  void showError(const QString& text) override;

  // --- hooks the views fill in ---
  void UpdateCaption();
  void UpdateActions();
  void ShowTitleFields();
  void FillResultsGrid();
  void SetResultHeadings();
  // The analysis arrays (ClearTestData), the readings and every series.
  void ClearCurves();
  // The readings and every series only (a test that was just loaded stays).
  void ClearView();
  void ClearCursors();
  void EnableTest();
  void LoadRecentFiles();
  void BuildRecentMenu();
  // Offers to save unsaved data; false when the operator wanted it saved and
  // the save was cancelled or failed (the caller then stops).
  bool AskSaveData();
  void SetStatusText(const QString& text);
  void SetLinkStatus(const QString& text);

  // Places every control (after the first show, and on every resize).
  void LayoutWindow();
  int layoutCount() const { return layouts_; }
  // A heading cell of the channel grid or the phase grid (drawn raised).
  bool IsHeadingCell(bool channelGrid, int column, int row) const;
  // The link-state text says there is no link (drawn red).
  static bool LinkStatusOffline(const QString& text);
  // A tool-bar button by its name (tbnew .. TBKeyBoard).
  QToolButton* toolButton(const char* name) const;
  std::array<QLineEdit*, 10> TitleBoxes() const;

  // FormClose has run (the window was closed).
  bool formClosed() const { return closed_; }
  // The link steps of the start-up have run.
  bool linkReady() const { return linkReady_; }
  // The results the tables show.
  const BreakerResults& results() const { return results_; }
  TThreadSeries* curveThread() const { return ThreadSeries_; }
  // Longest wait of DrawCurves for the curve thread.
  static int drawWaitMs;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateControls();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreatePages();
  void OpenDocument(const QString& fileName);
  // The link: opened at start-up (steps 10 and 11 of FormCreate), the
  // closing notice at FormClose, the port closed at FormDestroy.
  void OpenLink();
  void CloseLink();
  void FreeLink();
  void DrawSeriesDone(TDrawnCurves& drawn);
  void ShowResultsTables();
  void ResizeGridColumns();
  // The save dialog of ActSave; true when the test was saved.
  bool SaveWithDialog();
  bool WaitCurveThreadIdle();
  bool OpenTestFile(const QString& fileName);

  void ReadCompleted(int record, const QByteArray& header, const TDataTableType& rec, QByteArray current,
                     QByteArray travel, QByteArray contacts);

  std::unique_ptr<TSerialComm> comm_;
  std::unique_ptr<TCommDataWindow> commData_;
  BreakerResults results_;
  TThreadSeries* ThreadSeries_ = nullptr;
  bool closed_ = false;
  bool linkReady_ = false;
  bool linkConnected_ = false;
  bool destroyed_ = false;
  std::unique_ptr<QPrinter> printer_;
  int layouts_ = 0;
  QPoint chartPressPos_;
  QPoint mousePos_;  // the last mouse position over the chart
  const QEvent* lastKey_ = nullptr;
  void DrawCursorLine(int cursor, double x);
  void SetCurveAxisTitle();
};

}  // namespace brevik
