// The print layer: page mapping, report fonts, display lists painted onto an
// image, PDF output read back with poppler, and printing a page range.
#include "print/display_list.h"
#include "print/plain_text_report.h"
#include "print/renderer.h"
#include "print/report_fonts.h"

#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString u(const char* t) {
  return QString::fromUtf8(t);
}

// Runs a poppler tool and returns its standard output.
QString runTool(const QString& program, const QStringList& args) {
  // Waits at most one minute. A tool that is missing or fails is recorded as a test failure, but
  // whatever output there is still goes back to the caller, whose own checks then run as well.
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A page with every item kind. The number appears only in the title, so two numbered pages differ
// in that one text.
print::Page numberedPage(int n) {
  print::Page page;
  // arg replaces both %1 marks with n. The ASCII part, such as "Page1", gives the PDF tests a
  // simple string to search for.
  page.push_back(print::textItem(QRectF(38, 38, 718, 30), u("第%1页 主报表 Page%1").arg(n),
                                 {print::Face::Sans, 19, true}, Qt::AlignHCenter | Qt::AlignTop));
  page.push_back(print::lineItem(QPointF(38, 80), QPointF(756, 80)));
  page.push_back(print::boxItem(QRectF(38, 100, 200, 50), 1, Qt::black, QColor(230, 230, 230)));
  page.push_back(print::polylineItem(QPolygonF({{40, 200}, {100, 250}, {160, 210}}), 2, Qt::blue));
  page.push_back(print::textItem(QRectF(38, 300, 400, 20), u("楷体标题"), {print::Face::Kai, 20, true}));
  return page;
}

}  // namespace

TEST(PageTransform, FitsThePageUniformlyAndCentresIt) {
  struct Case {
    QSizeF page;
    QRectF target;
    qreal scale, dx, dy;
  } cases[] = {
      {{794, 1123}, {0, 0, 794, 1123}, 1, 0, 0},                  // A4 at 96 dpi onto itself
      {{794, 1123}, {0, 0, 9925, 14037.5}, 12.5, 0, 0},           // A4 at 1200 dpi
      {{794, 1123}, {0, 0, 1588, 1123}, 1, 397, 0},               // a landscape sheet: centred across
      {{794, 1123}, {-50, -40, 794, 2246}, 1, -50, -40 + 561.5},  // margins outside the painter origin
      {{100, 100}, {0, 0, 200, 100}, 1, 50, 0},
  };
  // The expected values follow from the smaller ratio: 9925 / 794 and 14037.5 / 1123 are both
  // 12.5. In the fourth case the target is twice as tall as the page, so half the spare height,
  // (2246 - 1123) / 2 = 561.5, is added to its top of -40.
  for (const Case& c : cases) {
    const QTransform t = print::pageTransform(c.page, c.target);
    EXPECT_DOUBLE_EQ(t.m11(), c.scale);
    EXPECT_DOUBLE_EQ(t.m22(), c.scale);
    EXPECT_DOUBLE_EQ(t.dx(), c.dx);
    EXPECT_DOUBLE_EQ(t.dy(), c.dy);
  }
  // A page without a size must not lead to a division by zero.
  EXPECT_TRUE(print::pageTransform({0, 0}, {0, 0, 10, 10}).isIdentity());
}

TEST(ReportFonts, EveryFaceHasAnInstalledFamilyWithChineseGlyphs) {
  for (print::Face face : {print::Face::Sans, print::Face::Song, print::Face::Hei, print::Face::Kai}) {
    const QStringList families = print::faceFamilies(face);
    ASSERT_FALSE(families.isEmpty()) << int(face);
    bool chinese = false;
    // One family with both characters is enough, because Qt goes down the list for missing glyphs;
    // the Latin families of Sans need not have them.
    for (const QString& f : families) {
      QFont font(f);
      font.setPixelSize(20);
      const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
      if (raw.isValid() && raw.supportsCharacter(QChar(0x4E3B)) && raw.supportsCharacter(QChar(0x62A5)))
        chinese = true;
    }
    EXPECT_TRUE(chinese) << "face " << int(face) << ": " << families.join(',').toStdString();
    const QFont font = print::reportFont(face, 13, true);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.bold());
  }
  // The Kai face is a Kai family where one is installed (the setup script installs AR PL UKai).
  EXPECT_TRUE(print::faceFamilies(print::Face::Kai).first().contains("Kai", Qt::CaseInsensitive));
  EXPECT_EQ(print::faceForFamily(u("楷体_GB2312")), print::Face::Kai);
  EXPECT_EQ(print::faceForFamily(u("宋体")), print::Face::Song);
  EXPECT_EQ(print::faceForFamily("SimHei"), print::Face::Hei);
  EXPECT_EQ(print::faceForFamily("Arial"), print::Face::Sans);
}

