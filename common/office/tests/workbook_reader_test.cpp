/*
 * Tests reading of workbooks in both the zipped XML form and the old binary form. The input is the
 * layer's own writer output, hand-made packages with XML that the writer would not produce, and a
 * stored .xls file. Each test opens a file or a byte array and then asks for texts, sheet names
 * and the used area, all counted from 1. Refused input is told apart by the error kind: Read,
 * Format or TooLarge. Numbers come back as text, and the last test fixes the form of that text.
 */
#include "office/workbook_reader.h"
#include "office/workbook.h"
#include "office_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace office;
using namespace officetest;

namespace {

// Builds a package with two sheets whose first one holds the given row XML. The parts are called
// a.xml and b.xml, and the targets include an absolute path and one with "..", so a reader must
// resolve the relationships instead of guessing sheet1.xml. workbookExtra goes in front of the
// sheets element, where bookViews belongs.
QMap<QString, QByteArray> xlsxPackage(const QByteArray& sheet1, const QByteArray& sharedStrings = {},
                                      const QByteArray& workbookExtra = {}) {
  QMap<QString, QByteArray> e;
  e["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
  e["_rels/.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"/xl/workbook.xml\"/></Relationships>";
  e["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      workbookExtra +
      "<sheets><sheet name=\"one\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"二\" sheetId=\"2\" "
      "r:id=\"rId2\"/></sheets>"
      "</workbook>";
  e["xl/_rels/workbook.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/../worksheets/a.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/b.xml\"/>"
      "<Relationship Id=\"rId3\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/></Relationships>";
  e["xl/worksheets/a.xml"] =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + sheet1 +
      "</sheetData></worksheet>";
  e["xl/worksheets/b.xml"] =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>second</t></is></c></row></sheetData></worksheet>";
  // The default argument is a null array and leaves the part out, whereas an empty but non-null
  // one would write an empty table. The relationship to the part is there in both cases.
  if (!sharedStrings.isNull())
    e["xl/sharedStrings.xml"] = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                                sharedStrings + "</sst>";
  return e;
}

TEST(WorkbookReader, ReadsWhatTheWriterWrote) {
  QTemporaryDir dir;
  QString path = dir.filePath("records.xlsx");
  Workbook book;
  Sheet& s = book.addSheet("测试记录");
  s.setText(1, 1, "序号");
  // Written with setText, this stays a text and must not come back as a formula or its result.
  s.setText(1, 2, "=A1");
  s.setText(2, 1, "a<b&c");
  s.setNumber(2, 2, "12.50");
  s.setNumber(3, 2, "-0.001");
  // Three blanks count as a value: they have to survive the XML unchanged, and they make row 4 and
  // column 3 the end of the used area.
  s.setText(4, 3, "   ");
  s.setBorders(parseRange("A1:F30"), Line::Thin);  // formatting alone is no value
  book.addSheet("second").setText(2, 2, "x");
  book.setActiveSheet(2);
  Error err;
  ASSERT_TRUE(book.save(path, &err)) << err.text.toStdString();

  WorkbookReader r;
  ASSERT_TRUE(r.open(path, &err)) << err.text.toStdString();
  EXPECT_FALSE(r.isLegacyBinary());
  ASSERT_EQ(r.sheetCount(), 2);
  EXPECT_EQ(r.sheetName(1), "测试记录");
  EXPECT_EQ(r.activeSheet(), 2);
  // Without a sheet number text() reads the active sheet, which is the second one here.
  EXPECT_EQ(r.text(2, 2), "x");
  EXPECT_EQ(r.text(1, 1, 1), "序号");
  EXPECT_EQ(r.text(1, 1, 2), "=A1");
  EXPECT_EQ(r.text(1, 2, 1), "a<b&c");
  // The trailing zero of 12.50 belongs to the number format, not to the value, so the reader gives
  // the plain number.
  EXPECT_EQ(r.text(1, 2, 2), "12.5");
  EXPECT_EQ(r.text(1, 3, 2), "-0.001");
  EXPECT_EQ(r.text(1, 4, 3), "   ");
  EXPECT_EQ(r.text(1, 9, 9), "");
  // The borders reach row 30 and column F, but only cells with a value count, so the result is 4
  // rows and not 30.
  EXPECT_EQ(r.usedRowCount(1), 4);
  EXPECT_EQ(r.lastColumn(1), 3);
  EXPECT_EQ(r.usedRowCount(2), 1);  // one row, row 2
}

TEST(WorkbookReader, StringKindsBooleansAndPositionalCells) {
  QTemporaryDir dir;
  QString path = dir.filePath("kinds.xlsx");
  // Some cells have no reference and take their place from what comes before them. The boolean
  // after B3 is C3, D3 stays empty because the next cell names E3, and the row without a number
  // after row 3 becomes row 4 with its cell in A4.
  auto e = xlsxPackage(
      "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" t=\"s\"><v>1</v></c><c t=\"b\"><v>1</v></c>"
      "<c r=\"E3\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c><c "
      "r=\"F3\"><v>3.0E-2</v></c>"
      "<c r=\"G3\" t=\"s\"><v>99</v></c><c r=\"H3\" t=\"str\"><f>A1</f><v>cached</v></c></row>"
      "<row><c><v>7</v></c></row>"
      "<row r=\"9\"><c r=\"B9\" t=\"b\"><v>0</v></c></row>",
      "<si><t xml:space=\"preserve\"> plain </t></si><si><r><t>ri</t></r><r><rPr/><t>ch</t></r>"
      "<rPh><t>PHONETIC</t></rPh></si>",
      "<bookViews><workbookView activeTab=\"0\"/></bookViews>");
  ASSERT_TRUE(writeZip(path, e));
  WorkbookReader r;
  Error err;
  ASSERT_TRUE(r.open(path, &err)) << err.text.toStdString();
  // activeTab counts from 0 and activeSheet() from 1, so tab 0 is sheet 1.
  EXPECT_EQ(r.activeSheet(), 1);
  EXPECT_EQ(r.text(3, 1), " plain ");
  // The runs "ri" and "ch" are joined. The phonetic hint also sits in a t element but is no part
  // of the text, so it must be skipped.
  EXPECT_EQ(r.text(3, 2), "rich");
  EXPECT_EQ(r.text(3, 3), "TRUE");
  EXPECT_EQ(r.text(3, 5), "inline");
  // The stored 3.0E-2 is parsed and written anew, so the spelling in the file does not show
  // through.
  EXPECT_EQ(r.text(3, 6), "0.03");
  EXPECT_EQ(r.text(3, 7), "");  // no such shared string
  // The formula is not worked out; the result stored beside it is returned.
  EXPECT_EQ(r.text(3, 8), "cached");
  EXPECT_EQ(r.text(4, 1), "7");
  EXPECT_EQ(r.text(9, 2), "FALSE");
  // The count runs from the first used row to the last, 9 - 3 + 1 = 7, although rows 5 to 8 are
  // absent from the XML.
  EXPECT_EQ(r.usedRowCount(), 7);  // rows 3 to 9
  EXPECT_EQ(r.text(2, 2, 2), "second");
  EXPECT_EQ(r.sheetName(2), "二");
}

TEST(WorkbookReader, OldBinaryWorkbooksAreReadByTheirContent) {
  // records.xls: an Excel 97 file made from a workbook of this layer.
  QTemporaryDir dir;
  QString fixture = QString(qgetenv("SUITE_TEST_DATA")) + "/tests/data/records.xls";
  QString renamed = dir.filePath("records.xlsx");  // the name does not matter
  ASSERT_TRUE(QFile::copy(fixture, renamed));
  // Both paths hold the same bytes, so the second round succeeds only if the format is recognised
  // from the content and not from the ending .xlsx.
  for (const QString& path : {fixture, renamed}) {
    WorkbookReader r;
    Error err;
    ASSERT_TRUE(r.open(path, &err)) << err.text.toStdString();
    EXPECT_TRUE(r.isLegacyBinary());
    ASSERT_EQ(r.sheetCount(), 2);
    EXPECT_EQ(r.sheetName(1), "测试记录");
    EXPECT_EQ(r.text(1, 1), "序号");
    EXPECT_EQ(r.text(2, 2), "10/0.4");
    EXPECT_EQ(r.text(2, 3), "Yyn0");
    EXPECT_EQ(r.text(2, 4), "25.012");
    EXPECT_EQ(r.text(3, 2), "=A1");
    EXPECT_EQ(r.text(3, 4), "-0.5");
    EXPECT_EQ(r.usedRowCount(), 3);
    EXPECT_EQ(r.text(2, 5, 3), "below");
  }
  QFile f(fixture);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  WorkbookReader fromBytes;
  Error err;
  // The same content has to work from memory, without a file to open.
  ASSERT_TRUE(fromBytes.openBytes(f.readAll(), "records.xls", &err)) << err.text.toStdString();
  EXPECT_EQ(fromBytes.text(2, 3), "Yyn0");
}

TEST(WorkbookReader, RefusesWhatIsNoWorkbookAndWhatIsTooLarge) {
  QTemporaryDir dir;
  Error err;
  WorkbookReader r;
  EXPECT_FALSE(r.openBytes("序号=1\r\n[测试参数]\r\n", "a.xls", &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);
  // The length is given explicitly: eight escaped bytes and the seven letters of "garbage" make
  // 15. The last escape ends before the g because that is no hex digit.
  EXPECT_FALSE(r.openBytes(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1garbage", 15), "b.xls", &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);
  // A file that is not there is a Read error, unlike the Format errors for content that was read
  // but is no workbook.
  EXPECT_FALSE(r.open(dir.filePath("none.xlsx"), &err));
  EXPECT_EQ(err.kind, Error::Kind::Read);
  QString docx = dir.filePath("doc.xlsx");
  // A proper zip package is not enough, since this one holds a Word document under an .xlsx name.
  ASSERT_TRUE(writeZip(docx, wordPackage("<w:p/>")));
  EXPECT_FALSE(r.open(docx, &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);

  // A row number past the limit, and too many rows.
  QString far = dir.filePath("far.xlsx");
  ASSERT_TRUE(writeZip(far, xlsxPackage("<row r=\"100001\"><c r=\"A100001\"><v>1</v></c></row>")));
  EXPECT_FALSE(r.open(far, &err));
  EXPECT_EQ(err.kind, Error::Kind::TooLarge);
  QByteArray many;
  // None of these rows has a number or a cell. They count on from row 1, so the last would be row
  // kMaxReadRows + 2, and the limit must hold for empty rows too.
  for (int i = 0; i < kMaxReadRows + 1; ++i) many += "<row/>";
  QString manyPath = dir.filePath("many.xlsx");
  ASSERT_TRUE(writeZip(manyPath, xlsxPackage("<row r=\"1\"/>" + many)));
  EXPECT_FALSE(r.open(manyPath, &err));
  EXPECT_EQ(err.kind, Error::Kind::TooLarge);
  EXPECT_EQ(r.sheetCount(), 0) << "nothing half-read stays";

  // Entities are not expanded.
  auto e = xlsxPackage("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&x;</t></is></c></row>");
  e["xl/worksheets/a.xml"].prepend("<!DOCTYPE worksheet [<!ENTITY x \"expanded\">]>");
  QString dtd = dir.filePath("dtd.xlsx");
  ASSERT_TRUE(writeZip(dtd, e));
  // Refusing the file and reading it without the entity's text are both accepted, so only an
  // expanded entity fails the test.
  if (r.open(dtd, &err)) {
    EXPECT_FALSE(r.text(1, 1).contains("expanded"));
  }
}

TEST(WorkbookReader, NumbersInTheirShortestExactForm) {
  struct Case {
    double v;
    const char* text;
  };
  // 0.1 + 0.2 is a different double from 0.3, so it needs all 17 digits to read back as the same
  // value. The large integer stays free of an exponent, while 1e-7 gets one with two digits.
  for (Case c : {Case{3, "3"}, Case{12.5, "12.5"}, Case{0.1 + 0.2, "0.30000000000000004"},
                 Case{-0.001, "-0.001"}, Case{1e-7, "1e-07"}, Case{123456789012, "123456789012"}})
    EXPECT_EQ(numberText(c.v), QString(c.text)) << c.v;
}

}  // namespace
