// Window tests of the breaker analyzer: a fresh program folder, recorded
// boxes, and hand-made tests put into the program state as a data read
// leaves them.
#pragma once

#include "frm_main.h"
#include "frm_set_param.h"
#include "frm_test.h"

#include "breaker/breaker_sim.h"
#include "breaker/breaker_usb_sim.h"
#include "link/brantz_binding.h"
#include "link/instrument_link.h"
#include "platform/ini_file.h"
#include "usb/socket_protocol.h"

#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "testing/window_test.h"
#include "tests/sample_array.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace brevik::testing {

// A close of the given length (0.1 s units) at the record's time base:
// travel rising from 20 % to 50 % of the test with a small overshoot, coil
// current from 5 % to 30 %, the channels of three breaks closing one after
// the other near 45 % (A1 with a short bounce).
inline void LoadHandMadeClose(int testTime, bool tenthMs, int breaks = 1) {
  ClearTestData();
  gTestRecord.bTimeBase = tenthMs ? 1 : 0;
  gTestRecord.iM3TestTime = static_cast<uint8_t>(testTime);
  gTestRecord.iTestMode = 3;
  gTestRecord.iOperateMode = 0;
  gTestRecord.iDuanKouShu = static_cast<uint8_t>(breaks);
  gTestRecord.iTimeInterval = 1;
  SwitchChannelsByBreaks(gTestRecord);
  gbDecimated = false;
  gbLittleEndian = false;
  giResolution = 1;
  const long n = SampleFactorOf(gTestRecord) * testTime * 1000L;
  std::vector<int> travel(static_cast<size_t>(n)), current(static_cast<size_t>(n)), contacts(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / n;
    const double t = u < 0.2 ? 2000 : u < 0.5 ? 2000 + (u - 0.2) * 40000 : 14000 + 300 * std::sin((u - 0.5) * 60);
    travel[static_cast<size_t>(i)] = static_cast<int>(t) + static_cast<int>(i % 7) - 3;
    current[static_cast<size_t>(i)] = (u > 0.05 && u < 0.3 ? 900 : 20) + static_cast<int>(i % 5);
    int w = 0;
    const int bits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};  // channel -> bit of the word (high byte + 8)
    for (int c = 1; c <= 12; ++c) {
      const double closesAt = 0.45 + 0.002 * c;
      const bool bounce = c == 1 && u > closesAt + 0.003 && u < closesAt + 0.004;
      if (u >= closesAt && !bounce) w |= 1 << bits[c - 1];
    }
    contacts[static_cast<size_t>(i)] = w;
  }
  gCurrentData = makeArray(current, false, kCurveCurrent);
  gTravelData = makeArray(travel, false, kCurveTravel);
  gContactData = makeArray(contacts, false, kCurveContacts);
  gRawCurrent = gCurrentData;
  gRawTravel = gTravelData;
  gRawContacts = gContactData;
  giEndMargin = EndMarginFor(gTestRecord);
  gbHasData = true;
  gbSaved = false;
}

// A main window over a fresh program folder, linked over RS-232 to the
// breaker simulator on a pty (or, with usb set before open(), over the USB
// socket pipes through the Brantz library).
class MainWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    gTestRecord = DefaultTestRecord();
    gCmdType = 0;
    gbWaiting = gbReplyOk = false;
    gReplyBuf.clear();
    gStatusBuf.clear();
    gDataBuf.clear();
    gbChinese = true;
    savedRounds = giWaitRounds;
    giWaitRounds = 300;  // about 3 s for a missing reply
    // The parameter dialog that New opens is cancelled unless a test says otherwise.
    TFrmSetParam::setRunner([](TFrmSetParam*) { return int(QDialog::Rejected); });
    sim = std::make_unique<sim::BreakerSim>();
    QString error;
    ASSERT_TRUE(sim->start(&error)) << error.toStdString();
    TFrmMain::setFileChooser([this](QWidget*, bool save, const QString& folder, const QString&, const QString& title) {
      chooserCalls.push_back({save, folder, title});
      if (answers.empty()) return QString();
      const QString a = answers.front();
      answers.erase(answers.begin());
      return a;
    });
  }
  void TearDown() override {
    frm.reset();
    usbDevice.reset();
    qunsetenv(usb::kSocketEnv);
    sim.reset();
    giWaitRounds = savedRounds;
    TFrmMain::setTestWindowRunner({});
    TFrmSetParam::setRunner({});
    TFrmMain::setRecordChooser({});
    TFrmMain::setFileChooser({});
    gRecentFiles.clear();
    ClearTestData();
  }
  // The settings the window starts with: RS-232 on the simulator's pty, or USB.
  void writeSettings(bool usbMode, const QString& port) {
    platform::IniFile ini(folder.path() + "/Zud.ini");
    ini.writeBool("Common", "gbCommMode", usbMode);
    ini.writeString("Common", "Comm", port);
    ini.writeInteger("Common", "CommRate", 115200);
    ASSERT_TRUE(ini.save());
  }
  TFrmMain& open(bool usbMode = false) {
    if (usbMode) {
      SetBrantzLibraryPath(QStringLiteral(BRANTZ_LIBRARY_FILE));
      usbDevice = std::make_unique<sim::BreakerUsbDevice>(sim->sharedInstrument());
      QString error;
      EXPECT_TRUE(usbDevice->start(QString(), &error)) << error.toStdString();
      qputenv(usb::kSocketEnv, usbDevice->socketPath().toLocal8Bit());
    }
    if (!settingsWritten) writeSettings(usbMode, sim->portPath());
    frm = std::make_unique<TFrmMain>();
    EXPECT_TRUE(platform::waitUntil([this] { return frm->linkReady(); }, 20000));
    return *frm;
  }
  // The shipped translation files beside the program.
  void installLangFiles() {
    QDir(folder.path()).mkpath("Lang");
    for (const char* name : {"Chinese.lang", "English.lang"})
      QFile::copy(QStringLiteral(BREVIK_LANG_DIR "/") + name, folder.path() + "/Lang/" + name);
  }
  bool settingsWritten = false;
  int savedRounds = 0;
  std::unique_ptr<sim::BreakerSim> sim;
  std::unique_ptr<sim::BreakerUsbDevice> usbDevice;
  struct ChooserCall {
    bool save;
    QString folder;
    QString title;
  };
  std::vector<ChooserCall> chooserCalls;
  std::vector<QString> answers;
  std::unique_ptr<TFrmMain> frm;
};

}  // namespace brevik::testing
