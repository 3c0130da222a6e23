/*
 * Tests the workbook writer by building books in memory, saving them and examining the XML parts
 * of the result through XlsxFile, without the layer's own reader. Sheets collect texts, numbers,
 * formats, merges, validations and pictures, and the larger test compares these with what the
 * styles, sheet and drawing parts hold. Other tests cover picture scaling, merge rules on a Sheet
 * that is never saved, and formats for a whole sheet. Bad sheet names show up as errors from
 * save(), not when the sheet is added.
 */
#include "office/workbook.h"
#include "xlsx_parts.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace office;
using namespace officetest;

namespace {

// A front page as the maintenance-system export builds it, and a second
// sheet like the breaker's Excel report.
Workbook frontPageBook(const QByteArray& png) {
  Workbook book;
  Sheet& s = book.addSheet();
  // Weight 4 is expected as "thick" in the file and weight 2, used on the second sheet, as "thin".
  s.setBorders(parseRange("A1:D26"), lineForWeight(4));
  s.setAllAlignment(alignmentFor(-4108));
  s.setColumnWidth(1, 54.63);
  s.setColumnWidth(2, 19);
  s.setName("首页");
  s.setText(1, 1, "试验报告编号");
  // The colour number keeps red in its lowest byte. 15780518 is hex F0CAA6, that is blue F0, green
  // CA and red A6, and it is written as ARGB FFA6CAF0. In the same way 255 further down is pure
  // red, FFFF0000.
  s.setFill(CellRange::cell(1, 1), excelColor(15780518));
  s.setFill(CellRange::cell(1, 2), excelColor(16777215));
  s.merge(parseRange("b1:d1"));
  s.setText(3, 2, "");
  s.addListValidation(3, 2, "预试,大修,小修,交接,检查");
  s.setFill(CellRange::cell(3, 4), excelColor(255));
  // Line style 0 removes an edge. This has to come after the thick borders for A1:D26, and it
  // takes away only the top and bottom of A19, so its left edge stays thick.
  s.setBorder(parseRange("A19"), Edge::Top, lineForLineStyle(0));
  s.setBorder(parseRange("A19"), Edge::Bottom, lineForLineStyle(0));

  Sheet& r = book.addSheet("report");
  r.setBorders(parseRange("A3:H20"), lineForWeight(2));
  r.setDefaultColumnWidth(9.5);
  r.setAllAlignment(alignmentFor(3));
  r.setRowFont(1, "隶书", 24);
  r.setText(1, 1, "断路器动特性试验报告");
  r.merge(parseRange("a1:h2"));
  r.setText(8, 1, "=SUM(A1:A3)");
  // U+0001 and U+000B are not allowed in XML 1.0, so the file should hold "a<b & cd" without them.
  r.setText(8, 2, QString("a<b & c") + QChar(0x01) + QChar(0x0B) + "d");
  // setNumber() takes a text and decides by its form. "12.50" becomes the number 12.5 with the
  // format 0.00, so both decimals still show, while "007" and "1e5" are stored as texts to keep
  // their spelling.
  r.setNumber(8, 3, "12.50");
  r.setNumber(8, 4, "007");
  r.setNumber(8, 5, "1e5");
  r.setNumber(8, 6, "-3");
  // Gives G8 the text format before it receives "0012", a value whose leading zeros would be lost
  // as a number.
  r.setNumberFormat(CellRange::cell(8, 7), "@");
  r.setText(8, 7, "0012");
  r.setFont(CellRange::cell(8, 8), "SimSun", 9);
  r.setText(8, 8, "宋体");
  r.setRowHeight(9, 30);
  // After the picture come left, top, width and height in points.
  r.insertPicture(png, 0, 340, 600, 450);
  return book;
}

TEST(Workbook, WritesCellsStylesMergesValidationsAndPictures) {
  QTemporaryDir dir;
  QString path = dir.filePath("report.xlsx");
  QByteArray png = pngBytes(64, 48);
  Error err;
  ASSERT_TRUE(frontPageBook(png).save(path, &err)) << err.text.toStdString();

  XlsxFile x;
  ASSERT_TRUE(x.load(path));
  EXPECT_EQ(x.sheetNames(), QStringList({"首页", "report"}));

  CellLook a1 = x.cell(1, "A1");
  EXPECT_EQ(a1.value, "试验报告编号");
  EXPECT_EQ(a1.type, "s");
  EXPECT_EQ(a1.fill, "FFA6CAF0");
  EXPECT_EQ(a1.align, "center");
  EXPECT_EQ(a1.left, "thick");
  EXPECT_EQ(a1.bottom, "thick");
  EXPECT_EQ(x.cell(1, "D26").right, "thick") << "an empty cell of the range carries its borders";
  EXPECT_EQ(x.cell(1, "D3").fill, "FFFF0000");
  CellLook a19 = x.cell(1, "A19");
  EXPECT_EQ(a19.top, "");
  EXPECT_EQ(a19.bottom, "");
  EXPECT_EQ(a19.left, "thick");
  EXPECT_EQ(x.merges(1), QStringList({"B1:D1"}));

  pugi::xml_node ws1 = x.sheet(1).child("worksheet");
  pugi::xml_node dv = ws1.child("dataValidations").child("dataValidation");
  ASSERT_TRUE(dv);
  EXPECT_STREQ(dv.attribute("type").value(), "list");
  EXPECT_STREQ(dv.attribute("sqref").value(), "B3");
  EXPECT_STREQ(dv.attribute("errorStyle").value(), "");  // "stop" is the default
  // A list written directly into a validation is one string, so the double quotes are part of the
  // formula.
  EXPECT_EQ(QString::fromUtf8(dv.child("formula1").text().get()), "\"预试,大修,小修,交接,检查\"");
  std::vector<std::pair<std::string, std::string>> cols;
  for (pugi::xml_node c : ws1.child("cols").children("col"))
    cols.emplace_back(std::string(c.attribute("min").value()) + "-" + c.attribute("max").value(),
                      c.attribute("width").value());
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[0].first, "1-1");
  EXPECT_EQ(cols[0].second.substr(0, 3), "55.");  // 54.63 characters, stored with the cell padding
  // Columns 1 and 2 have widths of their own, and a single entry covers the rest up to 16384, the
  // last column an .xlsx sheet can have.
  EXPECT_EQ(cols[2].first, "3-16384");

