// The printed report from the main window: what it reads of the window, the
// preview it opens, a print with no printer, and the page as a PDF file
// (its texts, and its curves inside the chart frame).
#include "ui_fixture.h"

#include "frm_preview.h"
#include "main_dialogs.h"
#include "report_actions.h"

#include "print/display_list.h"
#include "print/renderer.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace brevik::testing {
namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportTest : public MainWindowTest {
 protected:
  void TearDown() override {
    reportPrinting() = ReportPrinting{};
    MainWindowTest::TearDown();
  }
  TFrmMain& withTest() {
    TFrmMain& w = open();
    LoadHandMadeClose(3, true);
    w.RefreshResults();
    w.DrawCurves();
    w.ShowTitleFields();
    w.UpdateActions();
    w.EdtDuanluType->setText(QStringLiteral("ZN28-12"));
    w.EdtRemark->setText(QString::fromUtf8("合闸试验"));
    return w;
  }
  static std::vector<TFrmPreview*> previews() {
    std::vector<TFrmPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFrmPreview*>(w)) out.push_back(p);
    return out;
  }
};

}  // namespace

TEST_F(ReportTest, FillReportTakesTheTitleBlockAndTheGridShown) {
  TFrmMain& w = withTest();
  const ReportTexts t = FillReport(w);
  EXPECT_EQ(t.titleCells[0][0], QString::fromUtf8("型号规格"));
  EXPECT_EQ(t.titleCells[0][1], "ZN28-12");
  EXPECT_EQ(t.titleCells[0][2], w.titleCaptions()[5]);
  EXPECT_EQ(t.titleCells[0][2], QString::fromUtf8("试验单位"));
  EXPECT_EQ(t.titleCells[4][3], QString::fromUtf8("合闸试验"));
  EXPECT_EQ(t.rowCount, w.SGData->rowCount());
  EXPECT_EQ(t.colCount, w.SGData->columnCount());
  EXPECT_EQ(t.resultCells[1][1], w.channelCell(1, 1));
  EXPECT_EQ(t.curveCaption, QString::fromUtf8("行程"));
  EXPECT_EQ(t.currentCaption, QString::fromUtf8("电流"));
  // Speed shown: the caption follows; in English the captions are English.
  w.sBSpeed->click();
  gbChinese = false;
  const ReportTexts e = FillReport(w);
  EXPECT_EQ(e.curveCaption, "velocity");
  EXPECT_EQ(e.currentCaption, "Current");
  gbChinese = true;
}

TEST_F(ReportTest, ThePreviewShowsTheReportWithoutPrinterButtons) {
  TFrmMain& w = withTest();
  w.ActPrintView->trigger();
  const auto shown = previews();
  ASSERT_EQ(shown.size(), 1u);
  TFrmPreview* p = shown.front();
  EXPECT_EQ(p->windowTitle(), "report");
  EXPECT_TRUE(!p->tbPrinter || !p->tbPrinter->isVisible());
  EXPECT_TRUE(!p->tbPrinterSetup || !p->tbPrinterSetup->isVisible());
  ASSERT_NE(p->report(), nullptr);
  EXPECT_EQ(p->report()->pageCount(), 1);
  // The preview keeps its page when the window loads another test; it goes
  // with the main window.
  ClearTestData();
  EXPECT_EQ(p->report()->pageCount(), 1);
  frm.reset();
  QApplication::processEvents();
  EXPECT_TRUE(previews().empty());
}

TEST_F(ReportTest, ThePreviewShowsMaximisedOneAtATimeWithTheTestAsItIsNow) {
  TFrmMain& w = withTest();
  w.show();
  auto shown = [] {
    std::vector<TFrmPreview*> out;
    for (TFrmPreview* p : previews())
      if (p->isVisible()) out.push_back(p);
    return out;
  };
  w.ActPrintView->trigger();
  ASSERT_EQ(shown().size(), 1u);
  QPointer<TFrmPreview> first = shown().front();
  EXPECT_TRUE(first->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(first->windowTitle(), "report");
  // A second press: the preview of the test as it is now, in place of the
  // first (which is gone, not hidden).
  w.EdtDuanluType->setText(QStringLiteral("VS1-12"));
  w.ActPrintView->trigger();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown().front(), first.data());
  auto holds = [](const TFrmPreview* p, const QString& text) {
    const auto* r = dynamic_cast<const print::DisplayListReport*>(p->report());
    if (!r) return false;
    for (const print::Item& item : r->pages().front())
      if (item.text == text) return true;
    return false;
  };
  EXPECT_TRUE(holds(shown().front(), "VS1-12"));
  EXPECT_TRUE(shown().front()->windowState() & Qt::WindowMaximized);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(previews().size(), 1u);
  // The operator closes it; the next press opens one again.
  shown().front()->close();
  EXPECT_TRUE(shown().empty());
  w.ActPrintView->trigger();
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(ReportTest, APrintWithoutPrinterOffersThePdfFile) {
  TFrmMain& w = withTest();
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  reportPrinting().hasPrinter = [] { return false; };
  reportPrinting().pdfPath = [&](QWidget*) { return path; };
  boxes.queueAnswer(platform::MbNo);
  w.ActPrint->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("没有可用的打印机。\r\r是否把报表保存为PDF文件？"));
  EXPECT_FALSE(QFile::exists(path));
  boxes.queueAnswer(platform::MbYes);
  w.ActPrint->trigger();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(boxes.count(), 2);
  // A folder that cannot be written: said so.
  reportPrinting().pdfPath = [&](QWidget*) { return dir.filePath("missing/report.pdf"); };
  boxes.queueAnswer(platform::MbYes);
  w.ActPrint->trigger();
  ASSERT_EQ(boxes.count(), 4);
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("保存PDF文件失败："))) << boxes.lastText().toStdString();
}

TEST_F(ReportTest, ThePdfCarriesTheTextsAndItsCurvesStayInsideTheChart) {
  TFrmMain& w = withTest();
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");
  QString error;
  ASSERT_TRUE(print::writePdf(*BuildReport(w, false), pdf, &error)) << error.toStdString();
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* s : {"Kelvo高压开关动特性测试仪(V3.5)", "型号规格", "ZN28-12", "合闸试验", "断口", "动杆", "线圈",
                        "行程", "电流", "A1", "T(0.1ms)"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(w.channelCell(0, 1))) << w.channelCell(0, 1).toStdString();

  // Rendered at 96 dpi the page is the report's own pixel space: every
  // coloured pixel of a curve lies inside the plot.
  run("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("page")});
  QImage page(dir.filePath("page.png"));
  ASSERT_FALSE(page.isNull());
  ASSERT_NEAR(page.width(), 794, 1);
  const QRectF plot = report_geometry::plotRect().adjusted(-3, -3, 3, 3);
  int curvePixels = 0, outside = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor c = page.pixelColor(x, y);
      const bool blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
      const bool purple = c.red() > 90 && c.blue() > 90 && c.green() < 60;
      if (!blue && !purple) continue;
      ++curvePixels;
      if (!plot.contains(x, y)) ++outside;
    }
  EXPECT_GT(curvePixels, 200);
  // Only the blue and purple captions beside the chart lie outside it.
  EXPECT_LT(outside, 150) << outside;
}

}  // namespace brevik::testing
