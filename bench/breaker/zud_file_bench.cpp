// Save and load of the largest test file the breaker analyzer writes: a
// time-speed test (mode 3) of 9.9 s at 0.01 ms per sample, three arrays of
// 1,980,000 bytes after the 4000-byte head (5,944,000 bytes). Reported as
// bytes per second of file.
#include "records/program_state.h"
#include "records/zud_file.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace brevik;

QByteArray pattern(int n, int seed) {
  QByteArray a(n + 8, '\0');
  for (int i = 0; i < n; ++i) a[6 + i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return a;
}

struct LargestTest {
  QTemporaryDir dir;
  QString path;
  qint64 fileBytes = 0;
  LargestTest() {
    qputenv("SUITE_PROGRAM_DIR", dir.path().toLocal8Bit());
    InitProgramState();
    gTestRecord = DefaultTestRecord();
    gTestRecord.iTestMode = 3;
    gTestRecord.iM3TestTime = 99;
    gTestRecord.bTimeBase = 0;
    giResolution = 1;
    const int n = ZudArrayBytes(gTestRecord);  // 1,980,000
    gRawCurrent = gCurrentData = pattern(n, 1);
    gRawTravel = gTravelData = pattern(n, 2);
    gRawContacts = gContactData = pattern(n, 3);
    path = dir.path() + "/largest.zud";
    fileBytes = kZudHeadSize + 3LL * n;
  }
};

LargestTest& fixture() {
  static LargestTest t;
  return t;
}

void BM_SaveLargestZud(benchmark::State& state) {
  LargestTest& t = fixture();
  for (auto _ : state) {
    if (!SaveTestFile(t.path)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * t.fileBytes);
}
BENCHMARK(BM_SaveLargestZud)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadLargestZud(benchmark::State& state) {
  LargestTest& t = fixture();
  if (!SaveTestFile(t.path)) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (!LoadTestFile(t.path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(gCurrentData.constData());
  }
  state.SetBytesProcessed(state.iterations() * t.fileBytes);
}
BENCHMARK(BM_LoadLargestZud)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone on bytes already in memory (no file system).
void BM_ParseLargestZudInMemory(benchmark::State& state) {
  LargestTest& t = fixture();
  ZudContents c;
  c.record = gTestRecord;
  c.current = gRawCurrent;
  c.travel = gRawTravel;
  c.contacts = gRawContacts;
  const QByteArray file = BuildZudFile(c);
  for (auto _ : state) {
    ZudContents out;
    if (!ParseZudBytes(file, DefaultTestRecord(), &out).ok()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(out.current.constData());
  }
  state.SetBytesProcessed(state.iterations() * t.fileBytes);
}
BENCHMARK(BM_ParseLargestZudInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
