// The print-preview window on the offscreen platform: paging and its status
// text, zoom buttons, the optional printer buttons, printing (to a PDF file
// standing in for the printer) and the PDF offer when no printer is there,
// and previews that outlive the data they were made from.
#include "ui/frm_preview.h"

#include "platform/delay.h"
#include "print/display_list.h"
#include "testing/full_disk.h"
#include "testing/window_test.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

QString u(const char* t) {
  return QString::fromUtf8(t);
}

// Each page holds one text item, "Page1" up to "Page" plus n, so the text taken back out of a
// printed file shows which pages reached it.
std::shared_ptr<print::DisplayListReport> pagesReport(int n, const QString& title = "Ratoxa") {
  std::vector<print::Page> pages;
  for (int i = 1; i <= n; ++i)
    pages.push_back({print::textItem(QRectF(38, 38, 718, 30), QString("Page%1").arg(i))});
  return std::make_shared<print::DisplayListReport>(title, pages);
}

// Runs pdftotext with "-" so that the text comes back on standard output. If the tool cannot start
// or the file is absent the result is empty, and the callers' contains() checks then fail.
QString pdfText(const QString& path) {
  QProcess p;
  p.start("pdftotext", {path, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

class FrmPreviewTest : public WindowTest {
 protected:
  QTemporaryDir dir;
  QPrinter printer{QPrinter::HighResolution};

  // Waits up to 20 s for the page count to reach the report's, because the tests read the status
  // text and page through the report straight afterwards. The wait is checked with EXPECT, since
  // ASSERT cannot be used in a function that returns a value: after a time-out the window is still
  // returned and the test goes on.
  TFrmPreview* open(int pages, bool printerButtons = true) {
    TFrmPreview::PreviewOptions o;
    o.printerButtons = printerButtons;
    o.messageCaption = "Ratoxa";
    o.printer = &printer;
    TFrmPreview* w = TFrmPreview::Open(pagesReport(pages), o);
    EXPECT_TRUE(platform::waitUntil([&] { return w->FPageCount == pages; }, 20000));
    return w;
  }
  QString status(TFrmPreview* w) { return w->StatusPanel0->text(); }
};

}  // namespace

TEST_F(FrmPreviewTest, PagesMoveWithinTheReportAndTheStatusFollows) {
  TFrmPreview* w = open(4);
  EXPECT_EQ(w->windowTitle(), "Ratoxa");
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_FALSE(w->isModal());
  EXPECT_EQ(w->minimumSize(), QSize(200, 100));
  EXPECT_EQ(status(w), u(" 第 1 页   总 4 页"));
  // Every step starts from the page the step before it left. Prior on page 1 stays at 1, four
  // times Next gives 2, 3, 4 and 4 again, then First gives 1, Last 4 and Prior 3, so both ends are
  // tried as well as the middle.
  struct Step {
    QAction* TFrmPreview::*button;
    int page;
  } steps[] = {{&TFrmPreview::tbPrior, 1}, {&TFrmPreview::tbNext, 2}, {&TFrmPreview::tbNext, 3},
               {&TFrmPreview::tbNext, 4},  {&TFrmPreview::tbNext, 4}, {&TFrmPreview::tbFirst, 1},
               {&TFrmPreview::tbLast, 4},  {&TFrmPreview::tbPrior, 3}};
  for (const Step& s : steps) {
    (w->*s.button)->trigger();
    EXPECT_EQ(w->CurrentPage(), s.page) << (w->*s.button)->objectName().toStdString();
    EXPECT_EQ(status(w), u(" 第 %1 页   总 4 页").arg(s.page));
  }
  QPointer<TFrmPreview> guard(w);
  w->tbExit->trigger();
  // Delete-on-close only posts a deferred delete, and no event loop is running here to carry it
  // out. It is delivered by hand, otherwise the guard would still point at the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

TEST_F(FrmPreviewTest, ZoomButtonsFormOneGroupWithWidthAtTheStart) {
  TFrmPreview* w = open(2);
  EXPECT_TRUE(w->tbZToWidth->isChecked());
  EXPECT_EQ(w->QRPreview1->zoomMode(), QPrintPreviewWidget::FitToWidth);
  w->tbZToFit->trigger();
  EXPECT_TRUE(w->tbZToFit->isChecked());
  EXPECT_FALSE(w->tbZToWidth->isChecked());
  EXPECT_EQ(w->QRPreview1->zoomMode(), QPrintPreviewWidget::FitInView);
  w->tb100->trigger();
  EXPECT_TRUE(w->tb100->isChecked());
  EXPECT_EQ(w->QRPreview1->zoomMode(), QPrintPreviewWidget::CustomZoom);
  EXPECT_DOUBLE_EQ(w->QRPreview1->zoomFactor(), 1.0);
  // Hints, in toolbar order.
  QStringList hints;
  for (QAction* a : w->ToolBar1->actions())
    if (!a->isSeparator()) hints << a->toolTip();
  EXPECT_EQ(hints,
            (QStringList{u("整张纸缩微显示"), u("100%显示"), u("调整为宽度适合"), u("第一页"), u("上一页"),
                         u("下一页"), u("最后一页"), u("打印机设置"), u("打印"), u("退出预览")}));
  // The button widget on the bar is looked up by type as well as name, because the action goes by
  // the same name.
  EXPECT_NE(w->findChild<QToolButton*>("tbPrinter"), nullptr);
  w->close();
}

TEST_F(FrmPreviewTest, WithoutPrinterButtonsTheirSeparatorGoesToo) {
  TFrmPreview* w = open(1, false);
  EXPECT_EQ(w->tbPrinter, nullptr);
  EXPECT_EQ(w->tbPrinterSetup, nullptr);
  EXPECT_EQ(w->findChild<QAction*>("tbPrinter"), nullptr);
  int separators = 0;
  for (QAction* a : w->ToolBar1->actions()) separators += a->isSeparator();
  EXPECT_EQ(separators, 2);
  // Eight of the ten buttons are left, and the two separators bring the list to 10.
  EXPECT_EQ(w->ToolBar1->actions().size(), 10);
  EXPECT_EQ(status(w), u(" 第 1 页   总 1 页"));
  w->close();
}

TEST_F(FrmPreviewTest, PrintGoesToThePrinterWithEveryPageAgain) {
  TFrmPreview* w = open(3);
  // Replaced so that the result does not depend on the printers installed on the machine running
  // the test.
  w->hasPrinter = [] { return true; };
  int asked = 0;
  const QString out = dir.filePath("printed.pdf");
  // Answers at once instead of opening a dialog, so the print is over when trigger() returns and
  // the file can be read on the next line. The printer is turned to PDF output here, between the
  // question and the printing.
  w->askPrint = [&](QPrinter* p, std::function<void(bool)> done) {
    ++asked;
    EXPECT_EQ(p, &printer);
    EXPECT_EQ(p->printRange(), QPrinter::AllPages);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(out);
    done(true);
  };
  // The last page is on show when printing starts, so finding Page1 and Page2 in the output proves
  // that the print does not begin at the current page.
  w->tbLast->trigger();
  w->tbPrinter->trigger();
  EXPECT_EQ(asked, 1);
  const QString text = pdfText(out);
  for (const char* page : {"Page1", "Page2", "Page3"}) EXPECT_TRUE(text.contains(page)) << page;
  // A second print makes the same pages.
  QFile::remove(out);
  w->tbPrinter->trigger();
  EXPECT_EQ(pdfText(out), text);
  EXPECT_EQ(boxes.count(), 0);
  // Cancelled: nothing printed.
  QFile::remove(out);
  w->askPrint = [&](QPrinter*, std::function<void(bool)> done) { done(false); };
  w->tbPrinter->trigger();
  EXPECT_FALSE(QFile::exists(out));
  // A printer that cannot start says so.
  w->askPrint = [&](QPrinter* p, std::function<void(bool)> done) {
    // The folder "none" is never made, so the output file cannot be created and the print fails to
    // start.
    p->setOutputFileName(dir.filePath("none/x.pdf"));
    done(true);
  };
  w->tbPrinter->trigger();
  // ASSERT, because the lines below read the last box and index the list, which needs at least one
  // entry.
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(u("打印失败"))) << boxes.lastText().toStdString();
  EXPECT_EQ(boxes.boxes()[0].caption, "Ratoxa");
  w->close();
}

TEST_F(FrmPreviewTest, WithNoPrinterItOffersAPdfFile) {
  TFrmPreview* w = open(2);
  w->hasPrinter = [] { return false; };
  bool printAsked = false;
  w->askPrint = [&](QPrinter*, std::function<void(bool)> done) {
    printAsked = true;
    done(false);
  };
  const QString out = dir.filePath("saved.pdf");
  w->askPdfPath = [&](std::function<void(const QString&)> done) { done(out); };
  // The answer has to be queued before the click, since the box is asked and answered inside
  // trigger(). No comes first and must leave no file; Yes then saves to the path from askPdfPath.
  boxes.queueAnswer(platform::MbNo);
  w->tbPrinter->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].buttons, platform::MbYes | platform::MbNo);
  EXPECT_TRUE(boxes.lastText().contains(u("没有可用的打印机")));
  EXPECT_FALSE(QFile::exists(out));
  boxes.queueAnswer(platform::MbYes);
  w->tbPrinter->trigger();
  EXPECT_FALSE(printAsked);
  const QString text = pdfText(out);
  EXPECT_TRUE(text.contains("Page1") && text.contains("Page2")) << text.toStdString();
  w->close();
}

