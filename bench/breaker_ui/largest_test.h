// The largest test of the breaker analyzer (9.9 s at 0.01 ms per sample,
// 990,000 samples per curve, twelve channels) and the main window the
// benchmarks of bench/breaker_ui run it in.
#pragma once

namespace brevik {
class TFrmMain;
}

namespace largest_test {

// Samples in each curve of the largest test.
constexpr long kSamples = 990000;

// Bytes of one curve's samples (16 bits each), the unit the heap benchmark
// counts copies in.
constexpr long kCurveBytes = 2 * kSamples;

// Puts the largest close in place as the arrays stand when the data read
// is complete (gCurrentData, gTravelData, gContactData and their raw
// copies), with the test record that goes with it. A shorter close of the
// same shape takes `samples` (a multiple of 10,000: 0.1 s each). The
// arrays of each length are made once and kept (the globals share them).
void load(long samples = kSamples);

// The main window, made and shown at its first use (1280 x 800).
brevik::TFrmMain& window();

// Runs the benchmarks of the command line in an application on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise), with a
// program folder of its own and message boxes answered at once.
int runBenchmarks(int argc, char** argv);

}  // namespace largest_test
