/*
 * Exports maintenance-system workbooks into a temporary folder and reads them back, sheet 1 as the
 * front page and sheet 2 as the item. Input() builds a grid whose texts carry their own row
 * number, so an expected cell such as "t5" or "v4" tells which grid cell it came from. One group
 * of tests writes new workbooks and checks headings, rows and styling. Another exports a second
 * time onto the same path and compares the item sheet with that of a workbook written afresh. The
 * rest covers cancels, refused targets, and reading by openpyxl and LibreOffice.
 */
#include "export/pms_items.h"
#include "export_test_support.h"
#include "xlsx_parts.h"

#include "office/excel_codes.h"
#include "office/workbook.h"
#include "office/workbook_reader.h"
#include "platform/atomic_file.h"
#include "testing/temp_folder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace brevik {
namespace {

using testing::RecordingBusy;

// A channel grid as the main window shows it for a close or an open: names
// in column 0, times in 1 and 2, the named values in columns 4 and 5.
TPmsInput Input(int operateMode, std::initializer_list<int> channelsOn) {
  TPmsInput in;
  // Grid row r belongs to channel r, so channel 5 is B1 and channel 9 is C1.
  static const char* const names[12] = {"A1", "A2", "A3", "A4", "B1", "B2",
                                        "B3", "B4", "C1", "C2", "C3", "C4"};
  // The label of row r stands beside the text "v" + r. Expected rows below are read through this
  // table: v1 to v3 are the values of phases A, B and C, v4 the three-phase one, v6 and v8 two of
  // the strokes, v12 the maximum speed.
  static const char* const labels[12] = {"A相同期",  "B相同期",  "C相同期", "三相同期",
                                         "辅开切时", "总行程",   "开距",    "超行程",
                                         "过冲行程", "反弹行程", "速度",    "最大速度"};
  // The heading is grid row 0, which makes the index of a data row equal to its channel number and
  // gives 13 rows in all.
  in.grid << QStringList{"合闸", "合闸时间", "弹跳时间", "弹跳次数", "", ""};
  for (int r = 1; r <= 12; ++r)
    in.grid << QStringList{names[r - 1],
                           QString("t%1").arg(r),
                           QString("b%1").arg(r),
                           "0",
                           QString::fromUtf8(labels[r - 1]),
                           QString("v%1").arg(r)};
  // Callers give channel numbers from 1; the arrays count from 0.
  for (int c : channelsOn) in.channelOn[size_t(c - 1)] = true;
  // Each speed names its channel, so "4.00" in an expected row can only come from channel 4.
  for (int c = 1; c <= 12; ++c) in.speeds[size_t(c - 1)] = QString("%1.00").arg(c);
  in.operateMode = operateMode;
  // The two voltages differ, so a swapped column shows: 70 is the trip voltage, 220 the rated one.
  in.tripVoltage = 70;
  in.ratedVoltage = 220;
  in.testTime = "2026-12-26 10:11:12";
  in.manufacturer = "某开关厂";
  in.tester = "张三";
  // The leading "=" tests that a remark stays text and does not become a formula.
  in.remark = "=备注";
  in.factoryYear = 2019;
  in.factoryMonth = 5;
  in.factoryDay = 6;
  // The export lies one day after the test date, so a front page that mixed up the two times would
  // fail.
  in.now = QDateTime(QDate(2026, 12, 27), QTime(8, 9, 10));
  in.nowText = "2026/12/27 08:09";
  return in;
}

// The target path is only named here and not created. The first export in a test therefore takes
// the way of a new workbook, unless the test writes a file there beforehand.
class PmsTest : public ::testing::Test {
 protected:
  void SetUp() override { target = folder.file("pms.xlsx"); }
  // Row r of sheet 2, columns A..T, as texts.
  QStringList row(const office::WorkbookReader& book, int r) {
    QStringList out;
    // Twenty columns reach T, the last column of item 1110, the widest heading checked here.
    // Trailing empty texts are dropped afterwards, but inner ones stay, so an expected row starts
    // with "" for the empty column A, and a row without texts compares equal to an empty list.
    for (int c = 1; c <= 20; ++c) out << book.text(2, r, c);
    while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
  }
  TempProgramFolder folder;
  QString target;
};

TEST(PmsItems, FilterEntriesNamesAndSheetNames) {
  const QStringList f = PmsFilterEntries();
  // Fourteen items with two entries each: an even index adds, an odd one overwrites. Index 27 is
  // therefore the overwrite entry of the last item, number 13 counted from 0.
  ASSERT_EQ(f.size(), 28);
  EXPECT_EQ(f[0], "1110SF6断路器机械动作特性试验(添加)(*.xlsx)");
  EXPECT_EQ(f[1], "1110SF6断路器机械动作特性试验(覆盖)(*.xlsx)");
  EXPECT_EQ(f[2], "472真空断路器速度特性(添加)(*.xlsx)");
  EXPECT_EQ(f[27], "5502GIS断路器速度特性(覆盖)(*.xlsx)");
  EXPECT_EQ(PmsChoiceOfFilter(2).code, 472);
  EXPECT_FALSE(PmsChoiceOfFilter(2).overwrite);
  EXPECT_TRUE(PmsChoiceOfFilter(27).overwrite);
  EXPECT_EQ(PmsChoiceOfFilter(27).code, 5502);
  // An index past the end gives code 0, which stands for no item.
  EXPECT_EQ(PmsChoiceOfFilter(28).code, 0);
  // The cut counts the code and the comma too: "1110," leaves 26 characters of the title, while
  // the shorter "482," below leaves 27 and so keeps one more.
  EXPECT_EQ(PmsSheetName(1110), "1110,断路器机械动作特性（分合闸时间和同期性测量(SF6断");
  EXPECT_EQ(PmsSheetName(482), "482,断路器机械动作特性（分合闸时间和同期性测量(SF6断路");
  EXPECT_EQ(PmsSheetName(484), "484,断路器分、合闸电磁铁动作电压（分、合闸电磁铁动作电压（");
  EXPECT_EQ(PmsSheetName(472), "472,断路器的速度特性（真空断路器）");
  for (int code : PmsItemCodes()) {
    // Excel accepts at most 31 characters in a sheet name and forbids some, such as ":" and "/",
    // so both the length and the characters are checked for each item.
    EXPECT_LE(PmsSheetName(code).size(), 31);
    EXPECT_TRUE(office::isValidSheetName(PmsSheetName(code))) << code;
  }
}

TEST_F(PmsTest, NewWorkbookHasTheFrontPageAndTheItemSheet) {
  RecordingBusy busy;
  // Operation 0 is a close, and channels 1, 5 and 9 are A1, B1 and C1, one per phase.
  const TExportOutcome out = ExportPmsWorkbook(target, {472, false}, Input(0, {1, 5, 9}), &busy);
  ASSERT_TRUE(out.done()) << out.error.toStdString();
  // A new workbook takes three steps; patching an existing one takes two, as a later test shows.
  EXPECT_EQ(busy.steps, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 4}}));
  EXPECT_EQ(busy.tips, QStringList({"正在进行Excel报表转换，请稍候..."}));

  officetest::XlsxFile x;
  ASSERT_TRUE(x.load(target));
  EXPECT_EQ(x.sheetNames(), QStringList({"首页", "472,断路器的速度特性（真空断路器）"}));
  // Front page texts.
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(target));
  // The dates tell the sources apart: B2 uses the day of the export (27), B4 and D4 the test time
  // (26), and B7 the export's time in the desktop's format.
  const struct {
    const char* ref;
    const char* text;
  } texts[] = {{"A1", "试验报告编号"},
               {"B2", "(XX变)2026-12-27 断路器的速度特性（真空断路器） 试验项报告"},
               {"C3", "气候"},
               {"B4", "2026-12-26 10:11:12"},
               {"D4", "2026-12-26 10:11:12"},
               {"A5", "湿度（%）"},
               {"D6", "张三"},
               {"B7", "2026/12/27 08:09"},
               {"A10", "SAP中设备唯一编号"},
               {"B13", "某开关厂"},
               {"D13", "2019-05-06"},
               {"A19", "试验结论"},
               {"B21", "=备注"},
               {"A26", "断路器的速度特性（真空断路器）,472"},
               {"B26", "Brantz"},
               {"D25", "结论"}};
  for (const auto& t : texts) {
    // A reference to one cell parses to a range of that cell, so its first row and column are the
    // cell's position.
    const office::CellRange c = office::parseRange(t.ref);
    EXPECT_EQ(book.text(1, c.firstRow, c.firstColumn), QString::fromUtf8(t.text)) << t.ref;
  }
  // Colours, edges, merges, validations.
  EXPECT_EQ(x.cell(1, "A1").fill, "FFA6CAF0");
  EXPECT_EQ(x.cell(1, "A9").fill, "FFC0C0C0");
  EXPECT_EQ(x.cell(1, "A12").fill, "FFFFFF00");
  EXPECT_EQ(x.cell(1, "D3").fill, "FFFF0000");
  EXPECT_EQ(x.cell(1, "B1").fill, "FFFFFFFF");
  EXPECT_EQ(x.cell(1, "A1").top, "thick");
  EXPECT_EQ(x.cell(1, "D26").right, "thick");
  // An empty string means no edge. A19 stands beside the middle row of the merged B18:D20, so it
  // has the thick outer edge on its left but no line above or below.
  EXPECT_EQ(x.cell(1, "A19").top, "");
  EXPECT_EQ(x.cell(1, "A19").bottom, "");
  EXPECT_EQ(x.cell(1, "A19").left, "thick");
  EXPECT_EQ(x.cell(1, "B24").left, "");
  EXPECT_EQ(x.cell(1, "B24").top, "thick");
  EXPECT_EQ(x.cell(1, "A1").align, "center");
  EXPECT_EQ(x.cell(1, "B21").formula, false);
  EXPECT_EQ(x.merges(1),
            QStringList({"B1:D1", "B2:D2", "B7:D7", "A8:D8", "B9:D9", "B10:D10", "A11:D11", "B15:D15",
                         "A16:D16", "C17:D17", "B18:D20", "B21:D23", "B25:C25", "B26:C26"}));
  // The drop-down lists are looked for in the sheet's raw XML, as neither reader is asked for
  // validations here.
  const std::string sheet1 = x.entries.value("xl/worksheets/sheet1.xml").toStdString();
  for (const char* list : {"预试,大修,小修,交接,检查", "晴,多云,阴,雨,雪", "是,否"})
    EXPECT_NE(sheet1.find(list), std::string::npos) << list;
  pugi::xml_node cols = x.sheet(1).child("worksheet").child("cols");
  // A stored width includes the cell padding: 5 pixels over 7-pixel digits add about 0.71 to the
  // 54.63 characters.
  EXPECT_NEAR(cols.child("col").attribute("width").as_double(), 54.63 + 0.71, 0.1);

  // The item: heading, declarations and one row for each of A1, B1, C1 (close).
  EXPECT_EQ(book.text(2, 1, 2), "代码:jy_ZkDlq5");
  EXPECT_EQ(book.text(2, 1, 3), "试验项名称:断路器的速度特性（真空断路器）");
  EXPECT_EQ(row(book, 2),
            QStringList({"", "相别,xb10,String", "分闸时间(ms),fzsj20,number", "合闸时间(ms),hzsj30,number",
                         "刚合速度(m/s),ggsd40,number", "最大合闸速度(m/s),zdhzsd50,number",
                         "刚分速度(m/s),gfsd60,number", "最大分闸速度(m/s),zdfzsd70,number"}));
  // For a close, the opening time in C stays empty, D takes the channel's own time (t1) and E its
  // own speed (1.00). The maximum speed v12 comes from one fixed grid row and so repeats for each
  // channel.
  EXPECT_EQ(row(book, 4), QStringList({"", "A1", "", "t1", "1.00", "v12"}));
  EXPECT_EQ(row(book, 5), QStringList({"", "B1", "", "t5", "5.00", "v12"}));
  EXPECT_EQ(row(book, 6), QStringList({"", "C1", "", "t9", "9.00", "v12"}));
  // Three channels are on, so the rows end at 6 and row 7 must be empty.
  EXPECT_EQ(row(book, 7), QStringList());
  EXPECT_EQ(x.merges(2), QStringList());
}

