// The reply parser on a whole test batch: in one chunk, and byte by byte
// (the worst a serial line can deliver).
#include "protocol/frames.h"
#include "protocol/reply_parser.h"
#include "records/data_center.h"

#include <benchmark/benchmark.h>

namespace {

// Twelve frames joined in a fixed order. The K and E payloads start with a digit that differs from
// frame to frame (K: 3, 0, 1, 2; E: 0, 1, 2), and the closing D frame is built without a payload.
QByteArray batch() {
  using ratoxa::BuildCommandFrame;
  return BuildCommandFrame('K', "325.0000") + BuildCommandFrame('G', "11") + BuildCommandFrame('N', "3") +
         BuildCommandFrame('V', "-") + BuildCommandFrame('K', "025.0125") + BuildCommandFrame('K', "124.9925") +
         BuildCommandFrame('K', "225.0050") + BuildCommandFrame('E', "00.05") + BuildCommandFrame('E', "1-0.03") +
         BuildCommandFrame('E', "20.02") + BuildCommandFrame('T', "260301081500") + BuildCommandFrame('D');
}

void BM_BatchInOneChunk(benchmark::State& state) {
  const QByteArray all = batch();
  for (auto _ : state) {
    ratoxa::BeginReceive(ratoxa::rsTestResults);
    ratoxa::ReceiveChunk(all, nullptr);
    // Reading a result of the parse keeps the compiler from dropping it as unused.
    benchmark::DoNotOptimize(ratoxa::gSampleData.Eca);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * all.size());
}
BENCHMARK(BM_BatchInOneChunk);

void BM_BatchByteByByte(benchmark::State& state) {
  const QByteArray all = batch();
  for (auto _ : state) {
    ratoxa::BeginReceive(ratoxa::rsTestResults);
    // Each byte travels in its own QByteArray, so the time includes making that array and one
    // ReceiveChunk call per byte.
    for (char c : all) ratoxa::ReceiveChunk(QByteArray(1, c), nullptr);
    benchmark::DoNotOptimize(ratoxa::gSampleData.Eca);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * all.size());
}
BENCHMARK(BM_BatchByteByByte);

}  // namespace

BENCHMARK_MAIN();
