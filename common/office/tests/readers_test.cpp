// The produced files in the readers a user has: python's openpyxl and
// python-docx (Debian packages), and LibreOffice converting each kind to PDF.
#include "produced_files.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace officetest;

namespace {

// Takes the four paths in the order report, text, workbook, patched and prints one JSON object.
// python-docx counts cells from 0 by grid column, so cell(0, 2) is the second cell of a row whose
// cells span two columns each.
const char kPythonCheck[] = R"PY(
import json, sys, warnings
warnings.simplefilter("error")  # a reader's complaint about the file fails the check
import docx, openpyxl
report, text, workbook, patched = sys.argv[1:5]
out = {}
d = docx.Document(report)
t = d.tables[0]
out["report_rows"] = len(t.rows)
out["report_type"] = t.cell(0, 2).text
out["report_grid"] = t.cell(17, 7).text
out["report_picture_pt"] = [round(d.inline_shapes[0].width.pt), round(d.inline_shapes[0].height.pt)]
out["text_paragraphs"] = [p.text for p in docx.Document(text).paragraphs]
wb = openpyxl.load_workbook(workbook)
ws = wb.active
out["book_sheets"] = wb.sheetnames
out["book_a1"] = ws["A1"].value
out["book_h20"] = ws["H20"].value
out["book_number"] = ws["A22"].value
out["book_formula_text"] = ws["B22"].value
out["book_fill"] = ws["A3"].fill.fgColor.rgb
out["book_merges"] = sorted(str(r) for r in ws.merged_cells.ranges)
out["book_list"] = ws.data_validations.dataValidation[0].formula1
wb = openpyxl.load_workbook(patched)
out["patched_sheets"] = wb.sheetnames
out["patched_b1"] = wb.worksheets[1]["B1"].value
out["patched_b30"] = wb.worksheets[1]["B30"].value
out["patched_merges"] = [str(r) for r in wb.worksheets[1].merged_cells.ranges]
print(json.dumps(out, ensure_ascii=False))
)PY";

TEST(Readers, PythonReadersOpenEveryKindOfFile) {
  if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  QTemporaryDir dir;
  ProducedFiles f;
  office::Error err;
  ASSERT_TRUE(produceEveryKind(dir.path(), &f, &err)) << err.text.toStdString();
  QProcess py;
  py.start("/usr/bin/python3", {"-c", kPythonCheck, f.report, f.text, f.workbook, f.patched});
  ASSERT_TRUE(py.waitForFinished(120000));
  // Read before the exit code is judged: a missing Python package skips the test, while another
  // error, a warning included, fails it with this text.
  QByteArray stderrText = py.readAllStandardError();
  if (stderrText.contains("No module named")) GTEST_SKIP() << stderrText.toStdString();
  ASSERT_EQ(py.exitCode(), 0) << stderrText.toStdString();
  // Output that is no JSON object gives an empty one here, and the comparisons below then fail.
  QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  // 5 rows of particulars and 13 rows of results.
  EXPECT_EQ(o["report_rows"].toInt(), 18);
  EXPECT_EQ(o["report_type"].toString(), "ZN63A-12");
  EXPECT_EQ(o["report_grid"].toString(), gridText(12, 7));
  EXPECT_EQ(o["report_picture_pt"].toArray(), QJsonArray({469, 350}));
  // The line end after the last line gives the empty fourth paragraph.
  EXPECT_EQ(o["text_paragraphs"].toArray(),
            QJsonArray({QString::fromUtf8("直流电阻测试报告"), "相别\tAB\tBC\tCA",
                        QString::fromUtf8("电阻(mΩ)\t1.234\t1.236\t1.229"), ""}));
  EXPECT_EQ(o["book_sheets"].toArray(), QJsonArray({QString::fromUtf8("测试记录")}));
  EXPECT_EQ(o["book_a1"].toString(), QString::fromUtf8("断路器动特性试验报告"));
  // H20 is row 12 + 8 and column 7 + 1, so 32.49 is expected.
  EXPECT_EQ(o["book_h20"].toString(), gridText(12, 7));
  EXPECT_EQ(o["book_number"].toDouble(), 12.5);
  EXPECT_EQ(o["book_formula_text"].toString(), "=1+1");
  // 15780518 is 0xF0CAA6 with red in the lowest byte, which turns round to A6, CA, F0; the FF in
  // front is the alpha.
  EXPECT_EQ(o["book_fill"].toString(), "FFA6CAF0");
  // The ranges were given as a1:h2 and a21:h21 and come back in capitals.
  EXPECT_EQ(o["book_merges"].toArray(), QJsonArray({"A1:H2", "A21:H21"}));
  EXPECT_EQ(o["book_list"].toString(), QString::fromUtf8("\"是,否\""));
  EXPECT_EQ(o["patched_sheets"].toArray(),
            QJsonArray({QString::fromUtf8("首页"), QString::fromUtf8("472,断路器的速度特性（真空断路器）")}));
  EXPECT_EQ(o["patched_b1"].toString(), QString::fromUtf8("代码:jy_ZkDlq5"));
  EXPECT_EQ(o["patched_b30"].toString(), "old");
  EXPECT_EQ(o["patched_merges"].toArray(), QJsonArray({"B2:B3"}));
}

