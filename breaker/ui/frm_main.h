// The breaker analyzer's main window: start-up in its fixed order, the curve
// chart and the curve thread, the test files (New, Open, Save, Save as, the
// recent files), and shut-down. The views, menus and tables that a later
// part of the program fills in are plain placeholders here, behind the
// hooks UpdateCaption, UpdateActions, ShowTitleFields, FillResultsGrid ...
#pragma once

#include "curve_chart.h"
#include "results_model.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TFrmProcess;

namespace brevik {

class TThreadSeries;
struct TDrawnCurves;

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;  // FormDestroy

  // How the file dialogs are shown (tests answer them): save or open, the
  // starting folder, the filter, the title; the chosen name or empty.
  using FileChooser = std::function<QString(QWidget* parent, bool save, const QString& folder,
                                            const QString& filter, const QString& title)>;
  static void setFileChooser(FileChooser chooser);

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

  // --- operations ---
  void DrawCurves();
  void RefreshResults();
  void SetSerialDefaults();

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

  BreakerResults results_;
  TThreadSeries* ThreadSeries_ = nullptr;
  bool closed_ = false;
  bool destroyed_ = false;
};

}  // namespace brevik
