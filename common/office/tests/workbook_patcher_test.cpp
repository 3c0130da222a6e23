/*
 * Builds small workbooks, changes them through WorkbookPatcher and checks the results from two
 * sides: as cell texts through WorkbookReader, and as raw package parts through zipEntries and
 * XlsxFile. existingTarget writes its input with Workbook, while formulaPackage puts the XML
 * together by hand for structures such as shared formulas and a calculation chain. The first three
 * tests open, change, save and then read the file again, so they judge what reached the disk. The
 * last test judges refusals by return value and error kind, without saving.
 */
#include "office/workbook_patcher.h"
#include "office/workbook.h"
#include "office/workbook_reader.h"
#include "xlsx_parts.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace office;
using namespace officetest;

namespace {

// A workbook as a first maintenance-system export leaves it.
QString existingTarget(const QTemporaryDir& dir, const QByteArray& png) {
  Workbook book;
  // The fill, the list validation and the picture give the package styles, a drawing and a media
  // part. The patcher has to carry these over byte for byte when it changes only the second sheet.
  Sheet& front = book.addSheet("首页");
  front.setText(1, 1, "试验报告编号");
  front.setFill(CellRange::cell(1, 1), excelColor(15780518));
  front.addListValidation(3, 2, "预试,大修");
  front.insertPicture(png, 0, 0, 60, 45);
  Sheet& item = book.addSheet("Sheet2");
  item.setBorders(parseRange("A1:T12"), Line::Thin);
  // Column 2 holds old texts for three purposes: rows 1 and 2 are overwritten, row 3 disappears
  // under a new merge, and row 10 must come through unchanged.
  for (int r = 1; r <= 10; ++r) item.setText(r, 2, QString("old %1").arg(r));
  item.setText(5, 3, "old C5");
  // C5:D6 is there to collide with the later merge D6:E6, and J2:K2 to survive it.
  item.merge(parseRange("C5:D6"));
  item.merge(parseRange("J2:K2"));
  QString path = dir.filePath("target.xlsx");
  EXPECT_TRUE(book.save(path));
  return path;
}

TEST(WorkbookPatcher, WritesTheItemSheetAndKeepsEverythingElse) {
  QTemporaryDir dir;
  QByteArray png = pngBytes(8, 6);
  QString path = existingTarget(dir, png);
  // Read before the patcher runs, because the test saves over the same path and the old parts
  // would be gone afterwards.
  auto before = zipEntries(path);

  WorkbookPatcher book;
  Error err;
  ASSERT_TRUE(book.open(path, &err)) << err.text.toStdString();
  ASSERT_EQ(book.sheetCount(), 2);
  // Sheet numbers count from 1 and names match in any case, which leaves 0 free to mean that no
  // sheet has the name.
  EXPECT_EQ(book.findSheet("sheet2"), 2);
  EXPECT_EQ(book.findSheet("none"), 0);
  ASSERT_TRUE(book.setText(2, 1, 2, "代码:jy_ZkDlq5", &err)) << err.text.toStdString();
  ASSERT_TRUE(book.setText(2, 1, 3, "试验项名称:断路器的速度特性（真空断路器）", &err));
  ASSERT_TRUE(book.setText(2, 2, 2, "相别,xb10,String", &err));
  // The leading = must not turn the text into a formula, and <, & and > must survive the trip
  // through XML.
  ASSERT_TRUE(book.setText(2, 4, 20, "=1+1 <&>", &err));  // a new cell at the end of a row
  ASSERT_TRUE(book.setText(2, 15, 1, "new row", &err));   // a new row
  // B2 keeps its text as the top left cell, while "old 3" in B3 is covered and must read back as
  // empty.
  ASSERT_TRUE(book.merge(2, parseRange("B2:B3"), &err));
  // The new range shares only D6 with C5:D6, and one common cell is enough to remove the older
  // merge.
  ASSERT_TRUE(book.merge(2, parseRange("d6:e6"), &err));  // replaces C5:D6
  ASSERT_TRUE(book.renameSheet(2, "472,断路器的速度特性（真空断路器）", &err)) << err.text.toStdString();
  ASSERT_TRUE(book.save(path, &err)) << err.text.toStdString();

  WorkbookReader r;
  ASSERT_TRUE(r.open(path, &err)) << err.text.toStdString();
  EXPECT_EQ(r.sheetName(2), "472,断路器的速度特性（真空断路器）");
  EXPECT_EQ(r.text(2, 1, 2), "代码:jy_ZkDlq5");
  EXPECT_EQ(r.text(2, 2, 2), "相别,xb10,String");
  EXPECT_EQ(r.text(2, 3, 2), "") << "hidden under the new merge";
  EXPECT_EQ(r.text(2, 4, 20), "=1+1 <&>");
  EXPECT_EQ(r.text(2, 10, 2), "old 10") << "rows beyond the new ones stay";
  EXPECT_EQ(r.text(2, 5, 3), "old C5") << "the old merge went, its text stays";
  EXPECT_EQ(r.text(2, 15, 1), "new row");
  EXPECT_EQ(r.text(1, 1, 1), "试验报告编号");

  XlsxFile x;
  ASSERT_TRUE(x.load(path));
  // J2:K2 was there before, so it comes first; the new merges follow in the order of the calls,
  // with the lower case reference written in capitals.
  EXPECT_EQ(x.merges(2), QStringList({"J2:K2", "B2:B3", "D6:E6"}));
  EXPECT_EQ(x.cell(2, "B1").left, "thin") << "the cell keeps its format";
  EXPECT_FALSE(x.cell(2, "T4").formula);
  // Comparing the bytes shows that these parts were not even reformatted. An unchanged
  // sharedStrings.xml also means that the new texts are stored in the sheet part and not in the
  // shared table.
  auto after = zipEntries(path);
  for (const char* same : {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/media/image1.png",
                           "xl/drawings/drawing1.xml", "xl/sharedStrings.xml", "[Content_Types].xml"})
    EXPECT_EQ(after.value(same), before.value(same)) << same;
  EXPECT_EQ(after.keys(), before.keys());
  // Column T comes from the borders over A1:T12, and row 15 from the row that was added.
  pugi::xml_node dim = x.sheet(2).child("worksheet").child("dimension");
  EXPECT_STREQ(dim.attribute("ref").value(), "A1:T15");
  // Rows and cells stay in order, as readers require.
  int last = 0;
  // The comparison is strict, so a row number that occurs twice fails just like one out of order.
  for (pugi::xml_node row : x.sheet(2).child("worksheet").child("sheetData").children("row")) {
    EXPECT_GT(row.attribute("r").as_int(), last);
    last = row.attribute("r").as_int();
  }
}

// Emptied cells leave the sheet (a cell with a format of its own stays, as
// the operator's format), and the dimension follows what is left, so that a
// reader trusting it sees no rows that are gone.
TEST(WorkbookPatcher, EmptiedCellsGoAndTheDimensionIsTheUsedRange) {
  QTemporaryDir dir;
  QString path = dir.filePath("shrink.xlsx");
  {
    // The source file is written once and left alone; every case below works on its own copy of
    // it.
    Workbook book;
    book.addSheet("首页");
    Sheet& s = book.addSheet("item");
    for (int r = 1; r <= 40; ++r)
      for (int c = 1; c <= 6; ++c) s.setText(r, c, QString("r%1c%2").arg(r).arg(c));
    // The border gives F30 a style of its own, the reason it outlives each way of clearing.
    s.setBorders(parseRange("F30"), Line::Thin);
    s.merge(parseRange("B2:B3"));
    s.merge(parseRange("C35:D36"));
    ASSERT_TRUE(book.save(path));
  }
  // One change together with what the saved sheet must then contain. Rows and cells are counted as
  // XML elements, since a leftover empty element would not show in the texts.
  struct Case {
    const char* what;
    std::function<bool(WorkbookPatcher&, Error*)> change;
    const char* dimension;
    int rows;            // row elements left
    QStringList merges;  // left
    int cellsOfRow30;    // cell elements left in row 30
  };
  // Emptying single cells leaves merges alone, so C35:D36 still stretches the dimension to row 36.
  // clearRange removes the merges in its range, and F30 then becomes the far corner. Five rows
  // remain in both cases: 1 to 4 with their texts, and 30 for its formatted cell.
  const Case cases[] = {
      {"rows 5 to 40 emptied cell by cell",
       [](WorkbookPatcher& b, Error* e) {
         for (int r = 5; r <= 40; ++r)
           for (int c = 1; c <= 6; ++c)
             if (!b.setText(2, r, c, "", e)) return false;
         return true;
       },
       "A1:F36",
       5,
       {"B2:B3", "C35:D36"},
       1},
      {"rows 5 to 40 cleared as a range",
       [](WorkbookPatcher& b, Error* e) { return b.clearRange(2, parseRange("A5:XFD1048576"), e); },
       "A1:F30",
       5,
       {"B2:B3"},
       1},
      {"the whole sheet cleared",
       [](WorkbookPatcher& b, Error* e) { return b.clearRange(2, parseRange("A1:XFD1048576"), e); },
       "F30",
       1,
       {},
       1},
      {"a cell written in an empty sheet",
       [](WorkbookPatcher& b, Error* e) {
         // Row 7 has to be inserted before the surviving row 30. C7 and F30 are then the only
         // cells, which gives C7:F30 and two rows.
         return b.clearRange(2, parseRange("A1:XFD1048576"), e) && b.setText(2, 7, 3, "new", e);
       },
       "C7:F30",
       2,
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString copy = dir.filePath("copy.xlsx");
    // QFile::copy refuses to overwrite, so the copy of the previous case has to go first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));
    WorkbookPatcher book;
    Error err;
    ASSERT_TRUE(book.open(copy, &err)) << err.text.toStdString();
    ASSERT_TRUE(c.change(book, &err)) << err.text.toStdString();
    ASSERT_TRUE(book.save(copy, &err)) << err.text.toStdString();
    XlsxFile x;
    ASSERT_TRUE(x.load(copy));
    pugi::xml_node ws = x.sheet(2).child("worksheet");
    EXPECT_STREQ(ws.child("dimension").attribute("ref").value(), c.dimension);
    int rows = 0;
    for (pugi::xml_node row : ws.child("sheetData").children("row")) {
      ++rows;
      EXPECT_TRUE(row.child("c")) << "an empty row " << row.attribute("r").value();
      // A cell element may stay only if it has content or a style index other than 0, the default
      // format.
      for (pugi::xml_node cell : row.children("c"))
        EXPECT_TRUE(cell.first_child() || cell.attribute("s").as_int() != 0)
            << "an empty cell without a format: " << cell.attribute("r").value();
      if (row.attribute("r").as_int() == 30) {
        EXPECT_EQ(int(std::distance(row.children("c").begin(), row.children("c").end())), c.cellsOfRow30);
      }
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(x.merges(2), c.merges);
    EXPECT_EQ(x.cell(2, "F30").right, "thin") << "the formatted cell keeps its format";
    // The schema wants at least one mergeCell inside mergeCells, so the element has to go together
    // with the last merge.
    if (c.merges.isEmpty()) {
      EXPECT_FALSE(ws.child("mergeCells")) << "no empty list of merges";
    }
    WorkbookReader r;
    ASSERT_TRUE(r.open(copy, &err)) << err.text.toStdString();
    EXPECT_EQ(r.text(2, 30, 6), "");
  }
}

// Returns the parts of a one-sheet package by name, with the given rows placed unchanged inside
// sheetData. It has neither a shared strings part nor a styles part, so the rows must carry their
// texts inline.
QMap<QString, QByteArray> formulaPackage(const QByteArray& sheetData) {
  QMap<QString, QByteArray> e;
  e["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/calcChain.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/></Types>";
  e["_rels/.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  // The defined name refers to the sheet by its name, so a rename has to rewrite this reference
  // too.
  e["xl/workbook.xml"] =
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames>"
      "<definedName name=\"Print_Area\" "
      "localSheetId=\"0\">Data!$A$1:$C$3</definedName></definedNames></workbook>";
  e["xl/_rels/workbook.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId2\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\" "
      "Target=\"calcChain.xml\"/></Relationships>";
  // The chain lists B1 as a formula cell. The package mentions this part in the content types and
  // in the workbook relationships as well, and all three places must change together when it is
  // dropped.
  e["xl/calcChain.xml"] =
      "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"B1\" "
      "i=\"1\"/></calcChain>";
  // pageMargins follows sheetData so that a newly created mergeCells has an element it must be
  // placed in front of.
  e["xl/worksheets/sheet1.xml"] =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
      sheetData +
      "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
      "footer=\"0.3\"/></worksheet>";
  return e;
}

TEST(WorkbookPatcher, AnOverwrittenFormulaTakesTheCalculationChainAlong) {
  QTemporaryDir dir;
  QString path = dir.filePath("f.xlsx");
  // Rows and cells without references, as some writers leave them.
  ASSERT_TRUE(writeZip(path, formulaPackage("<row><c><v>1</v></c><c><f>A1*2</f><v>2</v></c></row><row><c "
                                            "t=\"inlineStr\"><is><t>x</t></is></c></row>")));
  WorkbookPatcher book;
  Error err;
  ASSERT_TRUE(book.open(path, &err)) << err.text.toStdString();
  // Without references a cell's position follows from its order: the second cell of the first row
  // is B1, the one with the formula.
  ASSERT_TRUE(book.setText(1, 1, 2, "text", &err));
  // The second row has only A2, so C2 is added with a gap at B2.
  ASSERT_TRUE(book.setText(1, 2, 3, "c2", &err));
  ASSERT_TRUE(book.merge(1, parseRange("A5:B5"), &err));
  ASSERT_TRUE(book.renameSheet(1, "数据", &err));
  ASSERT_TRUE(book.save(path, &err)) << err.text.toStdString();

  auto e = zipEntries(path);
  EXPECT_FALSE(e.contains("xl/calcChain.xml"));
  EXPECT_FALSE(e.value("xl/_rels/workbook.xml.rels").contains("calcChain"));
  EXPECT_FALSE(e.value("[Content_Types].xml").contains("calcChain"));
  // The new name has characters outside ASCII, so the reference is expected in quotes.
  EXPECT_TRUE(e.value("xl/workbook.xml").contains("'数据'!$A$1:$C$3"));
  pugi::xml_document sheet;
  ASSERT_TRUE(parse(e.value("xl/worksheets/sheet1.xml"), &sheet));
  pugi::xml_node ws = sheet.child("worksheet");
  // The children of worksheet have a fixed order in the schema, and a reader may reject the sheet
  // if mergeCells comes too late.
  EXPECT_STREQ(ws.child("mergeCells").next_sibling().name(), "pageMargins")
      << "mergeCells before pageMargins";
  EXPECT_FALSE(ws.select_node("//f"));
  WorkbookReader r;
  ASSERT_TRUE(r.open(path, &err)) << err.text.toStdString();
  EXPECT_EQ(r.text(1, 1), "1");
  EXPECT_EQ(r.text(1, 2), "text");
  EXPECT_EQ(r.text(2, 1), "x");
  EXPECT_EQ(r.text(2, 3), "c2");
}

TEST(WorkbookPatcher, RefusesWhatItCannotChangeSafely) {
  QTemporaryDir dir;
  Error err;
  WorkbookPatcher book;
  QString shared = dir.filePath("shared.xlsx");
  ASSERT_TRUE(writeZip(
      shared, formulaPackage(
                  "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1</f><v>0</v></c></row>"
                  "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>")));
  ASSERT_TRUE(book.open(shared, &err));
  // A1 holds the text of the shared formula and A2 only points to it by si. Overwriting A1 would
  // leave A2 without a formula, so the call is refused.
  EXPECT_FALSE(book.setText(1, 1, 1, "x", &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);
  EXPECT_TRUE(book.setText(1, 2, 1, "x", &err)) << "a cell that only uses the shared formula can go";

  EXPECT_FALSE(book.setText(3, 1, 1, "x", &err));
  EXPECT_EQ(err.kind, Error::Kind::NotFound);
  // A colon is not allowed in a sheet name.
  EXPECT_FALSE(book.renameSheet(1, "a:b", &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);

  // SUITE_TEST_DATA must name the folder that contains tests/data.
  QString xls = QString(qgetenv("SUITE_TEST_DATA")) + "/tests/data/records.xls";
  EXPECT_FALSE(book.open(xls, &err));
  EXPECT_EQ(err.kind, Error::Kind::Format);
  // A failed open also drops the workbook opened before it, so no sheet of shared.xlsx remains
  // reachable.
  EXPECT_EQ(book.sheetCount(), 0);

  QByteArray png = pngBytes(4, 4);
  QString path = existingTarget(dir, png);
  ASSERT_TRUE(book.open(path, &err));
  EXPECT_FALSE(book.renameSheet(2, "首页", &err)) << "the other sheet's name";
  EXPECT_EQ(err.kind, Error::Kind::Format);
  // The check for duplicates has to leave out the sheet being renamed, or a change of case alone
  // would be refused.
  EXPECT_TRUE(book.renameSheet(2, "sheet2", &err)) << "its own name in other case";
}

}  // namespace
