// The printed report at the instrument's largest record count (255 rows):
// the band layout alone, the PDF file alone, and both as the preview's print
// to a PDF file would run them.
#include "print/renderer.h"
#include "records/messages.h"
#include "report/qr_main.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void fill(ratoxa::TQRMain& q, int rows) {
  q.SetRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < ratoxa::TQRMain::kColumns; ++c)
      q.FRows[r][c] = c == 10 ? QString::fromUtf8("变压器%1号").arg(r + 1) : QString("%1.%2").arg(r).arg(c);
  q.LayoutReport();
}

void BM_Layout255Rows(benchmark::State& state) {
  ratoxa::TQRMain q;
  fill(q, 255);
  for (auto _ : state) benchmark::DoNotOptimize(q.BuildPages());
}
BENCHMARK(BM_Layout255Rows)->Unit(benchmark::kMillisecond);

void BM_Pdf255Rows(benchmark::State& state) {
  ratoxa::TQRMain q;
  fill(q, 255);
  const auto report = q.Snapshot();
  QTemporaryDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(print::writePdf(*report, dir.filePath("r.pdf")));
}
BENCHMARK(BM_Pdf255Rows)->Unit(benchmark::kMillisecond);

void BM_LayoutAndPdf255Rows(benchmark::State& state) {
  ratoxa::TQRMain q;
  fill(q, 255);
  QTemporaryDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(print::writePdf(*q.Snapshot(), dir.filePath("r.pdf")));
}
BENCHMARK(BM_LayoutAndPdf255Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ratoxa::InitMessages();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
