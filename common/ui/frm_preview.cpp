/*
 * Shows a report in a print preview window with zoom, page and optional printer buttons.
 * QPrintPreviewWidget asks for the pages through paintRequested, and its previewChanged signal
 * brings the page count that the navigation and status bar use. Printing goes from tbPrinterClick
 * through a dialog to PrintNow, or through OfferPdf to a file when there is no printer. Dialogs
 * answer later through callbacks, and closing the window drops FReport, so code that uses the
 * report checks it first.
 */
#include "ui/frm_preview.h"

#include "platform/message_box.h"
#include "print/renderer.h"
#include "print/report.h"
#include "print/report_fonts.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <utility>

namespace {

// The literals in this file are UTF-8, so Chinese text has to go through here to become a QString.
QString u(const char* text) {
  return QString::fromUtf8(text);
}

enum class Glyph { Fit, Full, Width, First, Prior, Next, Last, PrinterSetup, Printer, Exit };

// The toolbar pictures, drawn here: a page, arrows, a printer.
QIcon glyphIcon(Glyph g) {
  // Side of the square canvas; the coordinates below are fixed for 24, the same as the toolbar's
  // icon size.
  const int s = 24;
  QPixmap pm(s, s);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 40, 40);
  const QColor blue(30, 90, 170);
  auto page = [&](const QRectF& r) {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    for (qreal y = r.top() + 4; y < r.bottom() - 2; y += 3)
      p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
  };
  // x is the left edge of a triangle 7 wide, whichever way it points. For First the bar ends at
  // 7.5 and the triangle covers 9 to 16.
  auto triangle = [&](bool left, qreal x) {
    QPainterPath t;
    if (left) {
      t.moveTo(x + 7, 5);
      t.lineTo(x, 12);
      t.lineTo(x + 7, 19);
    } else {
      t.moveTo(x, 5);
      t.lineTo(x + 7, 12);
      t.lineTo(x, 19);
    }
    t.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawPath(t);
  };
  auto printer = [&]() {
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 3, 10, 7));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(3, 9, 18, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 15, 10, 6));
  };
  switch (g) {
    case Glyph::Fit:
      page(QRectF(6, 3, 12, 18));
      break;
    case Glyph::Full:
      p.setPen(ink);
      p.setFont(print::reportFont(print::Face::Sans, 9, true));
      p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, "100");
      break;
    case Glyph::Width: {
      page(QRectF(2, 6, 20, 16));
      p.setPen(QPen(blue, 2));
      p.drawLine(QPointF(3, 3), QPointF(21, 3));
      break;
    }
    case Glyph::First:
      p.fillRect(QRectF(5, 5, 2.5, 14), blue);
      triangle(true, 9);
      break;
    case Glyph::Prior:
      triangle(true, 8);
      break;
    case Glyph::Next:
      triangle(false, 9);
      break;
    case Glyph::Last:
      triangle(false, 8);
      p.fillRect(QRectF(16.5, 5, 2.5, 14), blue);
      break;
    case Glyph::PrinterSetup:
      printer();
      p.setPen(QPen(blue, 2));
      p.drawLine(QPointF(15, 13), QPointF(22, 20));
      break;
    case Glyph::Printer:
      printer();
      break;
    case Glyph::Exit:
      p.setPen(QPen(QColor(180, 30, 30), 2.5));
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
  }
  return QIcon(pm);
}

}  // namespace

