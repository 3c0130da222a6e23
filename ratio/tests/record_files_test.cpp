/*
 * Writes records as a text file and as a workbook, reads them back and compares the rows cell by
 * cell. sampleRow supplies the rows, RecordTextBytes and WriteRecordWorkbook store them, and
 * ParseRecordText and ReadRecordWorkbook return them. Two differences are expected on the way
 * back: the row number loses its padding, and the last column, the winding text, comes back empty
 * because neither form stores it. Hand-written text and an old binary workbook cover input that
 * these writers did not produce.
 */
#include "records/record_files.h"
#include "office/workbook.h"
#include "office/workbook_reader.h"
#include "platform/text_codec.h"
#include "records/record_rows.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ratoxa;

namespace {

QString u(const char* t) {
  return QString::fromUtf8(t);
}

// The 21 cells stand in the order of SampleGridHeader, and only the first depends on n. It is
// padded like a grid row number, so the tests can see the writers trim it.
RecordRow sampleRow(int n) {
  return {QString(" %1").arg(n),
          "25.0000",
          "Y/d-11",
          "0",
          u("减极性"),
          "25.0125",
          "25.0130",
          "25.0120",
          "0.05",
          "0.02",
          "-0.03",
          "T-7",
          u("张三"),
          u("一号站"),
          "26-03-01 08:15:00",
          u("三相测试"),
          "10.00",
          "0.40",
          "2.5",
          "5",
          "Y/d"};
}

TEST(RecordFiles, TextFileBlockByBlock) {
  QByteArray one = RecordTextBytes(SampleGridHeader(), {sampleRow(1)});
  QByteArray start =
      platform::toGbk(u("序号=1\r\n[测试参数]\r\n额定变比=25.0000\r\n组别号=Y/d-11\r\n分接档位=0\r\n"));
  // Compared as bytes, so the GBK encoding is checked along with the order of the lines.
  EXPECT_EQ(one.left(start.size()), start);
  QString text = platform::fromGbk(one);
  // One line for the number, three section headings, 19 fields and two blank lines make 25. Two
  // records make 50 below, so the file has no heading of its own.
  EXPECT_EQ(text.count("\r\n"), 25);
  EXPECT_TRUE(text.endsWith(u("总分接点=5\r\n\r\n\r\n")));
  EXPECT_TRUE(
      text.contains(u("\r\n[系统设置]\r\n设备编号=T-7\r\n测试人员=张三\r\n测试地点=一号站\r\n时间=26-03-01 "
                      "08:15:00\r\n[测试设置]\r\n")));
  EXPECT_FALSE(text.contains(u("接线方式")));
  QByteArray two = RecordTextBytes(SampleGridHeader(), {sampleRow(1), sampleRow(2)});
  EXPECT_EQ(platform::fromGbk(two).count("\r\n"), 50);

  QList<RecordRow> back;
  ASSERT_TRUE(ParseRecordText(two, &back));
  ASSERT_EQ(back.size(), 2);
  for (int r = 0; r < 2; ++r) {
    RecordRow want = sampleRow(r + 1);
    want[0] = QString::number(r + 1);  // written trimmed
    want[20] = QString();              // the winding column is not in the file
    EXPECT_EQ(back[r], want) << r;
  }
}

TEST(RecordFiles, ExactKeysComeFirstAndTheOldSubstringRuleIsTheFallback) {
  QList<RecordRow> rows;
  QByteArray text =
      platform::toGbk(u("额定变比=10\r\n"  // before the first 序号: fills the first row
                        "序号=1\r\n"
                        "设备编号=KAB1\r\n"      // the substring rule would take KAB
                        "测试地点=序号x\r\n"     // ... and would start a new row here
                        "测试时间=26-01-01\r\n"  // no exact key: found by its 时间
                        "[测试参数]\r\n\r\n"
                        "  KBC = 3 \r\n"
                        "序号=2\r\nEca=9"));
  ASSERT_TRUE(ParseRecordText(text, &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][1], "10");
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[0][11], "KAB1");
  EXPECT_EQ(rows[0][5], "");
  EXPECT_EQ(rows[0][13], u("序号x"));
  EXPECT_EQ(rows[0][14], "26-01-01");
  // The key is trimmed before it is looked up, but the value keeps its blanks as written.
  EXPECT_EQ(rows[0][6], " 3 ");
  EXPECT_EQ(rows[1][0], "2");
  // The last line has no line end and still counts.
  EXPECT_EQ(rows[1][10], "9");
  // A row gets its full width even when the text names only two of its fields.
  EXPECT_EQ(rows[1].size(), kRecordColumns);
  // The index takes the number, the time and the device, cells 0, 14 and 11.
  EXPECT_EQ(IndexCellsOf(rows[0]), QStringList({"1", "26-01-01", "KAB1"}));

