// The FC data read over RS-232: the instrument streams the 193-byte header
// and the sample arrays at the line rate; the program's reader thread polls
// every 100 ms and hands each delivery to the user-interface thread, which
// appends it to the data collector. Reported as a ratio of the time taken to
// the line's own limit (bytes x 10 / baud): target within 5 % of the limit
// plus one poll interval.
//
// Arguments: baud rate, test length (0.1 s), time base (1: 0.1 ms, 0:
// 0.01 ms). The largest test over RS-232 is 20.0 s at 0.1 ms (1.2 MB) or
// 9.9 s at 0.01 ms (5.9 MB); run those one at a time with
// --benchmark_filter, they take minutes.
#include "breaker/breaker_sim.h"
#include "link/comm_port.h"
#include "protocol/device_cmd.h"
#include "link/instrument_link.h"
#include "protocol/reply_parser.h"
#include "platform/delay.h"
#include "records/program_state.h"
#include "records/test_record.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

using namespace brevik;

static void BM_SerialDataRead(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;  // header and all three curves
  r.iM3TestTime = static_cast<uint8_t>(state.range(1));
  r.bTimeBase = static_cast<uint8_t>(state.range(2));

  sim::BreakerSim instrument;
  instrument.setLineRate(baud);
  instrument.instrument().setParams(ParamFrame(r));
  instrument.instrument().runTest();
  const int total = static_cast<int>(
      instrument.instrument().serialStream(instrument.instrument().lastTest()).size());
  if (!instrument.start()) {
    state.SkipWithError("no pty");
    return;
  }
  TCommDataWindow receiver;
  SetCommDataTarget(&receiver);
  TSerialComm comm;
  SetSerialComm(&comm);
  comm.SetCallback(&SerialReceive);
  if (!comm.Open(instrument.portPath(), baud, 8, 0, 0, 0)) {
    state.SkipWithError("port does not open");
    return;
  }
  const double limit = static_cast<double>(total) * 10.0 / baud;  // seconds
  double worst = 0;
  for (auto _ : state) {
    gDataBuf.clear();
    gDataBuf.reserve(total);
    BeginReply(cmdReadData);
    QElapsedTimer t;
    t.start();
    WriteSerialFrame(SerialReadDataFrame(0));
    const bool whole = platform::waitUntil([&] { return gDataBuf.size() >= total; },
                                           static_cast<int>(limit * 1000 * 2 + 10000), 10);
    const double s = t.nsecsElapsed() / 1e9;
    state.SetIterationTime(s);
    if (!whole) {
      state.SkipWithError("the stream did not arrive whole");
      break;
    }
    worst = std::max(worst, s);
    platform::delayMs(300);  // the line goes quiet before the next read
  }
  SetSerialComm(nullptr);
  SetCommDataTarget(nullptr);
  state.counters["bytes"] = total;
  state.counters["line_limit_s"] = limit;
  state.counters["ratio"] = worst / limit;
  state.counters["ratio_to_limit_plus_poll"] = worst / (limit + kCommPollMs / 1000.0);
  // The target: within 5 % of the line limit plus one poll interval.
  state.counters["target_met"] = worst <= 1.05 * limit + kCommPollMs / 1000.0 ? 1 : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}

// Test length 3 (0.3 s) at 0.1 ms: a quick run.
BENCHMARK(BM_SerialDataRead)->Args({57600, 3, 1})->Args({115200, 3, 1})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// The largest tests over RS-232.
BENCHMARK(BM_SerialDataRead)->Args({57600, 200, 1})->Args({115200, 200, 1})
    ->Args({57600, 99, 0})->Args({115200, 99, 0})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