// Builds the toolbar, the preview widget and the status bar, then installs the default dialogs.
// UpdatePageInfo comes last because it needs both QRPreview1 and StatusPanel0.
TFrmPreview::TFrmPreview(std::shared_ptr<const print::Report> report, const PreviewOptions& options,
                         QWidget* parent)
    : QMainWindow(parent), FReport(std::move(report)), options_(options) {
  setObjectName("FrmPreview");
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(print::windowFont(print::Face::Song, 12));
  setMinimumSize(200, 100);
  resize(561, 408);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // The window only borrows the printer, so a printer passed in the options must outlive it.
  printer_ = options_.printer ? options_.printer : &print::sharedPrinter();

  ToolBar1 = addToolBar(u("工具栏"));
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(24, 24));
  // Creates an action, stores it through the reference and puts it on the toolbar. The action and
  // its button get the same object name, so either can be found by it.
  auto action = [&](QAction*& a, const char* name, const char* hint, Glyph g,
                    void (TFrmPreview::*handler)()) {
    a = new QAction(glyphIcon(g), u(hint), this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(u(hint));
    ToolBar1->addAction(a);
    if (QWidget* w = ToolBar1->widgetForAction(a)) w->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, handler);
  };
  action(tbZToFit, "tbZToFit", "整张纸缩微显示", Glyph::Fit, &TFrmPreview::tbZToFitClick);
  action(tb100, "tb100", "100%显示", Glyph::Full, &TFrmPreview::tb100Click);
  action(tbZToWidth, "tbZToWidth", "调整为宽度适合", Glyph::Width, &TFrmPreview::tbZToWidthClick);
  // An action group is exclusive by default, so checking one zoom button releases the other two.
  auto* zoom = new QActionGroup(this);
  for (QAction* a : {tbZToFit, tb100, tbZToWidth}) {
    a->setCheckable(true);
    zoom->addAction(a);
  }
  // setChecked does not emit triggered, so the matching fitToWidth is called separately once the
  // preview exists.
  tbZToWidth->setChecked(true);
  ToolBar1->addSeparator();
  action(tbFirst, "tbFirst", "第一页", Glyph::First, &TFrmPreview::tbFirstClick);
  action(tbPrior, "tbPrior", "上一页", Glyph::Prior, &TFrmPreview::tbPriorClick);
  action(tbNext, "tbNext", "下一页", Glyph::Next, &TFrmPreview::tbNextClick);
  action(tbLast, "tbLast", "最后一页", Glyph::Last, &TFrmPreview::tbLastClick);
  // Without this option the setup and print actions are not created at all.
  if (options_.printerButtons) {
    ToolBar1->addSeparator();
    action(tbPrinterSetup, "tbPrinterSetup", "打印机设置", Glyph::PrinterSetup,
           &TFrmPreview::tbPrinterSetupClick);
    action(tbPrinter, "tbPrinter", "打印", Glyph::Printer, &TFrmPreview::tbPrinterClick);
  }
  ToolBar1->addSeparator();
  action(tbExit, "tbExit", "退出预览", Glyph::Exit, &TFrmPreview::tbExitClick);

  QRPreview1 = new QPrintPreviewWidget(printer_, this);
  QRPreview1->setObjectName("QRPreview1");
  QRPreview1->fitToWidth();
  setCentralWidget(QRPreview1);
  connect(QRPreview1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) {
    // After FormClose the report is gone and a late request paints nothing.
    if (!FReport) return;
    QPainter painter(p);
    print::paintPages(*FReport, *p, painter, 1, FReport->pageCount());
  });
  connect(QRPreview1, &QPrintPreviewWidget::previewChanged, this, [this]() {
    // Must be worked out before the next call overwrites FPageCount. It is true when the count
    // goes from 0 to a real number, and the view is then moved to the top of the page.
    const bool first = FPageCount == 0 && QRPreview1->pageCount() > 0;
    QRPreview1PageAvailable(QRPreview1->pageCount());
    if (first) KeepPageTop();
  });
  // A fit to the width or the page refits when the window changes size (it
  // maximises as it opens); keep the top of the current page in view then.
  QRPreview1->installEventFilter(this);

  statusBar()->setObjectName("StatusBar1");
  statusBar()->setSizeGripEnabled(true);
  StatusPanel0 = new QLabel(statusBar());
  StatusPanel0->setObjectName("StatusPanel0");
  StatusPanel0->setMinimumWidth(50);
  statusBar()->addWidget(StatusPanel0);

  // These dialogs are opened without blocking: open() returns at once and the answer arrives
  // through done. With this as the connection's context, done is not called once the window has
  // been destroyed.
  askPageSetup = [this](QPrinter* printer, std::function<void(bool)> done) {
    auto* d = new QPageSetupDialog(printer, this);
    d->setWindowTitle(u("打印机设置"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QDialog::finished, this, [done](int r) { done(r == QDialog::Accepted); });
    d->open();
  };
  askPrint = [this](QPrinter* printer, std::function<void(bool)> done) {
    auto* d = new QPrintDialog(printer, this);
    d->setWindowTitle(u("打印"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The upper limit stays at least 1, even before any page has been counted.
    d->setMinMax(1, std::max(1, FPageCount));
    connect(d, &QDialog::finished, this, [done](int r) { done(r == QDialog::Accepted); });
    d->open();
  };
  askPdfPath = [this](std::function<void(const QString&)> done) {
    auto* d = new QFileDialog(this, u("保存为PDF文件"), QDir::homePath(), u("PDF文件 (*.pdf)"));
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setDefaultSuffix("pdf");
    d->setAttribute(Qt::WA_DeleteOnClose);
    if (FReport) d->selectFile(FReport->title() + ".pdf");
    connect(d, &QFileDialog::fileSelected, this, [done](const QString& path) { done(path); });
    // An empty path tells the caller that the dialog was cancelled.
    connect(d, &QDialog::rejected, this, [done]() { done(QString()); });
    d->open();
  };
  // Asked again at each print click, so a printer added while the window is open is noticed.
  hasPrinter = []() { return !QPrinterInfo::availablePrinters().isEmpty(); };

  UpdatePageInfo();
}

TFrmPreview::~TFrmPreview() = default;

// Creates and shows the window, which deletes itself when closed, so the returned pointer must not
// be used after that. A null report gives an empty title and no pages.
TFrmPreview* TFrmPreview::Open(std::shared_ptr<const print::Report> report, const PreviewOptions& options) {
  // Read before the move below, which leaves report empty.
  const QString title = report ? report->title() : QString();
  auto* w = new TFrmPreview(std::move(report), options);
  w->SetReportTitle(title);
  w->show();
  return w;
}

void TFrmPreview::SetReportTitle(const QString& title) {
  setWindowTitle(title);
  // Adds the maximised flag and keeps the other state bits. Open calls this before show, so the
  // window appears maximised.
  setWindowState(windowState() | Qt::WindowMaximized);
}

int TFrmPreview::CurrentPage() const {
  return QRPreview1->currentPage();
}

void TFrmPreview::UpdatePageInfo() {
  StatusPanel0->setText(QString::asprintf(" 第 %d 页   总 %d 页", CurrentPage(), FPageCount));
}

// pageNumber is the total number of pages, not the number of one page.
void TFrmPreview::QRPreview1PageAvailable(int pageNumber) {
  FPageCount = pageNumber;
  UpdatePageInfo();
}

void TFrmPreview::tbZToFitClick() {
  // Keeps the button right when the method is called from code rather than by a click.
  tbZToFit->setChecked(true);
  QRPreview1->fitInView();
}

void TFrmPreview::tb100Click() {
  tb100->setChecked(true);
  QRPreview1->setZoomFactor(1.0);
}

void TFrmPreview::tbZToWidthClick() {
  tbZToWidth->setChecked(true);
  QRPreview1->fitToWidth();
}

// Limits the request to existing pages: with five pages, Prior on page 1 asks for 0 and gets 1,
// and Next on page 5 asks for 6 and gets 5. With no pages the upper bound is 1, because std::clamp
// needs its bounds in order.
void TFrmPreview::GoToPage(int page) {
  QRPreview1->setCurrentPage(std::clamp(page, 1, std::max(1, FPageCount)));
  UpdatePageInfo();
}

// Runs before the preview handles the resize, so the scrolling is put off to the event loop, after
// the refit. The flag folds a burst of resizes into one call. The event itself is passed on.
bool TFrmPreview::eventFilter(QObject* watched, QEvent* e) {
  if (watched == QRPreview1 && e->type() == QEvent::Resize && !keepTopQueued_) {
    keepTopQueued_ = true;
    QTimer::singleShot(0, this, [this]() {
      keepTopQueued_ = false;
      KeepPageTop();
    });
  }
  return QMainWindow::eventFilter(watched, e);
}

void TFrmPreview::KeepPageTop() {
  const int page = CurrentPage();
  // Nothing to scroll before the preview has pages.
  if (FPageCount < 1 || page < 1) return;
  if (FPageCount > 1) {
    // Moving to the page scrolls to its top; it moves only from another page.
    QRPreview1->setCurrentPage(page == 1 ? 2 : page - 1);
    // On page 3 the view goes to 2 and back to 3; on page 1 it goes by way of 2.
    QRPreview1->setCurrentPage(page);
  } else if (auto* view = QRPreview1->findChild<QGraphicsView*>()) {
    // A single page has no neighbour to move from, so the preview's inner view is scrolled
    // directly.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
  }
  UpdatePageInfo();
}

void TFrmPreview::tbFirstClick() {
  GoToPage(1);
}
void TFrmPreview::tbPriorClick() {
  GoToPage(CurrentPage() - 1);
}
void TFrmPreview::tbNextClick() {
  GoToPage(CurrentPage() + 1);
}
void TFrmPreview::tbLastClick() {
  GoToPage(FPageCount);
}

void TFrmPreview::tbPrinterSetupClick() {
  askPageSetup(printer_, [this](bool accepted) {
    // Makes the preview ask for its pages again, now with the new paper and margins.
    if (accepted) QRPreview1->updatePreview();
  });
}

// Without an installed printer the user is offered a PDF instead of a print dialog.
void TFrmPreview::tbPrinterClick() {
  if (!FReport) return;
  if (!hasPrinter()) {
    OfferPdf();
    return;
  }
  // printer_ outlasts the dialog and keeps the range chosen last time, so each job starts from all
  // pages.
  printer_->setPrintRange(QPrinter::AllPages);
  askPrint(printer_, [this](bool accepted) {
    if (accepted) PrintNow();
  });
}

void TFrmPreview::PrintNow() {
  // Checked again because the answer comes after the click, and the window may have been closed
  // since.
  if (!FReport) return;
  QString error;
  if (!print::printReport(*FReport, *printer_, &error))
    Box(u("打印失败：") + error, static_cast<int>(platform::MsgIcon::Error), platform::MbOk);
}

void TFrmPreview::OfferPdf() {
  const int answer = Box(u("没有可用的打印机。\r\r是否把报表保存为PDF文件？"),
                         static_cast<int>(platform::MsgIcon::Question), platform::MbYes | platform::MbNo);
  // Box returns the button pressed; anything but Yes ends here.
  if (answer != platform::MbYes) return;
  askPdfPath([this](const QString& path) {
    // Empty when the file dialog was cancelled; the report may also have been dropped while it was
    // open.
    if (path.isEmpty() || !FReport) return;
    QString error;
    if (!print::writePdf(*FReport, path, &error))
      Box(u("保存PDF文件失败：") + error, static_cast<int>(platform::MsgIcon::Error), platform::MbOk);
  });
}

// The window's messages all pass through here and so share the same parent and caption. icon holds
// a platform::MsgIcon value as an int.
int TFrmPreview::Box(const QString& text, int icon, int buttons) {
  return platform::messageBox(this, text, options_.messageCaption, static_cast<platform::MsgIcon>(icon),
                              buttons);
}

void TFrmPreview::tbExitClick() {
  close();
}

// Gives up only this window's share of the report; other holders keep theirs. From here on the
// painting and printing code finds FReport null and does nothing.
void TFrmPreview::FormClose() {
  FReport.reset();
}

void TFrmPreview::closeEvent(QCloseEvent* e) {
  FormClose();
  QMainWindow::closeEvent(e);
}
