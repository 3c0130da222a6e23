// The printed report of the largest test (9.9 s at 0.01 ms: 990,000 samples
// per curve, all twelve channels in bar style, a few bounces each): the page
// laid out, the page painted as the preview paints it, and the PDF file,
// whose size is reported as the counter pdf_bytes.
#include "print/renderer.h"
#include "report_layout.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

brevik::ReportCurves largestTest() {
  brevik::ReportCurves c;
  c.sampleFactor = 10;
  c.samples = 990000;
  c.endMargin = 5;
  c.barStyle = true;
  c.channelOn.fill(true);
  // One point more than the sample count, so u reaches exactly 1 at the last index.
  const size_t n = static_cast<size_t>(c.samples + 1);
  c.travel.resize(n);
  c.current.resize(n);
  c.contacts.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / c.samples;
    // Travel rests at 2000, climbs from u = 0.2 to 0.5 (0.3 x 40000 brings it to 14000), then
    // ripples by up to 300. The i % 7 term adds jitter that is the same in every run.
    c.travel[i] = static_cast<int>(u < 0.2 ? 2000 : u < 0.5 ? 2000 + (u - 0.2) * 40000 : 14000 + 300 * std::sin(u * 60)) +
                  static_cast<int>(i % 7);
    c.current[i] = (u > 0.05 && u < 0.3 ? 900 : 20) + static_cast<int>(i % 5);
    uint16_t w = 0;
    for (int k = 0; k < 12; ++k) {
      const double at = 0.45 + 0.002 * k;
      // Gaps of 0.0003 of the test, 297 samples each, start at the closing point and 0.01 and 0.02
      // after it. Channel bit 0 is due at sample 445,500 but first reads closed about 297 samples
      // later.
      const bool bounce = std::fmod(u - at, 0.01) < 0.0003 && u < at + 0.03;
      if (u >= at && !bounce) w |= static_cast<uint16_t>(1u << k);
    }
    c.contacts[i] = w;
  }
  // Both ends lie on the travel ramp, samples 198,000 to 495,000.
  c.speedStart = 300000;
  c.speedEnd = 450000;
  return c;
}

brevik::ReportTexts texts() {
  brevik::ReportTexts t;
  t.rowCount = 13;
  t.colCount = 8;
  for (auto& row : t.resultCells)
    for (QString& cell : row) cell = QStringLiteral("123.4");
  return t;
}

void BM_Layout(benchmark::State& state) {
  const brevik::ReportCurves c = largestTest();
  // The curves are made once outside the timing, but texts() is rebuilt in each pass and counts in
  // the figure.
  for (auto _ : state) benchmark::DoNotOptimize(brevik::LayoutReport(texts(), c, false));
}
BENCHMARK(BM_Layout)->Unit(benchmark::kMillisecond);

void BM_PreviewPagePaint(benchmark::State& state) {
  const brevik::ReportLayout l = brevik::LayoutReport(texts(), largestTest(), false);
  // A preview page at 100 % on the screen.
  QImage image(print::kA4Width, print::kA4Height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    image.fill(Qt::white);
    // The painter ends with each pass, before the next fill touches the image.
    QPainter p(&image);
    print::paintItems(p, l.page);
  }
}
BENCHMARK(BM_PreviewPagePaint)->Unit(benchmark::kMillisecond);

void BM_Pdf(benchmark::State& state) {
  const brevik::ReportLayout l = brevik::LayoutReport(texts(), largestTest(), true);
  print::DisplayListReport report(QStringLiteral("report"), {l.page});
  QTemporaryDir dir;
  const QString path = dir.filePath("report.pdf");
  for (auto _ : state) benchmark::DoNotOptimize(print::writePdf(report, path));
  // Read after the loop, while the temporary folder still exists, so it is the size of the last
  // PDF written.
  state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(path).size());
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so the default must
  // be set before that; a value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