// Each item's declarations and its data row for a close, an open and a
// combined operation, on channel A4 (phase A) or B1 (phase B).
TEST_F(PmsTest, EveryItemsDeclarationsAndDataRowsByOperation) {
  // An empty row2, row3 or merges means that this part is not checked for the case; data is
  // compared every time. The short cases use this to avoid repeating a heading that another case
  // already covers.
  struct Case {
    int code;
    int mode;
    int channel;
    QStringList row2, row3, data;
    QStringList merges;
  };
  // An empty list already means "not checked", so a row 3 that has to be empty needs a mark of its
  // own.
  const QStringList noRow{"(row 3 is empty)"};
  // The channel picks the phase value: channel 4 is A4 and takes v1, channel 5 is B1 and takes v2,
  // while v4 is the same for both. Operations other than 0 and 1 differ by item: 1110, 504 and 505
  // then write only the channel name, whereas 506 and 482 still fill an opening column, with 70
  // and 4.00.
  const Case cases[] = {
      {1110,
       1,
       4,
       {},
       {},
       {"", "A4", "t4", "", "", "", "", "", "", "v4", "v1", "", "", "", "", "", "v6", "v8"},
       {}},
      {1110,
       0,
       5,
       {},
       {},
       {"", "B1", "", "", "t5", "", "", "", "", "", "", "", "", "v4", "v2", "b5", "v6", "v8"},
       {}},
      {1110, 2, 5, {}, {}, {"", "B1"}, {}},
      {492,
       1,
       4,
       {"", "相别,xb10,String", "分闸时间(ms),fzsj20,number", "合闸时间(ms),hzsj30,number",
        "刚合速度(m/s),ghsd40,number", "最大合闸速度(m/s),zdhzsd50,number", "刚分速度(m/s),gfsd60,number",
        "最大分闸速度(m/s),zdfzsd70,number"},
       noRow,
       {"", "A4", "t4", "", "", "", "4.00", "v12"},
       {}},
      {504, 3, 4, {}, noRow, {"", "A4"}, {}},
      {473,
       1,
       4,
       {"", "相别,xb,String", "最大分闸不同期性(ms)", "", "最大合闸不同期性(ms)"},
       {"", "", "三相间,sxj10,number", "同相间,txj20,number", "三相间,sxj30,number", "同相间,txj40,number",
        "弹跳时间(ms),ttsj50,number", "弹跳相别,xb45,number"},
       {"", "A4", "v4", "v1"},
       {"B2:B3", "C2:D2", "E2:F2"}},
      {493,
       0,
       5,
       {},
       {"", "", "三相间,sxj10,number", "同相间,txj20,number", "三相间,sxj30,number", "同相间,txj40,number",
        "弹跳时间(ms),ttsj50,number"},
       {"", "B1", "", "", "v4", "v2", "b5"},
       {}},
      {505, 4, 5, {}, {}, {"", "B1"}, {}},
      {474,
       0,
       4,
       {"", "相别,xb10,String", "合闸电压(V),hzdy20,number", "分闸电压1(V),fzdy30,number",
        "分闸电压2(V),fzdy40,number"},
       noRow,
       {"", "A4", "70"},
       {}},
      {494, 1, 4, {}, {}, {"", "A4", "", "70"}, {}},
      {506, 5, 4, {}, {}, {"", "A4", "", "70"}, {}},
      {5501, 0, 4, {}, noRow, {"", "A4", "220", "动作", "不动作", "不动作"}, {}},
      {5501, 1, 4, {}, {}, {"", "A4", "220", "", "", "", "动作", "不动作", "不动作"}, {}},
      {5502,
       0,
       4,
       {"", "相别,xb10,String", "合闸速度（m/s）,HZSD22,number", "分闸速度1（m/s）,FZSD27,number",
        "分闸速度2（m/s）,FZSD32,number", "合闸速度厂规最大值(m/s),HZCGZDZ37,number",
        "合闸速度厂规最小值(m/s),HZCGZXZ42,number", "分闸速度厂规最大值(m/s),FZCGZDZ45,number",
        "分闸速度厂规最小值(m/s),FZCGZXZ50,number"},
       noRow,
       {"", "A4", "4.00"},
       {}},
      {482,
       2,
       4,
       {"", "相别,xb10,String", "合闸速度(m/s),hzsd35,number", "分闸速度1(m/s),fzsd80,number",
        "分闸速度2(m/s),fzsd90,number", "合闸速度厂规最大值(m/s),hzsdcgzdz95,number",
        "合闸速度厂规最小值(m/s),hzsdcgzxz96,number", "分闸速度厂规最大值(m/s),fzsdcgzdz97,number",
        "分闸速度厂规最小值(m/s),fzsdcgzxz98,number"},
       noRow,
       {"", "A4", "", "4.00"},
       {}},
      {484,
       0,
       4,
       {},
       {"", "", "", "", "", "", "", "", "", "", "分闸线圈1,fzxq50,String", "分闸线圈2,fzxq60,String"},
       {"", "A4", "70", "不动作", "不动作", "", "", "", "", "220", "70"},
       {"B2:B3", "C2:C3", "D2:D3", "E2:E3", "F2:F3", "G2:G3", "H2:H3", "I2:I3", "J2:J3", "K2:L2"}},
      {484, 1, 4, {}, {}, {"", "A4", "", "", "", "70", "不动作", "", "", "220", "70"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("item %1 mode %2").arg(c.code).arg(c.mode).toStdString());
    // Without the removal, the next case would be exported onto the previous case's workbook
    // instead of making a new one.
    QFile::remove(target);
    ASSERT_TRUE(ExportPmsWorkbook(target, {c.code, false}, Input(c.mode, {c.channel}), nullptr).done());
    office::WorkbookReader book;
    ASSERT_TRUE(book.open(target));
    EXPECT_EQ(book.text(2, 1, 2), "代码:" + PmsItemCodeName(c.code));
    if (!c.row2.isEmpty()) {
      EXPECT_EQ(row(book, 2), c.row2);
    }
    if (c.row3 == noRow) {
      EXPECT_EQ(row(book, 3), QStringList());
    } else if (!c.row3.isEmpty()) {
      EXPECT_EQ(row(book, 3), c.row3);
    }
    EXPECT_EQ(row(book, 4), c.data);
    // One channel is on, so a second data row would be an error.
    EXPECT_EQ(row(book, 5), QStringList());
    if (!c.merges.isEmpty()) {
      officetest::XlsxFile x;
      ASSERT_TRUE(x.load(target));
      EXPECT_EQ(x.merges(2), c.merges);
    }
  }
  // Item 1110's declarations over two rows.
  QFile::remove(target);
  ASSERT_TRUE(ExportPmsWorkbook(target, {1110, false}, Input(0, {1}), nullptr).done());
  officetest::XlsxFile x;
  ASSERT_TRUE(x.load(target));
  // A declaration that stands alone is merged down over rows 2 and 3. A group heading such as
  // J2:K2 is merged across instead, with its two declarations below it in row 3.
  EXPECT_EQ(x.merges(2),
            QStringList({"B2:B3", "C2:C3", "D2:D3", "E2:E3", "F2:F3", "G2:G3", "H2:H3", "I2:I3", "J2:K2",
                         "L2:M2", "N2:O2", "P2:P3", "Q2:Q3", "R2:R3", "S2:S3", "T2:T3"}));
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(target));
  EXPECT_EQ(book.text(2, 2, 10), "分闸同期1(ms)");
  // Column 15 is O, the second declaration under the group heading N2:O2.
  EXPECT_EQ(book.text(2, 3, 15), "同相间,txj70,number");
  EXPECT_EQ(book.text(2, 2, 20), "分闸1(ms),fz96,number");
  EXPECT_EQ(book.text(2, 1, 3), "试验项名称:" + PmsItemTitle(1110));
}

