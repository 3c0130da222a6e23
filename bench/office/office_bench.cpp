// The office layer at the sizes the programs reach and beyond: a workbook of
// 10,000 records of 21 text columns written and read back (the largest record
// list any program keeps is far smaller), the report template filled with
// a 13 x 8 results table and an 800 x 600 chart, and the maintenance-system
// export overwriting and adding to an item sheet of 15, 1,011 and 10,000 rows.
#include "export/pms_items.h"
#include "office/template_document.h"
#include "office/workbook.h"
#include "office/workbook_reader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 21;

office::Workbook recordBook() {
  office::Workbook book;
  office::Sheet& s = book.addSheet(QString::fromUtf8("测试记录"));
  s.setDefaultColumnWidth(9.5);
  s.setAllAlignment(office::HAlign::Center);
  for (int c = 1; c <= kColumns; ++c) s.setText(1, c, QString::fromUtf8("列%1").arg(c));
  // Column 1 of row 2 reads "2.037" and column 21 "2.777". No two data cells hold the same text,
  // so a writer that pools equal strings gains nothing here.
  for (int r = 2; r <= kRows + 1; ++r)
    for (int c = 1; c <= kColumns; ++c) s.setText(r, c, QString::asprintf("%d.%03d", r, c * 37 % 1000));
  return book;
}

void BM_WorkbookWrite(benchmark::State& state) {
  QTemporaryDir dir;
  for (auto _ : state) {
    // The book is built inside the timed loop, so the figure covers filling the cells as well as
    // saving them.
    office::Workbook book = recordBook();
    office::Error err;
    if (!book.save(dir.filePath("records.xlsx"), &err)) state.SkipWithError(err.text.toUtf8().constData());
  }
}
BENCHMARK(BM_WorkbookWrite)->Unit(benchmark::kMillisecond);

