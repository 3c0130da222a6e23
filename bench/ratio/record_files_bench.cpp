// The record files at the most rows the instrument keeps (255): written and
// read back as a text file and as a workbook.
#include "platform/atomic_file.h"
#include "records/record_files.h"
#include "records/record_rows.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds the same 255 rows on each call. Only the first cell and the T- cell change with n: row 1
// gets " 1" and "T-1", row 255 gets "255" and "T-255", since %2d pads to two characters but never
// cuts.
QList<ratoxa::RecordRow> rows255() {
  QList<ratoxa::RecordRow> rows;
  for (int n = 1; n <= 255; ++n)
    rows << ratoxa::RecordRow{QString::asprintf("%2d", n),
                              "25.0000",
                              "Y/d-11",
                              "0",
                              QString::fromUtf8("减极性"),
                              "25.0125",
                              "25.0130",
                              "25.0120",
                              "0.05",
                              "0.02",
                              "-0.03",
                              QString("T-%1").arg(n),
                              QString::fromUtf8("张三"),
                              QString::fromUtf8("一号站"),
                              "26-03-01 08:15:00",
                              QString::fromUtf8("三相测试"),
                              "10.00",
                              "0.40",
                              "2.5",
                              "5",
                              "Y/d"};
  return rows;
}

// The rows are made once, outside the timing. Each pass formats the text again and writes it over
// the same r.txt, so the figure covers both formatting and the disk.
void BM_TextExport(benchmark::State& state) {
  QTemporaryDir dir;
  auto rows = rows255();
  for (auto _ : state)
    platform::writeFileAtomically(dir.filePath("r.txt"),
                                  ratoxa::RecordTextBytes(ratoxa::SampleGridHeader(), rows));
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

// The file is written once before the loop, so the passes time only reading and parsing.
void BM_TextImport(benchmark::State& state) {
  QTemporaryDir dir;
  platform::writeFileAtomically(dir.filePath("r.txt"),
                                ratoxa::RecordTextBytes(ratoxa::SampleGridHeader(), rows255()));
  for (auto _ : state) {
    QByteArray bytes;
    platform::readWholeFile(dir.filePath("r.txt"), &bytes);
    // A new list for each pass, so the check for 255 counts the rows of this pass alone.
    QList<ratoxa::RecordRow> rows;
    ratoxa::ParseRecordText(bytes, &rows);
    if (rows.size() != 255) state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond);

void BM_WorkbookExport(benchmark::State& state) {
  QTemporaryDir dir;
  auto rows = rows255();
  for (auto _ : state) {
    office::Error err;
    // The UTF-8 bytes of the error text are a temporary that lives to the end of the SkipWithError
    // statement, long enough for the pointer passed to it.
    if (!ratoxa::WriteRecordWorkbook(dir.filePath("r.xlsx"), ratoxa::SampleGridHeader(), rows, &err))
      state.SkipWithError(err.text.toUtf8().constData());
  }
}
BENCHMARK(BM_WorkbookExport)->Unit(benchmark::kMillisecond);

void BM_WorkbookImport(benchmark::State& state) {
  QTemporaryDir dir;
  ratoxa::WriteRecordWorkbook(dir.filePath("r.xlsx"), ratoxa::SampleGridHeader(), rows255(), nullptr);
  for (auto _ : state) {
    QList<ratoxa::RecordRow> rows;
    office::Error err;
    // The row count is looked at only after a successful read; either failure turns the result
    // into an error instead of a timing.
    if (!ratoxa::ReadRecordWorkbook(dir.filePath("r.xlsx"), &rows, &err) || rows.size() != 255)
      state.SkipWithError("rows lost");
  }
}
BENCHMARK(BM_WorkbookImport)->Unit(benchmark::kMillisecond);

}  // namespace

// The application object is made before the benchmarks and outlives them. Initialize takes the
// benchmark flags it knows out of argc and argv.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