TEST_F(PmsTest, AnExistingTargetIsPatchedByAddThenOverwriteAndKeepsItsOtherSheets) {
  // A workbook of the maintenance system with a third sheet of its own.
  {
    office::Workbook book;
    book.addSheet("首页").setText(1, 1, "their front page");
    // The sheet to patch is found by its position, second, and not by its name. "old" is no item's
    // sheet name, so the add is accepted here, while a sheet of another item is refused in a later
    // test.
    office::Sheet& s = book.addSheet("old");
    // Rows 4 and 5 are in use, so the added rows have to start at 6.
    s.setText(4, 2, "X1");
    s.setText(5, 2, "X2");
    book.addSheet("notes").setText(1, 1, "keep me");
    ASSERT_TRUE(book.save(target));
  }
  RecordingBusy busy;
  ASSERT_TRUE(ExportPmsWorkbook(target, {474, false}, Input(0, {1, 2}), &busy).done());
  // Patching reports two steps, against three for a new workbook.
  EXPECT_EQ(busy.steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}}));
  office::WorkbookReader book;
  ASSERT_TRUE(book.open(target));
  ASSERT_EQ(book.sheetCount(), 3);
  // The patched sheet also takes the item's name, although an add keeps its old rows.
  EXPECT_EQ(book.sheetName(2), PmsSheetName(474));
  EXPECT_EQ(book.text(1, 1, 1), "their front page");
  EXPECT_EQ(book.text(3, 1, 1), "keep me");
  EXPECT_EQ(row(book, 4), QStringList({"", "X1"}));
  EXPECT_EQ(row(book, 5), QStringList({"", "X2"}));
  EXPECT_EQ(row(book, 6), QStringList({"", "A1", "70"}));
  EXPECT_EQ(row(book, 7), QStringList({"", "A2", "70"}));

  // This export overwrites and is an opening, so 70 moves from column C to D, and the one row for
  // channel 9 goes back to row 4.
  ASSERT_TRUE(ExportPmsWorkbook(target, {474, true}, Input(1, {9}), nullptr).done());
  ASSERT_TRUE(book.open(target));
  EXPECT_EQ(row(book, 4), QStringList({"", "C1", "", "70"}));
  // The two foreign rows and the two added ones reached down to row 7, and nothing of them may
  // remain.
  for (int r = 5; r <= 7; ++r) EXPECT_EQ(row(book, r), QStringList()) << r;
  EXPECT_EQ(book.text(3, 1, 1), "keep me");
  EXPECT_EQ(book.text(2, 2, 2), "相别,xb10,String");
}