  EXPECT_EQ(x.cell(2, "A1").value, "断路器动特性试验报告");
  EXPECT_EQ(x.cell(2, "A1").font, "隶书");
  EXPECT_EQ(x.cell(2, "A1").size, 24);
  EXPECT_EQ(x.merges(2), QStringList({"A1:H2"}));
  CellLook f = x.cell(2, "A8");
  EXPECT_EQ(f.value, "=SUM(A1:A3)");
  EXPECT_EQ(f.type, "s");
  EXPECT_FALSE(f.formula);
  EXPECT_EQ(x.cell(2, "B8").value, "a<b & cd");
  EXPECT_EQ(x.cell(2, "C8").type, "");
  EXPECT_EQ(x.cell(2, "C8").value, "12.5");
  EXPECT_EQ(x.cell(2, "C8").numFmt, "0.00");
  EXPECT_EQ(x.cell(2, "D8").type, "s") << "a leading zero keeps it a text";
  EXPECT_EQ(x.cell(2, "E8").type, "s") << "no exponents";
  EXPECT_EQ(x.cell(2, "F8").value, "-3");
  // 49 is the built-in number for the text format "@", so a writer may store either that number or
  // a format of its own.
  EXPECT_TRUE(x.cell(2, "G8").numFmt == "49" || x.cell(2, "G8").numFmt == "@");
  EXPECT_EQ(x.cell(2, "H8").font, "SimSun");
  EXPECT_EQ(x.cell(2, "H8").size, 9);
  EXPECT_EQ(x.cell(2, "H20").bottom, "thin");
  pugi::xml_node ws2 = x.sheet(2).child("worksheet");
  pugi::xml_node row9 = ws2.child("sheetData").find_child_by_attribute("row", "r", "9");
  EXPECT_STREQ(row9.attribute("ht").value(), "30");
  EXPECT_STREQ(ws2.child("cols").child("col").attribute("max").value(), "16384");

  // The picture: media, drawing, relationships, content type, size in EMU.
  EXPECT_EQ(x.entries.value("xl/media/image1.png"), png);
  ASSERT_TRUE(x.entries.contains("xl/drawings/drawing1.xml"));
  EXPECT_TRUE(x.entries.value("xl/worksheets/_rels/sheet2.xml.rels").contains("../drawings/drawing1.xml"));
  EXPECT_TRUE(x.entries.value("xl/drawings/_rels/drawing1.xml.rels").contains("../media/image1.png"));
  EXPECT_TRUE(x.entries.value("[Content_Types].xml").contains("image/png"));
  pugi::xml_document drawing;
  ASSERT_TRUE(parse(x.entries.value("xl/drawings/drawing1.xml"), &drawing));
  pugi::xml_node ext = drawing.select_node("//a:ext").node();
  // One point is 12700 EMU, so 600 * 12700 = 7620000 and 450 * 12700 = 5715000.
  EXPECT_STREQ(ext.attribute("cx").value(), "7620000");  // 600 pt
  EXPECT_STREQ(ext.attribute("cy").value(), "5715000");  // 450 pt
}

