/*
 * Fabricates a twelve-channel close of any requested length, places it in the program's global
 * arrays and record, and owns the one main window the benchmarks share. The curves of a length are
 * computed at its first load and reused later, so a repeated load costs little more than resetting
 * the globals. runBenchmarks brackets everything: it creates the application before a benchmark
 * can ask for the window, and destroys the window before the application goes.
 */
#include "largest_test.h"

#include "frm_main.h"

#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "tests/sample_array.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace largest_test {

namespace {

using namespace brevik;

std::unique_ptr<TFrmMain> gWindow;

}  // namespace

void load(long samples) {
  struct Arrays {
    QByteArray current, travel, contacts;
  };
  static std::map<long, Arrays> made;
  Arrays& arrays = made[samples];
  if (arrays.current.isEmpty()) {
    const long n = samples;
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-30, 30);
    std::vector<int> t(n), c(n), k(n);
    // Contact bit of each channel, by channel number less one: channel 3 sets bit 6, channel 5
    // sets bit 2.
    const int bits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
    for (long i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / n;
      t[i] = static_cast<int>(u < 0.2   ? 2000
                              : u < 0.5 ? 2000 + (u - 0.2) * 40000
                                        : 14000 + 300 * std::sin((u - 0.5) * 60)) +
             noise(rng);
      c[i] = (u > 0.05 && u < 0.3 ? 900 : 20) + noise(rng) + 30;
      int w = 0;
      for (int ch = 1; ch <= 12; ++ch) {
        // Closing instants are staggered by 0.2 % of the test. Channel 1 closes at 0.452 and opens
        // again between 0.455 and 0.456, a bounce of about 990 samples when there are 990,000.
        const double at = 0.45 + 0.002 * ch;
        if (u >= at && !(u > at + 0.003 && u < at + 0.004)) w |= 1 << bits[ch - 1];
      }
      k[i] = w;
    }
    arrays.current = brevik::testing::makeArray(c, false, kCurveCurrent);
    arrays.travel = brevik::testing::makeArray(t, false, kCurveTravel);
    arrays.contacts = brevik::testing::makeArray(k, false, kCurveContacts);
  }
  ClearTestData();
  gTestRecord.bTimeBase = 0;
  gTestRecord.iM3TestTime = static_cast<int>(samples / 10000);  // in 0.1 s, 10,000 samples each
  gTestRecord.iTestMode = 3;
  gTestRecord.iOperateMode = 0;
  gTestRecord.iDuanKouShu = 3;
  gTestRecord.iTimeInterval = 1;
  SwitchChannelsByBreaks(gTestRecord);
  gbLittleEndian = false;
  gbDecimated = false;
  // QByteArray shares its data until one holder writes, so these assignments copy no samples, and
  // a later write to a global leaves the kept arrays intact.
  gCurrentData = gRawCurrent = arrays.current;
  gTravelData = gRawTravel = arrays.travel;
  gContactData = gRawContacts = arrays.contacts;
  giEndMargin = EndMarginFor(gTestRecord);
  giResolution = 1;
  gbHasData = true;
  gbSaved = false;
}

brevik::TFrmMain& window() {
  if (!gWindow) {
    gWindow = std::make_unique<TFrmMain>();
    gWindow->resize(1280, 800);
    gWindow->show();
  }
  return *gWindow;
}

int runBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir folder;
  qputenv("SUITE_PROGRAM_DIR", folder.path().toLocal8Bit());
  QApplication app(argc, argv);
  // No instrument here: the link's messages are answered at once.
  platform::setMessageBoxHandler(
      [](const platform::MessageBoxRequest&) { return static_cast<int>(platform::MbOk); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A widget must not outlive the QApplication, and this static pointer would otherwise be
  // released only after main returns.
  gWindow.reset();
  return 0;
}

}  // namespace largest_test