// What the maintenance system imports of an item sheet: its name, every
// cell text, its merges, and the range its dimension declares.
struct ItemSheet {
  QString name;
  // Keyed by row first, then by column.
  QMap<int, QMap<int, QString>> cells;
  QStringList merges;
  QString dimension;
};

ItemSheet ItemSheetOf(const QString& path) {
  ItemSheet out;
  office::WorkbookReader book;
  // A file that cannot be opened gives an empty result and no error, so callers must check that
  // there are cells before comparing two results.
  if (!book.open(path)) return out;
  out.name = book.sheetName(2);
  out.cells = book.cells(2);
  officetest::XlsxFile x;
  if (!x.load(path)) return out;
  out.merges = x.merges(2);
  // Sorted, because the order in which merges stand in the file does not matter and may differ
  // between a patched and a new sheet.
  out.merges.sort();
  out.dimension =
      QString::fromUtf8(x.sheet(2).child("worksheet").child("dimension").attribute("ref").value());
  return out;
}

// A maintenance-system workbook after a second export onto it, and the new
// workbook its item sheet must equal cell by cell and merge by merge.
struct PmsCase {
  const char* what;
  // The first export goes to a missing file and so creates the workbook; the second runs onto that
  // file.
  int firstCode;
  std::vector<int> firstChannels;
  TPmsChoice second;
  std::vector<int> secondChannels;
  int freshCode;  // 0: the second export is refused and the file stays as it was
  // After an add these are the channels of both exports, {1, 2} and {5} giving {1, 2, 5}. After an
  // overwrite they are the second export's alone.
  std::vector<int> freshChannels;
};

