// GBK conversion speed: every frame and file text passes through it.
#include "platform/text_codec.h"

#include <benchmark/benchmark.h>

static void BM_ToGbk(benchmark::State& state) {
  QString text = QString::fromUtf8("高压开关动特性测试仪 Breaker 10kV ").repeated(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(platform::toGbk(text));
  state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}
BENCHMARK(BM_ToGbk)->Arg(1)->Arg(1000);

static void BM_FromGbk(benchmark::State& state) {
  QByteArray bytes = platform::toGbk(QString::fromUtf8("高压开关动特性测试仪 Breaker 10kV ").repeated(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(platform::fromGbk(bytes));
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FromGbk)->Arg(1)->Arg(1000);

BENCHMARK_MAIN();