// A PDF is saved whole or not at all, and the box says why not. A scratch
// folder (TMPDIR) that is nearly full does not matter: the document is not
// made there. A nearly full target folder fails the save with its cause, and
// the old file stays as it was.
TEST_F(FrmPreviewTest, APdfIsSavedWholeOrNotAtAll) {
  struct Case {
    const char* what;
    bool scratchFull, targetFull;
  };
  const Case cases[] = {
      {"scratch folder nearly full", true, false},
      {"target folder nearly full", false, true},
      {"both nearly full", true, true},
  };
  // qgetenv gives an empty array for an unset variable too, which is why the end of the test
  // unsets TMPDIR when this is empty.
  const QByteArray oldTmp = qgetenv("TMPDIR");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FullDisk scratch(1024 * 1024), target(1024 * 1024);
    // Skips before TMPDIR is touched, so a refused mount leaves the environment as it was.
    if (!scratch.mounted() || !target.mounted()) {
      std::printf("mounting a tmpfs is refused here; case skipped\n");
      continue;
    }
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    const QString out = target.file("saved.pdf");
    {
      // The inner scope closes the file, which flushes "old" to the disk before the folder is
      // filled.
      QFile f(out);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old");
    }
    if (c.scratchFull) scratch.fill(4096);
    if (c.targetFull) target.fill(4096);
    TFrmPreview* w = open(2);
    w->hasPrinter = [] { return false; };
    w->askPdfPath = [&](std::function<void(const QString&)> done) { done(out); };
    // The recorded boxes add up over the cases, so each case counts from here: one box for the
    // offer, and a second only when the save fails.
    const int before = boxes.count();
    boxes.queueAnswer(platform::MbYes);
    w->tbPrinter->trigger();
    w->close();
    if (c.targetFull) {
      ASSERT_EQ(boxes.count(), before + 2);
      EXPECT_EQ(boxes.lastText(), u("保存PDF文件失败：") + QString::fromLocal8Bit(std::strerror(ENOSPC)));
      EXPECT_EQ(boxes.boxes().back().icon, platform::MsgIcon::Error);
      QFile f(out);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray("old"));
      // Hidden files are listed too, so a half-written temporary file left beside the target would
      // show up as an extra name.
      EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                QStringList({".filler", "saved.pdf"}));
    } else {
      EXPECT_EQ(boxes.count(), before + 1);
      QProcess info;
      info.start("pdfinfo", {out});
      ASSERT_TRUE(info.waitForFinished(60000));
      EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
      // The word boundary after the 2 keeps a count such as 20 from matching.
      EXPECT_TRUE(
          QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2\\b")));
      const QString text = pdfText(out);
      EXPECT_TRUE(text.contains("Page1") && text.contains("Page2")) << text.toStdString();
    }
  }
  qputenv("TMPDIR", oldTmp);
  if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
}

