// The office layer at the sizes the programs reach and beyond: a workbook of
// 10,000 records of 21 text columns written and read back (the largest record
// list any program keeps is far smaller), and the report template filled with
// a 13 x 8 results table and an 800 x 600 chart.
#include "office/template_document.h"
#include "office/workbook.h"
#include "office/workbook_reader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 21;

// Rows and columns count from 1: row 1 holds the headings and the records fill rows 2 to 10,001.
office::Workbook recordBook() {
  office::Workbook book;
  office::Sheet& s = book.addSheet(QString::fromUtf8("测试记录"));
  s.setDefaultColumnWidth(9.5);
  s.setAllAlignment(office::HAlign::Center);
  for (int c = 1; c <= kColumns; ++c) s.setText(1, c, QString::fromUtf8("列%1").arg(c));
  // Row 2, column 3 gets "2.111" (3 * 37 = 111). The column part differs for each of the 21
  // columns, so no two record cells hold the same text.
  for (int r = 2; r <= kRows + 1; ++r)
    for (int c = 1; c <= kColumns; ++c) s.setText(r, c, QString::asprintf("%d.%03d", r, c * 37 % 1000));
  return book;
}

void BM_WorkbookWrite(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    // The book is built inside the loop, so the time covers filling the cells as well as saving
    // them.
    office::Workbook book = recordBook();
    office::Error err;
    if (!book.save(dir.filePath("records.xlsx"), &err)) state.SkipWithError(err.text.toUtf8().constData());
  }
}
BENCHMARK(BM_WorkbookWrite)->Unit(benchmark::kMillisecond);

void BM_WorkbookRead(benchmark::State& state) {
  QTemporaryDir dir;
  QString path = dir.filePath("records.xlsx");
  // Written once before the loop, so that only opening and reading are timed.
  recordBook().save(path);
  for (auto _ : state) {
    office::WorkbookReader reader;
    office::Error err;
    if (!reader.open(path, &err)) state.SkipWithError(err.text.toUtf8().constData());
    benchmark::DoNotOptimize(reader.text(kRows + 1, kColumns));
    // The expected count is one above kRows because the heading row is used too.
    if (reader.usedRowCount() != kRows + 1) state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_WorkbookRead)->Unit(benchmark::kMillisecond);

QByteArray chart() {
  QImage img(800, 600, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QPen(Qt::blue, 2));
  // A sawtooth between y = 252 and 348: x = 90 gives 342 and x = 100 falls back to 255. Each line
  // ends where the next begins, as both use the same formula.
  for (int x = 0; x < 790; x += 10) p.drawLine(x, 300 + (x % 97) - 48, x + 10, 300 + ((x + 10) % 97) - 48);
  p.end();
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return png;
}

void BM_TemplateFill(benchmark::State& state) {
  QTemporaryDir dir;
  QByteArray png = chart();
  QString target = dir.filePath("report.docx");
  for (auto _ : state) {
    // A fresh document is opened in each pass, so every fill starts from the template and not from
    // the result of the pass before.
    office::TemplateDocument doc;
    office::Error err;
    // ok links the steps: after the first failure no later one runs, so err still holds the text
    // of the step that failed.
    bool ok = doc.open(QStringLiteral(SUITE_MODEL_PAT), &err);
    for (int r = 1; ok && r <= 5; ++r)
      ok = doc.setTableCellText(r, 2, "ZN63A-12", &err) && doc.setTableCellText(r, 4, "2024", &err);
    // Rows 6 to 18 by columns 1 to 8 are the 13 x 8 results, 104 cells; the loop before fills
    // columns 2 and 4 of the five rows above them.
    for (int r = 6; ok && r <= 18; ++r)
      for (int c = 1; ok && c <= 8; ++c)
        ok = doc.setTableCellText(r, c, QString::asprintf("%d.%02d", r, c), &err);
    ok = ok && doc.replaceWordWithPicture("pic", png, 469, 350, nullptr, &err) && doc.save(target, &err);
    if (!ok) state.SkipWithError(err.text.toUtf8().constData());
  }
}
BENCHMARK(BM_TemplateFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the application object is constructed, so this has to come first;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