TEST(DisplayList, PaintsItsItemsAndCopiesCompareEqual) {
  const print::Page page = numberedPage(1);
  print::DisplayListReport report("report", {page, numberedPage(2)});
  EXPECT_EQ(report.pageCount(), 2);
  EXPECT_EQ(report.title(), "report");
  EXPECT_EQ(report.pages()[0], page);
  EXPECT_NE(report.pages()[1], page);

  QImage image(794, 1123, QImage::Format_RGB32);
  // A new QImage has undefined pixels, and the checks below count on white paper.
  image.fill(Qt::white);
  {
    // The enclosing block ends the painter before the pixels are read.
    QPainter p(&image);
    report.paintPage(p, 0);
    report.paintPage(p, 7);  // out of range: nothing
  }
  // A stroke of width 1 centred on y = 80 covers half of row 79 and half of row 80, so the pixel
  // comes out near 128 on white, not black; the limit of 160 leaves some room.
  EXPECT_LT(qGray(image.pixel(400, 80)), 160);                      // the rule (antialiased)
  EXPECT_EQ(QColor(image.pixel(100, 125)), QColor(230, 230, 230));  // the filled box
  // The frame is centred on x = 38 in the same way; half black over the grey 230 gives about 115.
  EXPECT_LT(qGray(image.pixel(38, 125)), 160);                      // its frame
  // Nothing is drawn between the rule at y = 80 and the box that starts at y = 100.
  EXPECT_EQ(QColor(image.pixel(400, 90)), QColor(Qt::white));
  int inked = 0;  // the title's glyphs
  // The title is centred on x = 397 in a box from y = 38 to 68, so its glyphs fall in this area;
  // blank paper would count 0.
  for (int x = 200; x < 600; ++x)
    for (int y = 38; y < 68; ++y) inked += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(inked, 200);
}