TEST_F(FrmPreviewTest, PageSetupChangesThePrinterAndRefreshesThePages) {
  TFrmPreview* w = open(2);
  w->askPageSetup = [&](QPrinter* p, std::function<void(bool)> done) {
    p->setPageOrientation(QPageLayout::Landscape);
    done(true);
  };
  w->tbPrinterSetup->trigger();
  EXPECT_EQ(w->QRPreview1->orientation(), QPageLayout::Landscape);
  EXPECT_TRUE(platform::waitUntil([&] { return w->FPageCount == 2; }, 20000));
  EXPECT_EQ(status(w), u(" 第 1 页   总 2 页"));
  w->close();
}

TEST_F(FrmPreviewTest, SeveralPreviewsOwnTheirReportsAndCloseOnTheirOwn) {
  auto report = pagesReport(2, "one");
  // A weak pointer watches the report without keeping it alive. It must hold on after the caller's
  // reset(), because window a still owns the report, and expire once a is deleted, which shows
  // that nothing else kept a reference.
  std::weak_ptr<print::DisplayListReport> watch = report;
  TFrmPreview::PreviewOptions o;
  o.printer = &printer;
  QPointer<TFrmPreview> a = TFrmPreview::Open(report, o);
  QPointer<TFrmPreview> b = TFrmPreview::Open(pagesReport(3, "two"), o);
  report.reset();  // the caller lets go of its data
  ASSERT_TRUE(platform::waitUntil([&] { return a->FPageCount == 2 && b->FPageCount == 3; }, 20000));
  // Asks for the pages again after the caller has let go, so they can only come from the report
  // the window holds.
  a->QRPreview1->updatePreview();  // repaints from its own copy
  EXPECT_TRUE(platform::waitUntil([&] { return a->FPageCount == 2; }, 20000));
  EXPECT_FALSE(watch.expired());
  a->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(a.isNull());
  EXPECT_TRUE(watch.expired());
  ASSERT_FALSE(b.isNull());
  EXPECT_EQ(b->windowTitle(), "two");
  b->close();
}
