// One file of each kind the layer produces, made the way the programs make
// them, for the checks with other readers (python, LibreOffice).
#pragma once

#include "office/template_document.h"
#include "office/workbook.h"
#include "office/workbook_patcher.h"
#include "office_test_support.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace officetest {

// The report template beside the breaker analyzer, as the build makes it.
inline QString modelTemplatePath() {
  // The macro comes from the build and has to be a string literal, since QStringLiteral accepts
  // nothing else.
  return QStringLiteral(SUITE_MODEL_PAT);
}

// A chart-like picture of 800 x 600 pixels.
inline QByteArray chartPng(int w = 800, int h = 600) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QPen(Qt::blue, 3));
  // Each segment starts where the last one ended, and y stays within 48 pixels of the middle. With
  // h = 600, x = 90 gives 342 and x = 100 gives 255, as 100 % 97 is 3.
  for (int x = 0; x < w - 10; x += 10)
    p.drawLine(x, h / 2 + (x % 97) - 48, x + 10, h / 2 + ((x + 10) % 97) - 48);
  p.end();
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

struct ProducedFiles {
  QString report, text, workbook, patched;
};

// The results grid texts of a breaker test: 13 rows of 8 columns.
inline QString gridText(int r, int c) {
  // c has to stay within 0 to 7. Row 0 gives the headings, column 0 the labels A1 to A12, and the
  // rest a number built from both indexes: (1, 1) is 21.07 and (12, 7) is 32.49, so a check can
  // tell one cell from another.
  static const char* heads[] = {"通道", "合闸时间", "弹跳时间", "弹跳次数",
                                "同期", "刚合速度", "最大速度", "行程"};
  if (r == 0) return QString::fromUtf8(heads[c]);
  if (c == 0) return QString("A%1").arg(r);
  return QString::asprintf("%d.%02d", 20 + r, c * 7);
}

// Stops at the first failure. A failed copy of the template returns false without touching err.
inline bool produceEveryKind(const QString& dir, ProducedFiles* out, office::Error* err) {
  out->report = dir + "/report.docx";
  out->text = dir + "/record.docx";
  out->workbook = dir + "/book.xlsx";  // its PDF must not clash with the report's
  out->patched = dir + "/pms.xlsx";
  // QFile::copy refuses to overwrite, so a report from an earlier run goes first.
  QFile::remove(out->report);
  if (!QFile::copy(modelTemplatePath(), out->report)) return false;
  office::TemplateDocument doc;
  if (!doc.open(out->report, err)) return false;
  const char* values[5][2] = {{"ZN63A-12", "供电公司试验所"},
                              {"开关厂", "张三"},
                              {"2014-0472", "Brevik"},
                              {"2014-03-05", "2024-06-01"},
                              {"一号变电站", "合闸试验 <&>"}};
  // The texts go into cells 2 and 4 of rows 1 to 5; cells 1 and 3 stay as the template has them.
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 2; ++k)
      if (!doc.setTableCellText(r + 1, k == 0 ? 2 : 4, QString::fromUtf8(values[r][k]), err)) return false;
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 8; ++c)
      if (!doc.setTableCellText(r + 6, c + 1, gridText(r, c), err)) return false;
  // The call also succeeds without the marker and then puts the picture at the start of the body,
  // so found is tested as well.
  bool found = false;
  if (!doc.replaceWordWithPicture("pic", chartPng(), 469, 350, &found, err) || !found) return false;
  if (!doc.save(out->report, err)) return false;

  if (!office::writeTextDocument(
          out->text,
          QString::fromUtf8("直流电阻测试报告\r\n相别\tAB\tBC\tCA\r\n电阻(mΩ)\t1.234\t1.236\t1.229\r\n"),
          err))
    return false;

  office::Workbook book;
  office::Sheet& s = book.addSheet(QString::fromUtf8("测试记录"));
  s.setBorders(office::parseRange("A3:H20"), office::lineForWeight(2));
  s.setDefaultColumnWidth(9.5);
  s.setAllAlignment(office::alignmentFor(3));
  s.setRowFont(1, QString::fromUtf8("隶书"), 24);
  s.setText(1, 1, QString::fromUtf8("断路器动特性试验报告"));
  s.merge(office::parseRange("a1:h2"));
  // These are rows 8 to 20, so the last value, gridText(12, 7), sits in H20, the corner of the
  // bordered range.
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 8; ++c) s.setText(r + 8, c + 1, gridText(r, c));
  s.setText(21, 1, QString::fromUtf8("注：时间(ms),速度(m/s),行程(mm)。"));
  s.merge(office::parseRange("a21:h21"));
  s.setFill(office::CellRange::cell(3, 1), office::excelColor(15780518));
  s.addListValidation(3, 2, QString::fromUtf8("是,否"));
  s.setNumber(22, 1, "12.50");
  s.setText(22, 2, "=1+1");
  s.insertPicture(chartPng(), 0, 340, 600, 450);
  if (!book.save(out->workbook, err)) return false;

  // The file to patch is made first; B30 of its second sheet must come through the patching
  // unchanged.
  office::Workbook first;
  first.addSheet(QString::fromUtf8("首页")).setText(1, 1, QString::fromUtf8("试验报告编号"));
  first.addSheet().setText(30, 2, "old");
  if (!first.save(out->patched, err)) return false;
  office::WorkbookPatcher patch;
  // Sheets, rows and columns count from 1: (2, 1, 2) is B1 of the second sheet. The result
  // replaces the file that was opened.
  if (!patch.open(out->patched, err) || !patch.setText(2, 1, 2, QString::fromUtf8("代码:jy_ZkDlq5"), err) ||
      !patch.setText(2, 2, 2, QString::fromUtf8("相别,xb10,String"), err) ||
      !patch.merge(2, office::parseRange("B2:B3"), err) ||
      !patch.renameSheet(2, QString::fromUtf8("472,断路器的速度特性（真空断路器）"), err) ||
      !patch.save(out->patched, err))
    return false;
  return true;
}

}  // namespace officetest