TEST(PdfOutput, ChineseTextIsExtractableAndTheCjkFontsAreEmbedded) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.pdf");
  print::DisplayListReport report(u("报表"), {numberedPage(1), numberedPage(2)});
  QString error;
  ASSERT_TRUE(print::writePdf(report, path, &error)) << error.toStdString();
  QByteArray bytes;
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    bytes = f.readAll();
  }
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // trimmed drops a line end that may follow the end mark.
  EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));

  const QString info = runTool("pdfinfo", {path});
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\b"))) << info.toStdString();
  // The decimals are optional in the pattern, so both 595 and 595.5 points pass; the A4 label
  // depends on the fuzzy size match in writePdf.
  EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)")))
      << info.toStdString();
  // Finding the Chinese strings shows that the PDF can map its glyphs back to characters, which
  // text drawn as outlines would not allow.
  const QString text = runTool("pdftotext", {"-layout", path, "-"});
  EXPECT_TRUE(text.contains(u("第1页 主报表 Page1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(u("第2页 主报表 Page2")));
  EXPECT_TRUE(text.contains(u("楷体标题")));
  const QString fonts = runTool("pdffonts", {path});
  // Every font is embedded, and a Kai and a Song family are among them.
  const QStringList lines = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
  // The two heading lines of pdffonts are already cut off. Without this check an empty font list
  // would pass the loop below, as it would test nothing.
  ASSERT_FALSE(lines.isEmpty());
  for (const QString& line : lines) EXPECT_TRUE(line.contains(" yes ")) << line.toStdString();
  // The last item of each page is set in Kai, and the Chinese part of the Sans title is expected
  // from one of the CJK families later in that face's list.
  EXPECT_TRUE(fonts.contains("UKai")) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains("UMing") || fonts.contains("WenQuanYi")) << fonts.toStdString();
}

TEST(PdfOutput, APlaceThatCannotBeWrittenFailsAndKeepsTheOldFile) {
  QTemporaryDir dir;
  print::DisplayListReport report("r", {numberedPage(1)});
  QString error;
  // Under a plain file: no folder there, even for root.
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  // The path uses a file as a folder, so the failure is expected at writePdf's last step, after
  // the PDF itself has been made in the temporary folder.
  EXPECT_FALSE(print::writePdf(report, dir.filePath("plain/r.pdf"), &error));
  EXPECT_FALSE(error.isEmpty());
  if (geteuid() == 0) return;  // root writes into read-only folders
  const QString path = dir.filePath("ro/r.pdf");
  ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
  {
    QFile f(path);
    // The old file has to be written while the folder still allows new entries.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  // Mode 0555 forbids creating and renaming entries in the folder but leaves the existing file
  // writable. Opening that file directly would therefore succeed and lose "old", which the last
  // check would show.
  ASSERT_EQ(chmod(dir.filePath("ro").toLocal8Bit().constData(), 0555), 0);
  // Cleared so that the message of the first failure cannot pass for one from the second.
  error.clear();
  EXPECT_FALSE(print::writePdf(report, path, &error));
  EXPECT_FALSE(error.isEmpty());
  // The right to write is given back so that the temporary folder can be deleted at the end.
  chmod(dir.filePath("ro").toLocal8Bit().constData(), 0755);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST(PrintReport, HonoursThePrintersPageRangeAndReportsAnOutputThatCannotOpen) {
  QTemporaryDir dir;
  print::DisplayListReport report("r", {numberedPage(1), numberedPage(2), numberedPage(3), numberedPage(4)});
  // A printer of its own keeps the range and file name set here out of sharedPrinter().
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setFullPage(true);
  printer.setOutputFileName(dir.filePath("range.pdf"));
  // printReport looks at the from and to pages only in this mode.
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 3);
  QString error;
  ASSERT_TRUE(print::printReport(report, printer, &error)) << error.toStdString();
  const QString text = runTool("pdftotext", {dir.filePath("range.pdf"), "-"});
  EXPECT_FALSE(text.contains("Page1"));
  EXPECT_TRUE(text.contains("Page2"));
  EXPECT_TRUE(text.contains("Page3"));
  EXPECT_FALSE(text.contains("Page4"));
  EXPECT_EQ(printer.docName(), "r");

  // The start is 6 and the end is cut to 4, so printReport fails before it opens the painter.
  printer.setFromTo(6, 9);  // beyond the report
  EXPECT_FALSE(print::printReport(report, printer, &error));

  // Without the return to all pages, the range 6 to 9 would fail first and the message would not
  // name the file.
  printer.setPrintRange(QPrinter::AllPages);
  printer.setOutputFileName(dir.filePath("no/such/folder/x.pdf"));
  error.clear();
  EXPECT_FALSE(print::printReport(report, printer, &error));
  EXPECT_TRUE(error.contains("x.pdf")) << error.toStdString();
}

TEST(SharedPrinter, IsOneA4FullPagePrinter) {
  QPrinter& a = print::sharedPrinter();
  // The same address twice shows that there is one instance. No other test here touches it, so the
  // checks below see the settings it was created with.
  EXPECT_EQ(&a, &print::sharedPrinter());
  EXPECT_EQ(a.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(a.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_TRUE(a.fullPage());
}

TEST(PlainTextReport, LinesWrapAtThePageWidthAndPagesHoldWhatFits) {
  print::PlainTextLayout layout;
  // The line height is worked out here as in plainTextReport, since the font's line spacing
  // depends on the installed families and the lines per page cannot be a fixed number.
  const QFontMetricsF fm(print::reportFont(layout.style.face, layout.style.pixelSize));
  const qreal lineHeight = std::ceil(std::max(fm.lineSpacing(), 14 * 1.4));
  const int perPage = static_cast<int>((1123 - 2 * 76) / lineHeight);
  struct Case {
    QString text;
    int pages;
    int items;  // on the first page
  } cases[] = {
      {QString(), 1, 0},
      {u("短路阻抗\r\n第12条\r\n"), 1, 2},
      {u("a\nb\rc\r\n\r\nd"), 1, 4},  // every line end counts, an empty line keeps its place
      {QString(perPage, 'x').split("", Qt::SkipEmptyParts).join("\r\n"), 1, perPage},
      {QString(perPage + 1, 'x').split("", Qt::SkipEmptyParts).join("\r\n"), 2, perPage},
  };
  // The null text still gives a page, without items. Splitting at an empty separator yields single
  // characters, so the last two cases have one x per line: perPage lines fill a page without
  // starting another, and one line more starts the second.
  for (const Case& c : cases) {
    const auto r = print::plainTextReport("t", c.text, layout);
    EXPECT_EQ(r->pageCount(), c.pages) << c.text.left(20).toStdString();
    EXPECT_EQ(static_cast<int>(r->pages()[0].size()), c.items) << c.text.left(20).toStdString();
  }
  // Positions: line n at margin + n * line height; an empty line is skipped but counted.
  const auto r = print::plainTextReport("t", u("一\r\n\r\n三"), layout);
  ASSERT_EQ(r->pages()[0].size(), 2u);
  EXPECT_EQ(r->pages()[0][0].rect.top(), 76);
  EXPECT_EQ(r->pages()[0][1].rect.top(), 76 + 2 * lineHeight);
  EXPECT_EQ(r->pages()[0][1].text, u("三"));
  // A line wider than the page wraps, and no character is lost.
  const QString longLine = QString(300, QChar(0x6D4B));
  const auto wrapped = print::plainTextReport("t", longLine, layout);
  QString joined;
  // Only the first page is joined, so the comparison below also needs all 300 characters to fit on
  // it.
  for (const print::Item& i : wrapped->pages()[0]) {
    // The margins leave 794 - 152 = 642 pixels; the extra half pixel allows for rounding in the
    // text layout.
    EXPECT_LE(fm.horizontalAdvance(i.text), 794 - 2 * 76 + 0.5);
    joined += i.text;
  }
  // The joined text would also match if the line had not been wrapped at all, so more than one
  // item is required.
  EXPECT_GT(wrapped->pages()[0].size(), 1u);
  EXPECT_EQ(joined, longLine);
}
