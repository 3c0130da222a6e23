/*
 * Exports synthetic content into a temporary folder and checks the workbook from two sides: the
 * texts through office::WorkbookReader, and merges, styles, page setup and drawing through
 * officetest::XlsxFile, which gives access to the package's XML parts. The fixture prepares the
 * language switch, the program path, a small picture and an empty Report folder that the tests
 * share. The later tests vary one input at a time: a narrower grid, the English language, a cancel
 * or a failing write, and the screen's shape.
 */
#include "export/excel_report.h"
#include "export_test_support.h"
#include "xlsx_parts.h"

#include "office/workbook_reader.h"
#include "platform/atomic_file.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "testing/temp_folder.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace brevik {
namespace {

using testing::RecordingBusy;
using testing::SyntheticContent;

class ExcelReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language switch is not part of the fixture and outlives a test, so it is set here and
    // again in TearDown. Otherwise the English cases would leak into the next test.
    gbChinese = true;
    AppPath = folder.path() + "/";
    png = officetest::pngBytes(64, 48);
    // The folder has to exist before an export: a target in a missing folder fails, as the "gone"
    // case below expects.
    QDir().mkpath(folder.file("Report"));
    target = folder.file("Report/a.xlsx");
  }
  void TearDown() override { gbChinese = true; }
  // The top of the picture in points: the heights of the rows above its
  // anchor row, plus the offset into that row.
  static double pictureTop(officetest::XlsxFile& x, pugi::xml_document& drawing) {
    pugi::xml_node ws = x.sheet(1).child("worksheet");
    // Rows without a height of their own count with the sheet's default, or 15 points when the
    // sheet declares none.
    const double defaultHeight = ws.child("sheetFormatPr").attribute("defaultRowHeight").as_double(15);
    pugi::xml_node from = drawing.select_node("//xdr:from").node();
    // The anchor row counts from 0, so its value is also the number of whole rows above the
    // picture. An anchor row of 3 makes the loop add the sheet's rows 1, 2 and 3.
    const int row = from.child("xdr:row").text().as_int();
    // Drawing offsets are in EMU, 12700 to the point.
    double top = from.child("xdr:rowOff").text().as_double() / 12700;
    for (int r = 1; r <= row; ++r) {
      pugi::xml_node rn =
          ws.child("sheetData").find_child_by_attribute("row", "r", std::to_string(r).c_str());
      top += rn && rn.attribute("ht") ? rn.attribute("ht").as_double() : defaultHeight;
    }
    return top;
  }
  TempProgramFolder folder;
  QByteArray png;
  QString target;
};

