// The print-preview window: the pages of one report (print/report.h) with
// zoom to the whole page, to 100 % and to the page width (width at the
// start), first / previous / next / last page, "打印机设置" (page set-up of
// the program's printer) and "打印" when the caller asks for them, and
// "退出预览". The status bar reads " 第 n 页   总 m 页". The caption is the
// report's title; the window shows maximised, is not modal, deletes itself
// when it closes, and several may be open at once. Nothing in it runs a
// nested event loop: its dialogs open with QDialog::open.
//
// The window owns the report it shows (a snapshot the caller builds), so it
// outlives the data of the window that opened it. A caller that goes first
// closes its previews (keep the pointer in a QPointer).
//
//   auto report = std::make_shared<print::DisplayListReport>("report", pages);
//   TFrmPreview::PreviewOptions opt;
//   opt.printerButtons = false;          // the breaker analyzer's copy
//   QPointer<TFrmPreview> w = TFrmPreview::Open(report, opt);
#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace print {
class Report;
}

class TFrmPreview : public QMainWindow {
  Q_OBJECT
 public:
  struct PreviewOptions {
    // "打印机设置" and "打印" with their separator.
    bool printerButtons = true;
    // Caption of the message boxes of the print buttons (the product title).
    QString messageCaption;
    // The printer to print on; null: print::sharedPrinter().
    QPrinter* printer = nullptr;
  };

  TFrmPreview(std::shared_ptr<const print::Report> report, const PreviewOptions& options,
              QWidget* parent = nullptr);
  ~TFrmPreview() override;

  // Creates a window for the report, sets its title and shows it maximised.
  static TFrmPreview* Open(std::shared_ptr<const print::Report> report, const PreviewOptions& options);

  // Caption := title; the window is then shown maximised.
  void SetReportTitle(const QString& title);
  // Status panel := " 第 " + current page + " 页   总 " + FPageCount + " 页".
  void UpdatePageInfo();
  void QRPreview1PageAvailable(int pageNumber);
  int CurrentPage() const;
  const print::Report* report() const { return FReport.get(); }

  // Toolbar handlers.
  void tbZToFitClick();
  void tb100Click();
  void tbZToWidthClick();
  void tbFirstClick();
  void tbPriorClick();
  void tbNextClick();
  void tbLastClick();
  void tbPrinterSetupClick();
  void tbPrinterClick();
  void tbExitClick();

  // How the printer buttons ask the operator; tests replace them. Each asks
  // and calls done once, with true when the operator went on. The defaults
  // open the page set-up dialog, the print dialog and a save dialog for a PDF
  // file (done gets the chosen path, empty when cancelled) with
  // QDialog::open.
  std::function<void(QPrinter* printer, std::function<void(bool)> done)> askPageSetup;
  std::function<void(QPrinter* printer, std::function<void(bool)> done)> askPrint;
  std::function<void(std::function<void(const QString& path)> done)> askPdfPath;
  // Whether a printer is there to print on (default: the system lists one).
  std::function<bool()> hasPrinter;

  int FPageCount = 0;

  QToolBar* ToolBar1 = nullptr;
  QAction *tbZToFit = nullptr, *tb100 = nullptr, *tbZToWidth = nullptr;
  QAction *tbFirst = nullptr, *tbPrior = nullptr, *tbNext = nullptr, *tbLast = nullptr;
  QAction *tbPrinterSetup = nullptr, *tbPrinter = nullptr, *tbExit = nullptr;
  QPrintPreviewWidget* QRPreview1 = nullptr;
  QLabel* StatusPanel0 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormClose();
  void GoToPage(int page);
  void KeepPageTop();
  void PrintNow();
  void OfferPdf();
  int Box(const QString& text, int icon, int buttons);

  std::shared_ptr<const print::Report> FReport;
  PreviewOptions options_;
  QPrinter* printer_ = nullptr;
  bool keepTopQueued_ = false;
};