void BM_WorkbookRead(benchmark::State& state) {
  QTemporaryDir dir;
  QString path = dir.filePath("records.xlsx");
  recordBook().save(path);
  for (auto _ : state) {
    // A new reader for each pass, so that nothing an earlier one holds can shorten the next.
    office::WorkbookReader reader;
    office::Error err;
    if (!reader.open(path, &err)) state.SkipWithError(err.text.toUtf8().constData());
    // Row 1 is the heading, which puts the last record in row kRows + 1; this fetches the very
    // last cell of the sheet.
    benchmark::DoNotOptimize(reader.text(kRows + 1, kColumns));
    if (reader.usedRowCount() != kRows + 1) state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_WorkbookRead)->Unit(benchmark::kMillisecond);

QByteArray chart() {
  QImage img(800, 600, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(QPen(Qt::blue, 2));
  // Each segment starts where the one before ended, giving an unbroken line from x = 0 to 790 with
  // y between 252 and 348.
  for (int x = 0; x < 790; x += 10) p.drawLine(x, 300 + (x % 97) - 48, x + 10, 300 + ((x + 10) % 97) - 48);
  // Painting is ended before the image is encoded, so that every stroke has reached it.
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
    // The template is opened afresh in each pass, because filling replaces the word "pic" that the
    // next pass has to find. Once a step fails, ok skips all the later ones, and err still holds
    // the text of that failure.
    office::TemplateDocument doc;
    office::Error err;
    bool ok = doc.open(QStringLiteral(SUITE_MODEL_PAT), &err);
    for (int r = 1; ok && r <= 5; ++r)
      ok = doc.setTableCellText(r, 2, "ZN63A-12", &err) && doc.setTableCellText(r, 4, "2024", &err);
    for (int r = 6; ok && r <= 18; ++r)
      for (int c = 1; ok && c <= 8; ++c)
        ok = doc.setTableCellText(r, c, QString::asprintf("%d.%02d", r, c), &err);
    ok = ok && doc.replaceWordWithPicture("pic", png, 469, 350, nullptr, &err) && doc.save(target, &err);
    if (!ok) state.SkipWithError(err.text.toUtf8().constData());
  }
}
BENCHMARK(BM_TemplateFill)->Unit(benchmark::kMillisecond);

// A test of all twelve channels, a close.
brevik::TPmsInput pmsInput() {
  brevik::TPmsInput in;
  // The heading takes grid row 0, so the values of channel r stand in grid row r.
  in.grid << QStringList{"合闸", "合闸时间", "弹跳时间", "弹跳次数", "", ""};
  for (int r = 1; r <= 12; ++r)
    in.grid << QStringList{QString("C%1").arg(r),         "32.49", "1.20", "0",
                           QString::fromUtf8("三相同期"), "0.85"};
  in.channelOn.fill(true);
  for (auto& s : in.speeds) s = "1.05";
  in.testTime = "2026-12-26 10:11:12";
  in.now = QDateTime(QDate(2026, 12, 27), QTime(8, 9, 10));
  return in;
}

// Writes the item rows into a new sheet.
class NewItemSheet : public brevik::TPmsSheet {
 public:
  explicit NewItemSheet(office::Sheet& s) : s_(s) {}
  void setName(const QString& name) override { s_.setName(name); }
  void setText(int row, int column, const QString& text) override { s_.setText(row, column, text); }
  void merge(const office::CellRange& range) override { s_.merge(range); }

 private:
  // Borrowed, not owned: the workbook holding the sheet must outlive this adapter.
  office::Sheet& s_;
};

// The workbook of an item sheet of 1110 that adds have grown to `rows` rows
// (heading rows included), as bytes.
QByteArray grownPmsWorkbook(int rows) {
  QTemporaryDir dir;
  const brevik::TPmsInput in = pmsInput();
  office::Workbook book;
  brevik::WritePmsFrontPage(book.addSheet(QString::fromUtf8("首页")), 1110, in);
  NewItemSheet sheet(book.addSheet(brevik::PmsSheetName(1110)));
  brevik::WritePmsItemHeading(sheet, 1110);
  // Adds up to twelve rows at a time, moving on by the number of rows the writer reports. Channel
  // 0 is on in every batch, since the loop condition already holds for its row, so no batch is
  // empty.
  for (int row = brevik::kPmsFirstDataRow; row <= rows;) {
    brevik::TPmsInput part = in;
    // Cuts the last batch to size, counting one row for each channel switched on: with row at 9995
    // and rows at 10000, channels 0 to 5 stay on and the other six are off.
    for (int c = 0; c < 12; ++c) part.channelOn[size_t(c)] = row + c <= rows;
    row += brevik::WritePmsItemRows(sheet, 1110, part, row);
  }
  const QString path = dir.filePath("pms.xlsx");
  QByteArray bytes;
  QFile f(path);
  // The bytes stay empty if saving or opening fails, which the caller takes as its sign to skip
  // the benchmark. They are read back here because the folder is deleted on return.
  if (book.save(path) && f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  return bytes;
}

// One export of 1110 onto that workbook ("覆盖" or "添加").
void pmsExport(benchmark::State& state, bool overwrite) {
  const QByteArray original = grownPmsWorkbook(int(state.range(0)));
  if (original.isEmpty()) return state.SkipWithError("no workbook");
  QTemporaryDir dir;
  const QString target = dir.filePath("pms.xlsx");
  const brevik::TPmsInput in = pmsInput();
  for (auto _ : state) {
    // Each pass restores the same starting workbook, with the clock stopped. Without this, adding
    // would meet a larger sheet every time and the row count in the benchmark's argument would no
    // longer hold.
    state.PauseTiming();
    QFile f(target);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(original) != original.size())
      return state.SkipWithError("copy failed");
    // Closing flushes the buffered bytes to disk before the export opens the same path.
    f.close();
    state.ResumeTiming();
    const brevik::TExportOutcome out = brevik::ExportPmsWorkbook(target, {1110, overwrite}, in, nullptr);
    if (!out.done()) return state.SkipWithError(out.error.toUtf8().constData());
  }
}

void BM_PmsOverwrite(benchmark::State& state) {
  pmsExport(state, true);
}
BENCHMARK(BM_PmsOverwrite)->Arg(15)->Arg(1011)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PmsAdd(benchmark::State& state) {
  pmsExport(state, false);
}
BENCHMARK(BM_PmsAdd)->Arg(15)->Arg(1011)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this has to come
  // first; the chart can then be painted without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