TEST_F(ExcelReportTest, SheetIsLaidOutAsTheReport) {
  const TReportContent content = SyntheticContent(8);
  RecordingBusy busy;
  const TExportOutcome out = ExportExcelReport(content, png, QSize(1024, 768), target, &busy);
  ASSERT_TRUE(out.done()) << out.error.toStdString();
  EXPECT_EQ(busy.tips, QStringList({"正在进行Excel报表转换，请稍候..."}));
  EXPECT_EQ(busy.countRange, std::make_pair(1, 2));
  EXPECT_EQ(busy.processRange, std::make_pair(1, 3));
  // The recorder keeps the calls in order, so this fixes both the number and the sequence of the
  // steps. The cancel test below relies on there being three.
  EXPECT_EQ(busy.steps, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 4}}));

  // The texts, read back with the layer's reader.
  office::WorkbookReader book;
  office::Error err;
  ASSERT_TRUE(book.open(target, &err)) << err.text.toStdString();
  EXPECT_EQ(book.text(1, 1), "断路器动特性试验报告");
  const char* left[5] = {"型号规格", "制造单位", "出厂编号", "出厂日期", "实验地点"};
  const char* right[5] = {"实验单位", "实验人员", "实验仪器", "试验日期", "备    注"};
  // The ten titles fill two columns of rows 3 to 7: indexes 0 to 4 go to column B, 5 to 9 to
  // column F. With i = 4, row 7 holds titles[4] and titles[9].
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(book.text(3 + i, 1), QString::fromUtf8(left[i]));
    EXPECT_EQ(book.text(3 + i, 2), content.titles[i]);
    EXPECT_EQ(book.text(3 + i, 5), QString::fromUtf8(right[i]));
    EXPECT_EQ(book.text(3 + i, 6), content.titles[5 + i]);
  }
  // Grid row 0 lands on sheet row 8, so the 13 rows end at row 20 and the note follows in row 21.
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(book.text(r + 8, c + 1), content.grid[r][c]) << r << "," << c;
  EXPECT_EQ(book.text(21, 1), "注：时间(ms),速度(m/s),行程(mm)。");

  // The layout, read with libzip + pugixml.
  officetest::XlsxFile x;
  ASSERT_TRUE(x.load(target));
  EXPECT_EQ(x.merges(1), QStringList({"A1:H2", "B3:D3", "B4:D4", "B5:D5", "B6:D6", "B7:D7", "F3:H3", "F4:H4",
                                      "F5:H5", "F6:H6", "F7:H7", "A21:H21"}));
  officetest::CellLook title = x.cell(1, "A1");
  EXPECT_EQ(title.font, "隶书");
  EXPECT_EQ(title.size, 24);
  EXPECT_EQ(title.align, "center");
  for (const char* ref : {"A3", "H3", "C10", "A20", "H20", "D15"}) {
    officetest::CellLook c = x.cell(1, ref);
    // The four edge names are joined, so one missing or thicker edge changes the string.
    EXPECT_EQ(c.left + c.right + c.top + c.bottom, "thinthinthinthin") << ref;
    EXPECT_EQ(c.align, "center") << ref;
  }
  EXPECT_EQ(x.cell(1, "A21").top, "") << "no edges outside A3:H20";
  EXPECT_EQ(x.cell(1, "A21").align, "center");
  // F7 holds the remark, which starts with "=" in the synthetic content. Type "s" means it was
  // stored as a shared string.
  EXPECT_EQ(x.cell(1, "F7").type, "s");
  EXPECT_FALSE(x.cell(1, "F7").formula) << "an operator text is never a formula";
  pugi::xml_node ws = x.sheet(1).child("worksheet");
  // 9.5 characters as a file stores a width: 7-pixel digits plus 5 pixels of padding.
  pugi::xml_node col = ws.child("cols").child("col");
  EXPECT_EQ(col.attribute("min").as_int(), 1);
  // A single col element spans A to XFD, so the width holds for the whole sheet and not only for
  // the report's eight columns.
  EXPECT_EQ(col.attribute("max").as_int(), 16384);
  // Worked out: 9.5 * 7 = 66.5 rounds to 67, plus 5 is 72, and 72 / 7 is about 10.29.
  EXPECT_NEAR(col.attribute("width").as_double(), (std::round(9.5 * 7) + 5) / 7, 0.01);
  // It prints as the printed report: A4 portrait, one page, 10 mm margins.
  EXPECT_STREQ(ws.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").value(), "1");
  pugi::xml_node page = ws.child("pageSetup");
  EXPECT_STREQ(page.attribute("paperSize").value(), "9");
  EXPECT_STREQ(page.attribute("orientation").value(), "portrait");
  EXPECT_EQ(page.attribute("fitToWidth").as_int(1), 1) << "1 when not written";
  EXPECT_EQ(page.attribute("fitToHeight").as_int(1), 1);
  // The file stores margins in inches: 10 / 25.4 is about 0.394.
  for (const char* side : {"left", "right", "top", "bottom"})
    EXPECT_NEAR(ws.child("pageMargins").attribute(side).as_double(), 10 / 25.4, 0.001) << side;

  // The picture: at (0, 340) points, 600 x 450 on a 1024 x 768 screen.
  EXPECT_EQ(x.entries.value("xl/media/image1.png"), png);
  pugi::xml_document drawing;
  ASSERT_TRUE(officetest::parse(x.entries.value("xl/drawings/drawing1.xml"), &drawing));
  pugi::xml_node ext = drawing.select_node("//a:ext").node();
  // The width is fixed at 600 points and the height follows the screen: 600 * 768 / 1024 = 450.
  // The tolerance is two pixels of 9525 EMU each.
  EXPECT_NEAR(ext.attribute("cx").as_double(), 600 * 12700, 2 * 9525);
  EXPECT_NEAR(ext.attribute("cy").as_double(), 450 * 12700, 2 * 9525);
  pugi::xml_node from = drawing.select_node("//xdr:from").node();
  EXPECT_STREQ(from.child("xdr:col").text().get(), "0");
  EXPECT_NEAR(from.child("xdr:colOff").text().as_double(), 0, 9525);
  EXPECT_NEAR(pictureTop(x, drawing), 340, 1);
}