TPmsInput InputOn(int operateMode, const std::vector<int>& channels) {
  // Starts with no channel on and then switches on those of the vector, because Input() itself
  // takes only a braced list.
  TPmsInput in = Input(operateMode, {});
  for (int c : channels) in.channelOn[size_t(c - 1)] = true;
  return in;
}

// Twelve rows fill sheet rows 4 to 15, so an overwrite with fewer rows would show anything left
// behind. The list has to stand above kPmsCases, which copies it during initialisation.
const std::vector<int> kAllChannels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The item pairs are chosen for their headings. Going from 1110 to 472 has to drop the second
// heading row and its merges, 472 to 484 has to bring them in, and 484 to 473 has to replace one
// set of merges with another.
const PmsCase kPmsCases[] = {
    {"add onto the same item", 1110, {1, 2}, {1110, false}, {5}, 1110, {1, 2, 5}},
    {"overwrite with the same item, fewer rows", 1110, kAllChannels, {1110, true}, {3}, 1110, {3}},
    {"overwrite with another item", 1110, kAllChannels, {472, true}, {1, 5}, 472, {1, 5}},
    {"overwrite with an item of two heading rows", 472, kAllChannels, {484, true}, {2}, 484, {2}},
    {"overwrite with an item of other groups", 484, {1}, {473, true}, {9}, 473, {9}},
    {"add onto another item", 1110, {1}, {472, false}, {2}, 0, {}},
};

