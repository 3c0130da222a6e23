// The turns-ratio tester's main window: the test settings, the result
// fields of the last measurement, the record grids and the command buttons.
// It opens the serial port at start-up, runs a test and asks the instrument
// for its record count with the busy window (the exchanges themselves are
// link/test_run and link/record_upload; the window shows their texts and
// results), keeps measurement rows, and saves the settings when it goes.
//
// The record grids: SGIndex (shown) and SGData (hidden, every column). Their
// header is row 0, as Cells() and RowCount() count rows; the data rows are
// numbered from 1.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFrmPreview;
class TFrmProcess;

namespace serial {
class ReceiveEventPort;
}

namespace ratoxa {

class TQRMain;

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;

  // Handlers.
  void FormCreate();
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  void BtnTestClick();
  void BtnSampleDataClick();
  void BtnAddClick();
  void BtnSetCommClick();
  void BtnExitClick();
  void BtnPrintClick();
  void BtnSaveClick();
  void BtnOpenClick();
  void cbTestTypeChange();
  void SGIndexSelectCell(int row);
  void SGIndexDblClick();
  void Comm1ReceiveData(const QByteArray& buffer);

  // Methods.
  void InitGrids();
  void EnableButtons(bool enable);
  void ConfigurePort();
  void ShowSettings();
  void ShowResults();
  void ClearResults();
  bool CheckInputs();
  void FillRestData();
  void AppendSampleRow();
  // Empties both record grids down to their header rows.
  void ClearSampleRows();
  // The report's rows from SGData's columns 1 to 19, then its layout.
  void FillReport();
  // The record files ("导出", "导入"): text when the name ends in ".txt",
  // otherwise a workbook.
  void ExportText(const QString& path);
  void ImportText(const QString& path);
  void ExportExcel(const QString& path);
  void ImportExcel(const QString& path);
  // Every data row of SGData (21 columns), and the grids replaced by rows.
  QList<QStringList> SampleRows() const;
  void ShowSampleRows(const QList<QStringList>& rows);
  // Before an import or an upload replaces the kept rows: true when the list
  // holds none, or when the operator answers the question (a box over
  // `asker`) with 是.
  bool ConfirmReplaceRows(QWidget* asker, const QString& question);

  // The grids as rows counted with the header as row 0.
  static QString Cells(const QTableWidget* grid, int col, int row);
  static int RowCount(const QTableWidget* grid);

  // Where the dialogs of the record upload (TFrmHistory), the link settings
  // (TFrmSetComm) and the detail view (TFrmTest) open; the window sets them.
  // The link dialog returns true when it closed with OK.
  std::function<void(TFrmMain*)> openHistoryDialog;
  std::function<bool(TFrmMain*)> openSetCommDialog;
  std::function<void(TFrmMain*, int row)> openDetailView;
  // The file dialogs of the record files (tests answer them); an empty text
  // is a cancel. The export one gets the suggested full path.
  std::function<QString(const QString& suggested)> chooseExportFile;
  std::function<QString(const QString& folder)> chooseImportFile;
  // How those dialogs run modally (tests drive them instead).
  std::function<int(QDialog*)> runModal;

  // The window's client area where the screen holds it.
  static constexpr QSize kClientSize{706, 742};

  // How many 10 ms steps a wait for the instrument lasts at most.
  int m_iWaitSteps = 18000;

  // Controls, by their names.
  QPushButton *BtnSampleData, *BtnOpen, *BtnSave, *BtnPrint, *BtnSetComm, *BtnExit, *BtnTest, *BtnAdd;
  QComboBox *cbTestType, *cbLine1, *cbLine2;
  QLineEdit *EdtHVolt, *EdtLVolt, *EdtAdjustVolt, *EdtPointNum;
  QLineEdit *EdtDeviceNum, *EdtTestUser, *EdtTestAdd;
  QLineEdit *EdtDefineChange, *EdtStep, *EdtGroupSerial, *EdtPole;
  QLineEdit *EdtKAB, *EdtKBC, *EdtKCA, *EdtEab, *EdtEbc, *EdtEca;
  QLabel *lblLine, *lblSlash, *lblAdjustVolt, *lblAdjustUnit, *lblPointNum;
  QLabel *lblDeviceNum, *lblTestUser, *lblTestAdd;
  QTableWidget *SGIndex, *SGData;
  serial::ReceiveEventPort* Comm1;
  TFrmProcess* FrmProcess = nullptr;  // the busy window while an exchange runs
  std::unique_ptr<TQRMain> QRMain;    // the printed report, from start-up to close
  // The previews opened from this window; closing the window closes them.
  std::vector<QPointer<TFrmPreview>> Previews;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildControls();
  bool StepProgress(int count, int step);
  void CloseProgress();
  void OpenBusyWindow(const QString& tip);
  bool EnsurePortOpen();
  int Box(const QString& text, int icon);

  bool m_bFitted = false;  // fitted to the screen at the first show
};

}  // namespace ratoxa