QString pdfText(const QString& pdf) {
  QProcess p;
  // The last argument sends the text to standard output. A tool that does not start gives an empty
  // string, so a search for an expected text then fails.
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& pdf) {
  QProcess p;
  p.start("pdfinfo", {pdf});
  p.waitForFinished(60000);
  // The part after the six characters of the label is trimmed and read as a number. Without such a
  // line, as when pdfinfo does not start, the result is -1, which matches no real page count.
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

TEST(Readers, LibreOfficeConvertsEveryKindOfFile) {
  QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
  // Sources, profile and PDFs get a folder each. With a profile shared with a running LibreOffice,
  // the new process would hand its files over to that one and end.
  QTemporaryDir dir, profile, outDir;
  ProducedFiles f;
  office::Error err;
  ASSERT_TRUE(produceEveryKind(dir.path(), &f, &err)) << err.text.toStdString();
  // One start of LibreOffice for all four files, with a profile of its own.
  QProcess lo;
  // Both channels go into log, which the failure message below prints when a PDF is missing.
  lo.setProcessChannelMode(QProcess::MergedChannels);
  lo.start(soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                     "--norestore", "--convert-to", "pdf", "--outdir", outDir.path(), f.report, f.text,
                     f.workbook, f.patched});
  ASSERT_TRUE(lo.waitForFinished(300000)) << "LibreOffice did not finish";
  QString log = QString::fromUtf8(lo.readAll());
  // LibreOffice names a PDF after the base name of its source, book.xlsx giving book.pdf, so the
  // four base names must differ.
  auto pdf = [&](const QString& file) {
    return outDir.filePath(QFileInfo(file).completeBaseName() + ".pdf");
  };
  for (const QString& file : {f.report, f.text, f.workbook, f.patched})
    ASSERT_TRUE(QFileInfo::exists(pdf(file))) << file.toStdString() << "\n" << log.toStdString();

  QString report = pdfText(pdf(f.report));
  for (const char* want : {"断路器动特性试验报告", "型号规格", "ZN63A-12", "备", "合闸试验 <&>", "弹跳时间",
                           "32.49", "注：时间(ms),速度(m/s),行程(mm)。"})
    EXPECT_TRUE(report.contains(QString::fromUtf8(want))) << want << "\n" << report.toStdString();
  // The marker must be gone once the picture stands in its place.
  EXPECT_FALSE(report.contains("pic"));
  EXPECT_EQ(pdfPages(pdf(f.report)), 1) << "heading, table, note and chart fit one page";
  QString text = pdfText(pdf(f.text));
  EXPECT_TRUE(text.contains(QString::fromUtf8("直流电阻测试报告")));
  EXPECT_TRUE(text.contains("1.236"));
  QString book = pdfText(pdf(f.workbook));
  // The page shows the number with its two decimals, 12.50, although openpyxl reads the value
  // 12.5, and =1+1 appears as typed, not as 2.
  for (const char* want : {"断路器动特性试验报告", "合闸时间", "32.49", "=1+1", "12.50"})
    EXPECT_TRUE(book.contains(QString::fromUtf8(want))) << want << "\n" << book.toStdString();
  QString patched = pdfText(pdf(f.patched));
  EXPECT_TRUE(patched.contains(QString::fromUtf8("试验报告编号")));
  EXPECT_TRUE(patched.contains(QString::fromUtf8("代码:jy_ZkDlq5")));
}

}  // namespace