TEST_F(PmsTest, ASecondExportLeavesTheSheetANewWorkbookOfTheItemWouldHave) {
  const QString fresh = folder.file("fresh.xlsx");
  for (const PmsCase& c : kPmsCases) {
    SCOPED_TRACE(c.what);
    QFile::remove(target);
    QFile::remove(fresh);
    ASSERT_TRUE(ExportPmsWorkbook(target, {c.firstCode, false}, InputOn(0, c.firstChannels), nullptr).done());
    QByteArray before;
    // The bytes are kept before the second export, so a refusal can be shown to leave the file
    // exactly as it was.
    ASSERT_TRUE(platform::readWholeFile(target, &before));
    const TExportOutcome out = ExportPmsWorkbook(target, c.second, InputOn(0, c.secondChannels), nullptr);
    if (c.freshCode == 0) {
      ASSERT_TRUE(out.failed());
      EXPECT_EQ(out.message, "转换成Excel格式失败！");
      EXPECT_TRUE(out.error.contains(target)) << out.error.toStdString();
      // The message names the item that the sheet holds now, that is the first export's and not
      // the one being added.
      EXPECT_TRUE(out.error.contains(PmsSheetName(c.firstCode))) << out.error.toStdString();
      QByteArray after;
      ASSERT_TRUE(platform::readWholeFile(target, &after));
      EXPECT_EQ(after, before) << "the workbook stays as it was";
      continue;
    }
    ASSERT_TRUE(out.done()) << out.error.toStdString();
    ASSERT_TRUE(ExportPmsWorkbook(fresh, {c.freshCode, false}, InputOn(0, c.freshChannels), nullptr).done());
    const ItemSheet got = ItemSheetOf(target), want = ItemSheetOf(fresh);
    // Two unreadable files would both give empty results and compare equal, so the expected sheet
    // must hold something first.
    ASSERT_FALSE(want.cells.isEmpty());
    EXPECT_EQ(got.name, want.name);
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(got.cells.value(r), want.cells.value(r)) << "row " << r;
    // The loop above gives a readable failure for each of rows 1 to 20; comparing the row numbers
    // also catches a leftover row below them.
    EXPECT_EQ(got.cells.keys(), want.cells.keys());
    EXPECT_EQ(got.merges, want.merges);
    // An overwrite from twelve rows to one has to shrink the declared range as well, or a reader
    // that trusts it would see empty rows.
    EXPECT_EQ(got.dimension, want.dimension);
    office::WorkbookReader book;
    ASSERT_TRUE(book.open(target));
    EXPECT_EQ(book.text(1, 1, 1), "试验报告编号") << "the front page stays";
  }
}