TEST(Workbook, PictureSizeDoesNotDependOnThePicturesResolution) {
  QImage img(100, 50, QImage::Format_RGB32);
  img.fill(Qt::red);
  // At 300 dpi the 100 pixels are naturally 24 pt wide, against 75 pt at 96 dpi. A scale of 2
  // worked out for 96 dpi would give 48 pt instead of the 150 asked for.
  img.setDotsPerMeterX(11811);  // 300 dpi
  img.setDotsPerMeterY(11811);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  Workbook book;
  book.addSheet("s").insertPicture(png, 30, 15, 150, 75);
  QTemporaryDir dir;
  ASSERT_TRUE(book.save(dir.filePath("p.xlsx")));
  XlsxFile x;
  ASSERT_TRUE(x.load(dir.filePath("p.xlsx")));
  pugi::xml_document drawing;
  ASSERT_TRUE(parse(x.entries.value("xl/drawings/drawing1.xml"), &drawing));
  pugi::xml_node ext = drawing.select_node("//a:ext").node();
  // 9525 EMU is one pixel at 96 dpi, so rounding to whole pixels may cost two pixels in size and
  // one in position.
  EXPECT_NEAR(ext.attribute("cx").as_double(), 150 * 12700, 2 * 9525);
  EXPECT_NEAR(ext.attribute("cy").as_double(), 75 * 12700, 2 * 9525);
  pugi::xml_node from = drawing.select_node("//xdr:from").node();
  EXPECT_STREQ(from.child("xdr:col").text().get(), "0");
  EXPECT_NEAR(from.child("xdr:colOff").text().as_double(), 30 * 12700, 9525);
}

TEST(Workbook, MergesReplaceOverlappingOnesAndDropHiddenTexts) {
  Sheet s("x");
  s.setText(1, 1, "keep");
  s.setText(1, 2, "hidden");
  s.merge(parseRange("a1:b1"));
  // Shares B1 with the first merge and so replaces it. The text of B1 was dropped when the first
  // merge hid it and does not return, although B1 is now the top left cell.
  s.merge(parseRange("b1:c2"));
  s.merge(parseRange("e5"));  // one cell is no merge
  ASSERT_EQ(s.merges().size(), 1u);
  EXPECT_TRUE(s.merges()[0] == parseRange("B1:C2"));
  EXPECT_EQ(s.text(1, 1), "keep");
  EXPECT_EQ(s.text(1, 2), "");
}

TEST(Workbook, BadSheetNamesAndUnwritableTargetsAreClearErrors) {
  QTemporaryDir dir;
  struct Case {
    QString first, second;
  };
  // The cases are a forbidden character, 32 characters where 31 are allowed, two names that differ
  // only in case, and a name with apostrophes at its ends.
  for (const Case& c :
       {Case{"a/b", ""}, Case{QString(32, 'x'), ""}, Case{"Same", "same"}, Case{"'quoted'", ""}}) {
    Workbook book;
    book.addSheet(c.first);
    if (!c.second.isEmpty()) book.addSheet(c.second);
    Error err;
    EXPECT_FALSE(book.save(dir.filePath("bad.xlsx"), &err)) << c.first.toStdString();
    EXPECT_EQ(err.kind, Error::Kind::Format);
    // A refused save must not leave a partial file behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bad.xlsx")));
  }
  Workbook ok;
  ok.addSheet("1110,断路器机械动作特性（分合闸时间和同期性测量(SF6断");  // 31 characters
  Error err;
  EXPECT_TRUE(ok.save(dir.filePath("ok.xlsx"), &err)) << err.text.toStdString();
  // The same valid book fails with Write when the folder is missing, so the error kind tells a bad
  // name from a bad target.
  EXPECT_FALSE(ok.save(dir.filePath("missing/ok.xlsx"), &err));
  EXPECT_EQ(err.kind, Error::Kind::Write);

  // An empty workbook still opens: one empty sheet.
  Workbook empty;
  ASSERT_TRUE(empty.save(dir.filePath("empty.xlsx"), &err));
  XlsxFile x;
  ASSERT_TRUE(x.load(dir.filePath("empty.xlsx")));
  EXPECT_EQ(x.sheetNames(), QStringList({"Sheet1"}));
}

}  // namespace

namespace {

TEST(Workbook, AWholeSheetTextFormatReachesEveryColumnAndCell) {
  QTemporaryDir dir;
  Workbook book;
  Sheet& s = book.addSheet();
  // Applies to the whole sheet, not only to cells with content. It therefore has to appear on the
  // column entry as well as on A1.
  s.setAllNumberFormat("@");
  s.setAllAlignment(HAlign::Center);
  s.setDefaultColumnWidth(9.5);
  s.setText(1, 1, "0012");
  ASSERT_TRUE(book.save(dir.filePath("t.xlsx")));
  XlsxFile x;
  ASSERT_TRUE(x.load(dir.filePath("t.xlsx")));
  CellLook a1 = x.cell(1, "A1");
  EXPECT_TRUE(a1.numFmt == "49" || a1.numFmt == "@") << a1.numFmt;
  EXPECT_EQ(a1.align, "center");
  pugi::xml_node col = x.sheet(1).child("worksheet").child("cols").child("col");
  EXPECT_STREQ(col.attribute("max").value(), "16384");
  // The style on the column is what gives the format to cells that are not stored in the sheet.
  EXPECT_TRUE(col.attribute("style"));
}

}  // namespace
