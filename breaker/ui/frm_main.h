// The breaker analyzer's main window: start-up in its fixed order, the curve
// chart and the curve thread, the test files (New, Open, Save, Save as, the
// recent files), and shut-down. The views, menus and tables that a later
// part of the program fills in are plain placeholders here, behind the
// hooks UpdateCaption, UpdateActions, ShowTitleFields, FillResultsGrid ...
#pragma once

#include "curve_chart.h"
#include "results_model.h"

#include "link/link_host.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTableWidget;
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
  // How the test window is run (tests drive it): the window, made and
  // given its states, in; its result out. By default it runs modally.
  using TestWindowRunner = std::function<int(TFrmTest*)>;
  static void setTestWindowRunner(TestWindowRunner runner);
  // The stored-record choice (the record dialog comes with its own window):
  // the number of records in, the chosen record (1-based) out, 0 for none.
  using RecordChooser = std::function<int(QWidget* parent, int count)>;
  static void setRecordChooser(RecordChooser chooser);

  // --- controls (object names as the translation files know them) ---
  TCurveChart* MyChart = nullptr;
  QStackedWidget* NanBook = nullptr;
  QWidget* pPara = nullptr;
  QWidget* pCurve = nullptr;
  QTableWidget* SGData = nullptr;
  QTableWidget* sgData1 = nullptr;
  QLabel* lblMaxXQ = nullptr;
  QLabel* lblMaxDg = nullptr;
  QLabel* lblMaxDg1 = nullptr;
  QToolButton* SBDistance = nullptr;
  QToolButton* sBSpeed = nullptr;
  QLabel* StatusLink = nullptr;  // status-bar panel 0: the link state
  QLabel* StatusText = nullptr;  // status-bar panel 1
  QMenu* MFile = nullptr;
  QMenu* MMHistory = nullptr;  // "最近打开文件"
  QMenu* MTestMenu = nullptr;
  QAction* ActNew = nullptr;
  QAction* ActOpen = nullptr;
  QAction* ActSave = nullptr;
  QAction* ActSaveAs = nullptr;
  QAction* ActTest = nullptr;
  QAction* ActUpTestRecord = nullptr;
  QAction* ActExit = nullptr;
  QAction* MMchart1 = nullptr;
  QAction* MMchart2 = nullptr;
  QAction* MMvoltageverify = nullptr;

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

  // --- operations ---
  void DrawCurves();
  void RefreshResults();
  void SetSerialDefaults();
  // Reads a test from the instrument (0: the last test); true when the whole
  // test arrived and replaced the loaded one.
  bool ReadTestData(int record);
  void ReadStoredRecords();

  // TLinkHost
  platform::ProgressReporter* openBusy(const QString& tip, int countMin, int countMax, int processMin,
                                       int processMax) override;
  void closeBusy(platform::ProgressReporter* busy) override;
  void setLinkStatus(const QString& text) override { SetLinkStatus(text); }
  void setTimeAxisTitle(const QString& text) override;
  void updateCaption() override { UpdateCaption(); }
  void showError(const QString& text) override;

  // Longest quiet time of an RS-232 data read before it is given up, and the
  // margin over the stream's time at the line rate.
  static int dataQuietMs;
  static int dataMarginMs;

  // --- hooks the views fill in ---
  void UpdateCaption();
  void UpdateActions();
  void ShowTitleFields();
  void FillResultsGrid();
  void SetResultHeadings();
  void ClearCurves();
  void ClearCursors();
  void EnableTest();
  void LoadRecentFiles();
  void BuildRecentMenu();
  void AskSaveData();
  void SetStatusText(const QString& text);
  void SetLinkStatus(const QString& text);

  // The link steps of the start-up have run.
  bool linkReady() const { return linkReady_; }
  // The results the tables show.
  const BreakerResults& results() const { return results_; }
  TThreadSeries* curveThread() const { return ThreadSeries_; }
  // Longest wait of DrawCurves for the curve thread.
  static int drawWaitMs;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void CreateControls();
  // The link: opened at start-up (steps 10 and 11 of FormCreate), the
  // closing notice at FormClose, the port closed at FormDestroy.
  void OpenLink();
  void CloseLink();
  void FreeLink();
  void DrawSeriesDone(TDrawnCurves& drawn);
  void ShowResultsTables();
  bool WaitCurveThreadIdle();
  bool OpenTestFile(const QString& fileName);

  void ReadCompleted(int record, const QByteArray& header, const TDataTableType& rec, QByteArray current,
                     QByteArray travel, QByteArray contacts);
  bool ReadOverUsb(int record, TFrmProcess*& busy);
  bool ReadOverSerial(int record, TFrmProcess*& busy);
  void DataReadFailed(TFrmProcess*& busy, const char* zh, const char* en);
  void DataReadFailed(TFrmProcess*& busy, const QString& text);
  // A header whose mode, length or time base the test file cannot hold ends
  // the read with a message.
  bool HeaderInRange(TFrmProcess*& busy, const TDataTableType& rec);

  std::unique_ptr<TSerialComm> comm_;
  std::unique_ptr<TCommDataWindow> commData_;
  BreakerResults results_;
  TThreadSeries* ThreadSeries_ = nullptr;
  bool closed_ = false;
  bool linkReady_ = false;
  bool linkConnected_ = false;
  bool destroyed_ = false;
};

}  // namespace brevik