// The same workbooks in python's openpyxl, the reader of many a
// maintenance-system import: its read-only mode trusts the dimension.
TEST_F(PmsTest, OpenpyxlReadsASecondExportAsTheNewWorkbookOfTheItem) {
  if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Warnings are turned into errors, so a complaint from openpyxl ends the script with a non-zero
  // exit code. Index 1 is the second sheet, as Python counts from 0. Each file is loaded twice:
  // read-only for the rows and the declared size, and in full for the merged ranges.
  const char* script = R"PY(
import json, sys, warnings
warnings.simplefilter("error")
import openpyxl
out = []
for path in sys.argv[1:]:
    ws = openpyxl.load_workbook(path, read_only=True).worksheets[1]
    rows = [list(r) for r in ws.iter_rows(values_only=True)]
    full = openpyxl.load_workbook(path).worksheets[1]
    out.append({"name": ws.title, "max_row": ws.max_row, "max_column": ws.max_column, "rows": rows,
                "merges": sorted(str(m) for m in full.merged_cells.ranges)})
print(json.dumps(out, ensure_ascii=False))
)PY";
  QStringList files;
  for (const PmsCase& c : kPmsCases) {
    if (c.freshCode == 0) continue;
    // Two files are added per case, so half the list's size numbers the cases without a gap even
    // though the refused one is left out.
    const int i = int(files.size() / 2);
    const QString patched = folder.file(QString("patched%1.xlsx").arg(i)),
                  fresh = folder.file(QString("fresh%1.xlsx").arg(i));
    ASSERT_TRUE(
        ExportPmsWorkbook(patched, {c.firstCode, false}, InputOn(0, c.firstChannels), nullptr).done());
    ASSERT_TRUE(ExportPmsWorkbook(patched, c.second, InputOn(0, c.secondChannels), nullptr).done());
    ASSERT_TRUE(ExportPmsWorkbook(fresh, {c.freshCode, false}, InputOn(0, c.freshChannels), nullptr).done());
    // The order matters: each patched file is followed by its fresh counterpart, and the
    // comparison below walks the results in such pairs.
    files << patched << fresh;
  }
  QProcess py;
  py.start("/usr/bin/python3", QStringList{"-c", script} + files);
  ASSERT_TRUE(py.waitForFinished(120000));
  const QByteArray err = py.readAllStandardError();
  // A missing Python module skips the test; a different error fails at the exit code check.
  if (err.contains("No module named")) GTEST_SKIP() << err.toStdString();
  ASSERT_EQ(py.exitCode(), 0) << err.toStdString();
  const QJsonArray books = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
  ASSERT_EQ(books.size(), files.size());
  for (int i = 0; i + 1 < books.size(); i += 2) {
    SCOPED_TRACE(files[i].toStdString());
    // The whole object is compared, so the sheet name, the size, the rows and the merges must all
    // agree.
    EXPECT_EQ(books[i].toObject(), books[i + 1].toObject())
        << QJsonDocument(books[i].toObject()).toJson().toStdString() << "\n"
        << QJsonDocument(books[i + 1].toObject()).toJson().toStdString();
  }
}

