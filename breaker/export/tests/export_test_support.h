// Helpers for the export tests: a report template like the shipped one, a
// synthetic test's texts, a busy window that records and can cancel, and
// the conversion of a produced file by LibreOffice.
#pragma once

#include "export/report_content.h"
#include "office_test_support.h"
#include "platform/progress.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace brevik::testing {

// Table 1 of the report template: 8 grid columns; rows 1-5 of four cells
// spanning two columns (captions in cells 1 and 3, "old" values in 2 and 4),
// then `gridRows` rows of eight cells holding "tpl".
inline QByteArray ReportTableXml(int gridRows = 13) {
  QByteArray x = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>";
  for (int i = 0; i < 8; ++i) x += "<w:gridCol w:w=\"1170\"/>";
  x += "</w:tblGrid>";
  for (int r = 1; r <= 5; ++r) {
    x += "<w:tr>";
    for (int c = 1; c <= 4; ++c)
      x += QByteArray("<w:tc><w:tcPr><w:gridSpan w:val=\"2\"/></w:tcPr><w:p><w:r><w:t>") +
           (c % 2 ? "caption" : "old") + "</w:t></w:r></w:p></w:tc>";
    x += "</w:tr>";
  }
  for (int r = 0; r < gridRows; ++r) {
    x += "<w:tr>";
    for (int c = 1; c <= 8; ++c)
      x += "<w:tc><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>tpl</w:t></w:r></w:p></w:tc>";
    x += "</w:tr>";
  }
  return x + "</w:tbl>";
}

// A template package: heading, table, note, and the marker paragraph.
inline bool WriteReportTemplate(const QString& path, int gridRows = 13, bool marker = true) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QByteArray body = "<w:p><w:r><w:t>断路器动特性试验报告</w:t></w:r></w:p>" + ReportTableXml(gridRows) +
                    "<w:p><w:r><w:t>注：时间(ms),速度(m/s),行程(mm)。</w:t></w:r></w:p>";
  if (marker) body += "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>pic</w:t></w:r></w:p>";
  body +=
      "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1134\" w:right=\"1134\" "
      "w:bottom=\"1134\" w:left=\"1134\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>";
  return officetest::writeZip(path, officetest::wordPackage(body));
}

// A synthetic test: ten title texts and a grid of `columns` columns x 13
// rows, heading row and first column included ("r2c3" and the like).
inline TReportContent SyntheticContent(int columns = 8) {
  TReportContent c;
  c.titles = QStringList{"ZN63A-12",     "某开关厂", "SN-0042",    "2019-05-06",          "一号变电站",
                         "供电局试验所", "张三",     "Brevik 3.4", "2026-12-26 10:11:12", "=备注 & <ok>"};
  for (int r = 0; r < 13; ++r) {
    QStringList row;
    for (int k = 0; k < columns; ++k) row << QStringLiteral("r%1c%2").arg(r).arg(k);
    c.grid << row;
  }
  c.grid[0][0] = QStringLiteral("项目");
  return c;
}

// A busy window that records what it was told and cancels at one step.
class RecordingBusy : public platform::ProgressReporter {
 public:
  explicit RecordingBusy(int cancelAtStep = 0) : cancelAt_(cancelAtStep) {}
  bool step(int count, int process) override {
    steps.emplace_back(count, process);
    cancelled_ = cancelAt_ == int(steps.size());
    return cancelled_;
  }
  void setTip(const QString& tip) override { tips << tip; }
  void setCountRange(int min, int max) override { countRange = {min, max}; }
  void setProcessRange(int min, int max) override { processRange = {min, max}; }
  bool cancelled() const override { return cancelled_; }

  std::vector<std::pair<int, int>> steps;
  QStringList tips;
  std::pair<int, int> countRange{0, 0}, processRange{0, 0};

 private:
  int cancelAt_;
  bool cancelled_ = false;
};

// The text LibreOffice shows of a produced file (converted to PDF with a
// private profile, then pdftotext), and into *pages the pages it prints on;
// empty with *why set when it could not.
inline QString ConvertedText(const QString& file, QString* why, int* pages = nullptr) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  if (soffice.isEmpty() || pdftotext.isEmpty()) {
    *why = "soffice or pdftotext is not installed";
    return QString();
  }
  QTemporaryDir out;
  QProcess p;
  p.start(soffice, {"-env:UserInstallation=file://" + out.filePath("profile"), "--headless", "--convert-to",
                    "pdf", "--outdir", out.path(), file});
  if (!p.waitForFinished(240000) || p.exitCode() != 0) {
    *why = "soffice failed: " + QString::fromLocal8Bit(p.readAllStandardError());
    p.kill();
    p.waitForFinished();
    return QString();
  }
  const QString pdf = out.filePath(QFileInfo(file).completeBaseName() + ".pdf");
  if (pages) {
    *pages = -1;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
      if (line.startsWith(QLatin1String("Pages:"))) *pages = line.mid(6).trimmed().toInt();
  }
  QProcess t;
  t.start(pdftotext, {"-layout", pdf, "-"});
  if (!t.waitForFinished(60000) || t.exitCode() != 0) {
    *why = "pdftotext failed on " + pdf;
    return QString();
  }
  return QString::fromUtf8(t.readAllStandardOutput());
}

}  // namespace brevik::testing