TEST_F(ExcelReportTest, ThreePhaseSummaryFillsColumnsAToDAndTheBordersStay) {
  const TReportContent content = SyntheticContent(4);
  ASSERT_TRUE(ExportExcelReport(content, png, QSize(1280, 1024), target, nullptr).done());
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(target));
  for (int r = 0; r < 13; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(book.text(r + 8, c + 1), content.grid[r][c]);
    // Here c is already the sheet column, 5 to 8 for E to H, while the loop above counts grid
    // columns from 0.
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(book.text(r + 8, c), "") << r << "," << c;
  }
  officetest::XlsxFile x;
  ASSERT_TRUE(x.load(target));
  // H20 and E12 have no text with four grid columns, yet the frame around A3:H20 must not shrink
  // with the grid.
  EXPECT_EQ(x.cell(1, "H20").right, "thin");
  EXPECT_EQ(x.cell(1, "E12").left, "thin");
  pugi::xml_document drawing;
  ASSERT_TRUE(officetest::parse(x.entries.value("xl/drawings/drawing1.xml"), &drawing));
  // The height for this screen is 600 * 1024 / 1280 = 480 points.
  EXPECT_NEAR(drawing.select_node("//a:ext").node().attribute("cy").as_double(), 480 * 12700, 2 * 9525);
}

TEST_F(ExcelReportTest, EnglishCaptionsStandBesideTheirFields) {
  gbChinese = false;
  const TReportContent content = SyntheticContent(6);
  ASSERT_TRUE(ExportExcelReport(content, png, QSize(1024, 768), target, nullptr).done());
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(target));
  EXPECT_EQ(book.text(1, 1), "Vorizur Eruvude Doveraro report");
  const QStringList left{"Breaker type", "Manufacturer", "Serial number", "Factory date", "Test place"};
  const QStringList right{"Test unit", "Tester", "Instrument", "Date of test", "Remark"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(book.text(3 + i, 1), left[i]);
    EXPECT_EQ(book.text(3 + i, 5), right[i]);
    EXPECT_EQ(book.text(3 + i, 6), content.titles[5 + i]);
  }
  EXPECT_EQ(book.text(21, 1), "Note:Time(ms),Velocity(m/s),Stroke(mm).");
  officetest::XlsxFile x;
  ASSERT_TRUE(x.load(target));
  EXPECT_NE(x.cell(1, "A1").font, "隶书") << "the English title keeps the sheet's font";
  EXPECT_EQ(x.cell(1, "A1").size, 24);
}

TEST_F(ExcelReportTest, CancelAtEachStepAndFailedWritesLeaveNoTarget) {
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    RecordingBusy busy(step);
    EXPECT_TRUE(ExportExcelReport(SyntheticContent(), png, QSize(1024, 768), target, &busy).cancelled());
    // The recorder cancels at call number `step`; an equal count shows that the export made no
    // further step after it.
    EXPECT_EQ(int(busy.steps.size()), step);
    // The whole folder is listed, so a partly written file under another name would show as well.
    EXPECT_EQ(QDir(folder.file("Report")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }
  for (bool chinese : {true, false}) {
    gbChinese = chinese;
    const QString gone = folder.file("gone/a.xlsx");
    TExportOutcome out = ExportExcelReport(SyntheticContent(), png, QSize(1024, 768), gone, nullptr);
    ASSERT_TRUE(out.failed());
    EXPECT_EQ(out.message, chinese ? "转换成Excel格式失败！" : "Failed to export to Excel!");
    EXPECT_FALSE(QFileInfo::exists(gone));
    // A full disk keeps an older workbook of that name.
    ASSERT_TRUE(platform::writeFileAtomically(target, "older"));
    // Room 0 makes the write fail. The setting goes back to -1 before the result is checked, so
    // that later writes are not affected.
    platform::testing::setWriteRoomForTesting(0);
    out = ExportExcelReport(SyntheticContent(), png, QSize(1024, 768), target, nullptr);
    platform::testing::setWriteRoomForTesting(-1);
    EXPECT_TRUE(out.failed());
    QByteArray old;
    ASSERT_TRUE(platform::readWholeFile(target, &old));
    EXPECT_EQ(old, "older");
    QFile::remove(target);
  }
}

TEST_F(ExcelReportTest, TheWorkbookOpensInLibreOfficeWithItsTextsOnOnePage) {
  // The report prints on one page whatever the screen's shape makes of the
  // picture's height (450 and 480 points here).
  for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024)}) {
    SCOPED_TRACE(screen.height());
    ASSERT_TRUE(
        ExportExcelReport(SyntheticContent(), officetest::pngBytes(1024, 300), screen, target, nullptr)
            .done());
    QString why;
    int pages = 0;
    const QString text = testing::ConvertedText(target, &why, &pages);
    // Only a missing tool skips the test; an empty text for another reason fails it with the
    // cause.
    if (text.isEmpty() && why.contains("not installed")) GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(text.isEmpty()) << why.toStdString();
    // The samples include the remark with "=", "&" and "<", which must survive the XML escaping,
    // and r12c7, the last cell of the grid.
    for (const char* s :
         {"断路器动特性试验报告", "ZN63A-12", "型号规格", "=备注 & <ok>", "r12c7", "注：时间(ms)"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_EQ(pages, 1);
  }
}

}  // namespace
}  // namespace brevik