TEST_F(PmsTest, CancelFailuresAndUnsuitableTargets) {
  for (int step = 1; step <= 3; ++step) {
    RecordingBusy busy(step);
    EXPECT_TRUE(ExportPmsWorkbook(target, {472, false}, Input(0, {1}), &busy).cancelled());
    // No file may appear after a cancel. This also keeps each round on the way of a new workbook,
    // which is the one with three steps.
    EXPECT_FALSE(QFileInfo::exists(target)) << step;
  }
  // One sheet only, and an old binary workbook: refused, the file untouched.
  {
    office::Workbook book;
    // An existing target is patched on its second sheet, which this workbook does not have.
    book.addSheet("only");
    ASSERT_TRUE(book.save(target));
  }
  QByteArray before;
  ASSERT_TRUE(platform::readWholeFile(target, &before));
  TExportOutcome out = ExportPmsWorkbook(target, {472, false}, Input(0, {1}), nullptr);
  ASSERT_TRUE(out.failed());
  EXPECT_EQ(out.message, "转换成Excel格式失败！");
  QByteArray after;
  ASSERT_TRUE(platform::readWholeFile(target, &after));
  EXPECT_EQ(after, before);
  // Eight leading bytes and 504 zeros make 512. The explicit length keeps the zeros, at which a
  // plain C string would end.
  const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + QByteArray(504, '\0'), 512);
  ASSERT_TRUE(platform::writeFileAtomically(target, ole));
  out = ExportPmsWorkbook(target, {472, false}, Input(0, {1}), nullptr);
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.message, "转换成Excel格式失败！");
  // A folder that is gone.
  out = ExportPmsWorkbook(folder.file("gone/p.xlsx"), {472, false}, Input(0, {1}), nullptr);
  EXPECT_TRUE(out.failed());
}

TEST_F(PmsTest, TheWorkbookOpensInLibreOfficeWithItsTexts) {
  ASSERT_TRUE(ExportPmsWorkbook(target, {1110, false}, Input(0, {1, 5}), nullptr).done());
  QString why;
  const QString text = testing::ConvertedText(target, &why);
  if (text.isEmpty() && why.contains("not installed")) GTEST_SKIP() << why.toStdString();
  ASSERT_FALSE(text.isEmpty()) << why.toStdString();
  // The samples come from both sheets: the first two stand on the front page, the code line and
  // "B1" on the item sheet.
  for (const char* s : {"试验报告编号", "某开关厂", "代码:jy_SF6Dlq11", "B1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

}  // namespace
}  // namespace brevik