  // Text with nothing but white space is reported as a failure, not as an empty list.
  EXPECT_FALSE(ParseRecordText(" \r\n\t\r\n", &rows));
}

TEST(RecordFiles, WorkbookReadsBackInTheLayerAndInOpenpyxl) {
  QTemporaryDir dir;
  QString path = dir.filePath("records.xlsx");
  office::Error err;
  ASSERT_TRUE(WriteRecordWorkbook(path, SampleGridHeader(), {sampleRow(1), sampleRow(2)}, &err))
      << err.text.toStdString();
  office::WorkbookReader r;
  ASSERT_TRUE(r.open(path, &err));
  EXPECT_EQ(r.usedRowCount(), 3);
  EXPECT_EQ(r.text(1, 1), u("序号"));
  EXPECT_EQ(r.text(1, 20), u("总分接点"));
  EXPECT_EQ(r.text(1, 21), "");
  EXPECT_EQ(r.text(2, 1), "1");  // trimmed
  // 20 columns although the header passed in has 21: the winding column is dropped on writing.
  EXPECT_EQ(r.lastColumn(1), 20);
  QList<RecordRow> back;
  ASSERT_TRUE(ReadRecordWorkbook(path, &back, &err));
  ASSERT_EQ(back.size(), 2);
  RecordRow want = sampleRow(2);
  want[0] = "2";
  want[20] = QString();
  EXPECT_EQ(back[1], want);

  // A second reader, used only where it is installed. Without python3 or openpyxl this part is
  // passed over and the test can still succeed.
  if (QFile::exists("/usr/bin/python3")) {
    QProcess py;
    // The script prints one JSON array, and the indexes a[0] to a[8] below follow the order of its
    // list, so both have to change together.
    py.start("/usr/bin/python3",
             {"-c",
              "import json,sys,openpyxl\n"
              "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
              "ro=openpyxl.load_workbook(sys.argv[1], read_only=True).active\n"
              "print(json.dumps([ws.max_row, ws['A2'].value, ws['B2'].value, ws['B2'].number_format, "
              "ws['B2'].alignment.horizontal, ws.column_dimensions['A'].width, ro.max_row, ro.max_column, "
              "max(d.max for d in ws.column_dimensions.values())], "
              "ensure_ascii=False))",
              path});
    ASSERT_TRUE(py.waitForFinished(60000));
    QByteArray err2 = py.readAllStandardError();
    if (!err2.contains("No module named")) {
      ASSERT_EQ(py.exitCode(), 0) << err2.toStdString();
      QJsonArray a = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
      EXPECT_EQ(a[0].toInt(), 3);
      EXPECT_EQ(a[1].toString(), "1");
      EXPECT_EQ(a[2].toString(), "25.0000") << "a text cell, not a number";
      // "@" is the text format, which keeps the trailing zeros of "25.0000".
      EXPECT_EQ(a[3].toString(), "@");
      EXPECT_EQ(a[4].toString(), "center");
      EXPECT_NEAR(a[5].toDouble(), 9.5, 0.8);
      // The 20 columns it holds, as a reader that trusts the file's extent sees it.
      EXPECT_EQ(a[6].toInt(), 3);
      EXPECT_EQ(a[7].toInt(), 20);
      EXPECT_EQ(a[8].toInt(), 20) << "no column declared beyond T";
    }
  }
}

TEST(RecordFiles, HeaderOnlyAndOldBinaryWorkbooks) {
  QTemporaryDir dir;
  QString path = dir.filePath("empty.xlsx");
  office::Error err;
  ASSERT_TRUE(WriteRecordWorkbook(path, SampleGridHeader(), {}, &err));
  // Starts with one row in the list, so the check below shows that reading clears what was there.
  QList<RecordRow> rows{RecordRow()};
  ASSERT_TRUE(ReadRecordWorkbook(path, &rows, &err));
  EXPECT_TRUE(rows.isEmpty());

  // records.xls: an old binary workbook of two records, as the old program kept them.
  QString xls = QString(qgetenv("SUITE_TEST_DATA")) + "/data/records.xls";
  ASSERT_TRUE(ReadRecordWorkbook(xls, &rows, &err)) << err.text.toStdString();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0][0], "1");
  EXPECT_EQ(rows[1][1], "25.0000");
  EXPECT_EQ(rows[1][12], u("张三"));
  EXPECT_EQ(rows[1][19], "5");

  EXPECT_FALSE(ReadRecordWorkbook(dir.filePath("none.xlsx"), &rows, &err));
  EXPECT_EQ(err.kind, office::Error::Kind::Read);
}

}  // namespace
