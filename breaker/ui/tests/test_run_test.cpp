// The main window with the instrument: start-up in both link modes, the
// whole road of a test over RS-232 and over the USB pipes, the minimum-trip
// stepping, a cancelled test, a read that stalls half way, stored records
// and the shut-down.
#include "ui_fixture.h"

#include "link/comm_port.h"
#include "link/data_read.h"
#include "main_state.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "protocol/device_cmd.h"
#include "records/zud_file.h"
#include "translate.h"

#include <QGroupBox>
#include <QTimer>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace brevik::testing {
namespace {

// Writes bytes as two upper-case digits each with spaces between, so 0xFC 0x02 becomes "FC 02".
// The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is signed.
QString hexOf(const QByteArray& b) {
  QStringList parts;
  for (char c : b) parts << QStringLiteral("%1").arg(static_cast<uint8_t>(c), 2, 16, QLatin1Char('0')).toUpper();
  return parts.join(' ');
}

// Fixture for tests run against the simulated instrument. The parameters go into the global
// gTestRecord before the test action is triggered, a runner stands in for the operator at the test
// window, and the requests recorded by the simulator show what was sent.
class TestRunTest : public MainWindowTest {
 protected:
  QStringList serialRequests() const {
    QStringList out;
    // Eight bytes are enough for the short commands compared in full here, the longest of which
    // has seven. Longer requests are recognised by their beginning.
    for (const QByteArray& r : sim->requests()) out << hexOf(r.left(8));
    return out;
  }
  QStringList tableTexts(const QTableWidget* t) const {
    QStringList out;
    // A cell without an item still adds an empty string, so two lists of the same table line up
    // cell by cell.
    for (int r = 0; r < t->rowCount(); ++r)
      for (int c = 0; c < t->columnCount(); ++c) out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
  }
  // The test window's run: press "测试" and hand back its result.
  static int pressTest(TFrmTest* frm) {
    frm->show();
    // The result is read straight after the click, so this suits the modes in which the click
    // carries the test to its end. The minimum-trip mode goes on by timer and needs stepUntilDone
    // instead.
    frm->BtnTest->click();
    return frm->result();
  }
  // A time-speed close of 0.3 s at 0.1 ms, breaker open before the test.
  void timeSpeedTest() {
    gTestRecord.iTestMode = 3;
    // The time is in tenths of a second. At 0.1 ms per sample, 0.3 s gives 3000 samples, which at
    // two bytes each make 6000 bytes per curve.
    gTestRecord.iM3TestTime = 3;
    gTestRecord.bTimeBase = 1;
    gTestRecord.iDuanKouShu = 1;
    gTestRecord.iOperateMode = 0;
    // The channel switches follow from the number of breaks, so this comes after iDuanKouShu is
    // set and must be repeated when a test changes it.
    SwitchChannelsByBreaks(gTestRecord);
    sim->instrument().setChannels(0, 0);
  }
};

TEST_F(TestRunTest, StartUpOverRs232OpensThePortAndShakesHands) {
  TFrmMain& w = open();
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：RS232！"));
  EXPECT_EQ(boxes.count(), 0);
  // The handshake can reach the simulator a little after open() has returned, so the test waits
  // for it before reading the requests.
  ASSERT_TRUE(platform::waitUntil([&] { return !sim->requests().empty(); }, 3000));
  EXPECT_EQ(serialRequests().first(), "E0");
  EXPECT_TRUE(w.ActTest->isEnabled());
  EXPECT_FALSE(gbUsbLinkOpen);
}

TEST_F(TestRunTest, StartUpWithAPortThatDoesNotOpenSaysSoAndRunsWithoutALink) {
  // The settings name a port that does not exist in the test folder. They have to be in place
  // before open(), because the port is opened during start-up.
  writeSettings(false, folder.path() + "/no-such-port");
  settingsWritten = true;
  TFrmMain& w = open();
  const auto b = boxes.boxes();
  // Only the first and the last message are fixed: the port failure comes first and the failed
  // handshake ends the start-up.
  ASSERT_GE(b.size(), 2u);
  EXPECT_EQ(b[0].text, QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！"));
  EXPECT_EQ(b[0].caption, QString::fromUtf8("提示"));
  EXPECT_EQ(b.back().text, QString::fromUtf8("发送握手命令失败！"));
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：未连接！"));
  EXPECT_TRUE(w.ActTest->isEnabled());
}

TEST_F(TestRunTest, StartUpOverUsbShakesHandsOnThePipes) {
  // The options are set before the window opens, since they are picked up during start-up. The
  // second value, 0x02, comes back below as giDevPowerOption 2.
  sim->instrument().setOptions(1, 0x02);
  TFrmMain& w = open(true);
  EXPECT_EQ(w.StatusLink->text(), QString::fromUtf8("联机状态：USB！"));
  EXPECT_TRUE(gbUsbLinkOpen);
  EXPECT_FALSE(w.MMvoltageverify->isEnabled());
  EXPECT_EQ(giDevPowerOption, 2);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TestRunTest, AWholeTestOverRs232IsReadAnalysedDrawnSavedAndReopened) {
  TFrmMain& w = open();
  timeSpeedTest();
  std::vector<QString> lamps;
  TFrmMain::setTestWindowRunner([&](TFrmTest* frm) {
    // The lamps are copied before the test button is pressed, so they show the breaker as it stood
    // before the operation.
    for (int c = 0; c < 12; ++c) lamps.push_back(frm->hh[static_cast<size_t>(c)]->property("state").toString());
    EXPECT_TRUE(frm->GBSensor->isVisibleTo(frm));
    EXPECT_TRUE(frm->ImgSensor[1]->isVisibleTo(frm));  // the simulator's sensor 1
    EXPECT_FALSE(frm->ImgSensor[0]->isVisibleTo(frm));
    return pressTest(frm);
  });
  // Drops the start-up traffic, so that index 0 is the first request of the test itself.
  sim->clearRequests();
  w.ActTest->trigger();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  const QStringList req = serialRequests();
  ASSERT_GE(req.size(), 5);
  // The order matters here: parameters first, then the F7 and F8 queries, then the start with FA
  // and last the read with FC. The fourth byte of FA carries the step voltage in a minimum-trip
  // test and is 00 in this mode.
  EXPECT_TRUE(req[0].startsWith("F5 ")) << req[0].toStdString();
  EXPECT_EQ(req[1], "F7 AA 55");
  EXPECT_EQ(req[2], "F8 AA 55");
  EXPECT_EQ(req[3], "FA 02 01 00 AA 55");
  EXPECT_EQ(req[4], "FC 02 00 00 AA 55");
  ASSERT_EQ(lamps.size(), 12u);
  EXPECT_EQ(lamps[0], "1");  // A1 shown, open
  EXPECT_EQ(lamps[1], "0");  // A2 switched off
  // The test arrived whole, was analysed and drawn.
  EXPECT_TRUE(gbHasData);
  EXPECT_FALSE(gbSaved);
  // 3000 samples of two bytes make the 6000, and 8 more bytes frame the curve. Travel is sampled
  // like the current in this mode, so both have the same size.
  EXPECT_EQ(gCurrentData.size(), 3 * 2000 + 8);
  EXPECT_EQ(gTravelData.size(), 3 * 2000 + 8);
  EXPECT_EQ(gCurveMarks[0], 1);
  EXPECT_GT(w.MyChart->SeriesDistance->count(), 10);
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 未保存数据"));
  EXPECT_EQ(gTestRecord.TestDate.Year, QDate::currentDate().year());
  // Kept to compare with the table after the file has been saved and opened again.
  const QStringList results = tableTexts(w.SGData);
  EXPECT_FALSE(w.results().SGData.cell(1, 1).isEmpty());

  const QString file = folder.path() + "/road.zud";
  // One answer for the save and one for the open, both naming the same file.
  answers = {file, file};
  w.ActSave->trigger();
  EXPECT_TRUE(gbSaved);
  // Clearing the window first makes sure that what appears after the open came from the file and
  // not from memory.
  w.ActNew->trigger();
  EXPECT_FALSE(gbHasData);
  w.ActOpen->trigger();
  EXPECT_TRUE(gbHasData);
  EXPECT_EQ(tableTexts(w.SGData), results);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TestRunTest, AWholeTestOverUsbReadsEveryBlockOfALongFullRateCurve) {
  TFrmMain& w = open(true);
  // A time test of 2.5 s at 0.01 ms: 500,000 bytes per curve, three blocks.
  gTestRecord.iTestMode = 2;
  gTestRecord.iM3TestTime = 25;
  gTestRecord.bTimeBase = 0;
  gTestRecord.iDuanKouShu = 1;
  gTestRecord.iOperateMode = 0;
  SwitchChannelsByBreaks(gTestRecord);
  sim->instrument().setChannels(0, 0);
  TFrmMain::setTestWindowRunner(&TestRunTest::pressTest);
  w.ActTest->trigger();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  QStringList req;
  // Over the pipes the commands go without the closing AA 55 of the serial link, so F7 is a single
  // byte here.
  for (const QByteArray& r : usbDevice->requests()) req << hexOf(r.left(6));
  EXPECT_TRUE(req.contains("F7")) << req.join(" | ").toStdString();
  EXPECT_FALSE(req.contains("F8"));  // only the time-speed modes ask for the sensor
  EXPECT_TRUE(req.contains("FC 04 00 01 00 00"));
  // The fifth byte selects what is read and the sixth is the block, counted from 0. Blocks 00 to
  // 02 cover the 500,000 bytes, so a request for 03 would run past the end of the curve.
  for (const char* part : {"FC 04 00 01 01 00", "FC 04 00 01 01 01", "FC 04 00 01 01 02", "FC 04 00 01 03 02"})
    EXPECT_TRUE(req.contains(part)) << part;
  EXPECT_FALSE(req.contains("FC 04 00 01 02 00"));  // no travel in a time test
  EXPECT_FALSE(req.contains("FC 04 00 01 01 03"));
  ASSERT_EQ(gCurrentData.size(), 500000 + 8);
  EXPECT_TRUE(gbLittleEndian);
  // The last words of the curve are the instrument's.
  const sim::BreakerInstrument::Test t = sim->instrument().lastTest();
  const QByteArray expected = sim::BreakerInstrument::curve(t, 1, true);
  // The data start after six leading bytes, so the comparison covers all 250,000 samples,
  // including both block boundaries.
  EXPECT_EQ(gCurrentData.mid(6, 500000), expected.mid(6, 500000));
  EXPECT_TRUE(gTravelData.isEmpty());
  EXPECT_TRUE(gbHasData);
  EXPECT_GT(w.MyChart->SeriesI->count(), 10);
}

TEST_F(TestRunTest, ACancelledTestSwitchesThePowerOffWithTheMinTripStartVoltage) {
  TFrmMain& w = open();
  timeSpeedTest();
  // 30 is 1E in hexadecimal, the value expected in the power-off request below. The setting
  // belongs to the minimum-trip mode, yet it is sent although this is a time-speed test.
  gTestRecord.iM1StartVoltage = 30;
  TFrmMain::setTestWindowRunner([](TFrmTest* frm) {
    frm->show();
    frm->BtnCancel->click();
    return frm->result();
  });
  sim->clearRequests();
  w.ActTest->trigger();
  // The power-off request may arrive after the action has returned, so it is waited for. The third
  // byte is 00 for off, where the minimum-trip test expects 01 for on.
  ASSERT_TRUE(platform::waitUntil([&] { return serialRequests().contains("F9 03 00 00 1E AA 55"); }, 3000))
      << serialRequests().join(" | ").toStdString();
  // No read may follow a cancelled test.
  EXPECT_FALSE(serialRequests().join(" ").contains("FC"));
  EXPECT_FALSE(gbPowerOn);
  EXPECT_FALSE(gbHasData);
}

// Adds the stepped test, in which each press of the test button tries one voltage and the window
// raises it for the next press. The parameters and the simulated breaker's operating voltage are
// set together, so a test decides at which step the breaker acts, or that it never does.
class MinTripTest : public TestRunTest {
 protected:
  void minTrip(int start, int step, int stop, int actsAt) {
    gTestRecord.iTestMode = 1;
    gTestRecord.iDuanKouShu = 1;
    gTestRecord.iOperateMode = 0;
    gTestRecord.iSourceMode = 1;
    gTestRecord.iM1StartVoltage = start;
    gTestRecord.iM1VoltageOffset = static_cast<uint8_t>(step);
    gTestRecord.iM1StopVoltage = stop;
    gTestRecord.iM1TimeOffset = 1;
    SwitchChannelsByBreaks(gTestRecord);
    sim->instrument().setChannels(0, 0);
    // The simulated breaker operates from this voltage up. A value above the stop voltage gives a
    // breaker that never moves.
    sim->instrument().setActionVoltage(actsAt);
  }
  // Power on, then "测试" until the window says it finished (or stopped).
  int stepUntilDone(TFrmTest* frm, QStringList* tips) {
    frm->show();
    frm->BtnStart->click();
    // The start button changes its caption once the power is on, and no step may be pressed before
    // that.
    EXPECT_TRUE(platform::waitUntil([&] { return frm->BtnStart->text() == QString::fromUtf8("关闭"); }, 8000));
    EXPECT_TRUE(gbPowerOn);
    // The limit of ten presses keeps a window that never finishes from looping for ever; the tests
    // here need no more than three.
    for (int k = 0; k < 10; ++k) {
      frm->BtnTest->click();
      // A step is over only when the timer has stopped and the button shows its normal caption
      // again.
      EXPECT_TRUE(platform::waitUntil(
          [&] { return !frm->Timer1->isActive() && frm->BtnTest->text() == QString::fromUtf8("测试"); }, 8000));
      tips->push_back(frm->lblTip->text());
      // The window switches the power off when the breaker has operated or the stop voltage is
      // reached, and that ends the stepping.
      if (!gbPowerOn) break;
    }
    frm->BtnCancel->click();
    return frm->result();
  }
};

TEST_F(MinTripTest, StepsUpUntilTheBreakerOperates) {
  sim->instrument().setOptions(0, 0);  // internal power switched by the program
  TFrmMain& w = open();
  // Steps of 20 from 30 give 30, 50 and 70, sent as 1E, 32 and 46. The breaker acts at 70, so 90,
  // which is 5A, must not be sent, and three presses leave three tips.
  minTrip(30, 20, 110, 70);
  QStringList tips;
  TFrmMain::setTestWindowRunner([&](TFrmTest* frm) { return stepUntilDone(frm, &tips); });
  sim->clearRequests();
  w.ActTest->trigger();
  const QStringList req = serialRequests();
  EXPECT_TRUE(req.contains("F9 03 01 00 1E AA 55")) << req.join(" | ").toStdString();
  EXPECT_TRUE(req.contains("FA 02 01 1E AA 55"));
  EXPECT_TRUE(req.contains("FA 02 01 32 AA 55"));
  EXPECT_TRUE(req.contains("FA 02 01 46 AA 55"));
  EXPECT_FALSE(req.contains("FA 02 01 5A AA 55"));
  ASSERT_EQ(tips.size(), 3);
  EXPECT_EQ(tips[0], QString::fromUtf8("按测试继续，按取消退出！"));
  EXPECT_EQ(tips[2], QString::fromUtf8("已完成低电压动作实验！"));
  EXPECT_EQ(giMinTripVoltage, 70);
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
}

TEST_F(MinTripTest, StopsAtTheEndVoltageWithThePowerOffAndNeverWrapsTheByte) {
  sim->instrument().setOptions(0, 0);
  TFrmMain& w = open();
  // The steps are 180 and 220, sent as B4 and DC. The next would be 260, which is already the stop
  // voltage, so the test ends there.
  minTrip(180, 40, 260, 300);  // never operates; 260 V does not fit the step byte
  QStringList tips;
  TFrmMain::setTestWindowRunner([&](TFrmTest* frm) { return stepUntilDone(frm, &tips); });
  sim->clearRequests();
  w.ActTest->trigger();
  const QStringList req = serialRequests();
  EXPECT_TRUE(req.contains("FA 02 01 B4 AA 55")) << req.join(" | ").toStdString();  // 180
  EXPECT_TRUE(req.contains("FA 02 01 DC AA 55"));                                   // 220
  for (const QString& r : req) {
    if (!r.startsWith("FA 02 01")) continue;
    // The text "FA 02 01 " is nine characters long, so the two digits from position 9 are the
    // voltage.
    const int v = r.mid(9, 2).toInt(nullptr, 16);
    EXPECT_GE(v, 180) << r.toStdString();  // 260 sent as its low byte would read 4
  }
  EXPECT_TRUE(req.contains("F9 03 00 00 B4 AA 55"));  // power off with the start voltage
  EXPECT_FALSE(gbPowerOn);
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("已到终止电压，开关未动作！"));
}

TEST_F(TestRunTest, AReadThatStallsHalfWayKeepsTheOldTestAndSaysWhy) {
  TFrmMain& w = open();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  gbSaved = true;
  const QByteArray oldCurrent = gCurrentData;
  const QStringList oldResults = tableTexts(w.SGData);
  timeSpeedTest();
  giDataQuietMs = 1500;
  sim->setStreamCut(193 + 3000);
  TFrmMain::setTestWindowRunner(&TestRunTest::pressTest);
  w.ActTest->trigger();
  giDataQuietMs = 5000;
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("读取数据超时，数据不完整！"));
  EXPECT_EQ(gCurrentData, oldCurrent);
  EXPECT_TRUE(gbHasData);
  EXPECT_EQ(tableTexts(w.SGData), oldResults);
  EXPECT_FALSE(gbWaiting);
}

TEST_F(TestRunTest, AUsbReadThatGetsNoReplyKeepsTheOldTestAndSaysWhy) {
  TFrmMain& w = open(true);
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  w.DrawCurves();
  gbSaved = true;
  const QByteArray oldCurrent = gCurrentData;
  timeSpeedTest();
  // The fault is set only after the test has run, so that the parameters and the start are still
  // answered and the failure falls on the read.
  TFrmMain::setTestWindowRunner([this](TFrmTest* frm) {
    const int r = pressTest(frm);
    sim::Faults f;
    f.noReply = true;  // the instrument goes quiet once the test ran
    usbDevice->requestPipes().setFaults(f);
    return r;
  });
  w.ActTest->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("获取参数失败！"));
  EXPECT_EQ(gCurrentData, oldCurrent);
  EXPECT_TRUE(gbHasData);
  usbDevice->requestPipes().clearFaults();  // the closing notice is answered again
}

TEST_F(TestRunTest, StoredRecordsAreCountedThenTheChosenOneIsRead) {
  TFrmMain& w = open();
  timeSpeedTest();
  sim->instrument().setParams(ParamFrame(gTestRecord));
  sim->instrument().runTest();
  ASSERT_TRUE(sim->instrument().saveToCard());
  sim->instrument().runTest();
  ASSERT_TRUE(sim->instrument().saveToCard());
  int offered = 0;
  TFrmMain::setRecordChooser([&](QWidget*, int count) {
    offered = count;
    return 2;
  });
  sim->clearRequests();
  w.ActUpTestRecord->trigger();
  EXPECT_EQ(offered, 2);
  const QStringList req = serialRequests();
  ASSERT_GE(req.size(), 2);
  EXPECT_EQ(req[0], "FD AA 55");
  EXPECT_EQ(req[1], "FC 02 02 00 AA 55");
  EXPECT_TRUE(gbHasData);
  EXPECT_NE(gTestRecord.TestDate.Year, 0);  // the record's own date
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  // The record read is an unsaved test, in the caption too, in both languages.
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("dorevodedi(3.6) - 未保存数据"));
  gbSaved = true;
  gbChinese = false;
  w.ActUpTestRecord->trigger();
  EXPECT_TRUE(gbHasData);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Vorizur Eruvude Doveraro(3.6) -Unsaved"));
  gbChinese = true;
}

TEST_F(TestRunTest, AHeaderOutsideTheFileRangesIsRefusedAndTheLoadedTestStays) {
  // Each case spoils one field only. 0xFC is 252 tenths of a second, hence the 25.2 in the
  // message, and the rate flag knows only 0 for 0.01 ms and 1 for 0.1 ms. The last case repeats
  // the bad length over USB, so both read paths have to check the header.
  const struct {
    bool usb;
    uint8_t length, timeBase;
    const char* why;
  } cases[] = {
      {false, 0xFC, 1, "测量时间 25.2 无效。"},
      {false, 3, 2, "采样率标志 2 无效。"},
      {true, 0xFC, 1, "测量时间 25.2 无效。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "usb " << c.usb << " length " << int(c.length) << " flag " << int(c.timeBase));
    TFrmMain& w = open(c.usb);
    LoadHandMadeClose(3, true);
    w.RefreshResults();
    gbSaved = true;
    const QByteArray oldCurrent = gCurrentData;
    // The bad header starts as a copy of the loaded test, so the other fields stay valid and the
    // message can only come from the changed one.
    TDataTableType bad = gTestRecord;
    bad.iTestMode = 3;
    bad.iM3TestTime = c.length;
    bad.bTimeBase = c.timeBase;
    sim::BreakerInstrument::Test stored;
    stored.params = ParamFrame(bad);
    stored.when = QDateTime(QDate(2026, 5, 1), QTime(9, 30));
    sim->instrument().addRecord(stored);
    // Returning the count picks the last record, which is the one just added, even if records of
    // earlier cases are still stored.
    TFrmMain::setRecordChooser([](QWidget*, int count) { return count; });
    sim->setStreamCut(193 + 64);  // the instrument would go on for minutes
    boxes.clear();
    w.ActUpTestRecord->trigger();
    ASSERT_EQ(boxes.count(), 1) << boxes.lastText().toStdString();
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("仪器送来的测试数据无效：") + QString::fromUtf8(c.why));
    // With nothing awaited and no command pending, the refused read is fully ended.
    EXPECT_FALSE(gbWaiting);
    EXPECT_EQ(gCmdType, 0);
    EXPECT_EQ(gCurrentData, oldCurrent);
    // The window goes before the USB device it talks to, and the variable is cleared so that the
    // next open() does not find the old socket.
    frm.reset();
    usbDevice.reset();
    qunsetenv(usb::kSocketEnv);
  }
}

TEST_F(TestRunTest, ShutDownSendsTheClosingNoticeEndsTheThreadAndKeepsTheSettings) {
  TFrmMain& w = open();
  w.close();
  // The thread has to be gone once the window is closed, before the window itself is destroyed.
  EXPECT_EQ(w.curveThread(), nullptr);
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().closeNotices() == 1; }, 3000));
  // Destroying the window also releases the serial port object, and the settings are read back
  // only after that.
  frm.reset();
  EXPECT_EQ(SerialComm(), nullptr);
  platform::IniFile ini(folder.path() + "/Zud.ini");
  EXPECT_EQ(ini.readString("Common", "Comm", QString()), sim->portPath());
}

}  // namespace
}  // namespace brevik::testing

namespace brevik::testing {
namespace {

// A test of twelve channels from the simulator, as the operator sees it: the
// results are in the grid the window shows. With BREVIK_SHOTS set to a
// folder, both pages are saved there as pictures at 800 x 600 and at a wide
// size, in Chinese and in English.
TEST_F(TestRunTest, AWholeTestFromTheSimulatorShowsItsResultsInTheGrid) {
  installLangFiles();
  TFrmMain& w = open();
  timeSpeedTest();
  // Replaces the single break set by timeSpeedTest. Three breaks use all twelve channels, so the
  // switches are derived again.
  gTestRecord.iDuanKouShu = 3;
  SwitchChannelsByBreaks(gTestRecord);
  TFrmMain::setTestWindowRunner(&TestRunTest::pressTest);
  w.resize(800, 600);
  w.show();
  w.ActTest->trigger();
  ASSERT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  ASSERT_TRUE(gbHasData);
  // Row 0 holds the headings, so the channels are in rows 1 to 12.
  for (int row = 1; row <= 12; ++row) EXPECT_FALSE(w.channelCell(1, row).isEmpty()) << row;
  EXPECT_EQ(w.channelCell(1, 1), w.results().SGData.cell(1, 1));
  // The titles as the instrument's header brings them (the simulator's own).
  EXPECT_FALSE(w.titleTexts()[0].trimmed().isEmpty());
  // The date is written without leading zeros and the time with two digits, for example 2026-5-1
  // 09:30:00.
  EXPECT_EQ(w.titleTexts()[8], platform::cformat("%d-%d-%d %.2d:%.2d:%.2d", gTestRecord.TestDate.Year,
                                                 gTestRecord.TestDate.Month, gTestRecord.TestDate.Day,
                                                 gTestRecord.TestDate.Hour, gTestRecord.TestDate.Minute,
                                                 gTestRecord.TestDate.Second));

  const QString shots = qEnvironmentVariable("BREVIK_SHOTS");
  // An ordinary run ends here; the rest only takes the pictures.
  if (shots.isEmpty()) return;
  for (const bool chinese : {true, false}) {
    // The flag is set before the refreshing calls, which build their texts again in the language
    // it selects.
    gbChinese = chinese;
    TranslateForm(chinese, &w);
    w.UpdateCaption();
    w.RefreshResults();
    w.ShowTitleFields();
    w.ShowReadingsAt(1500);
    w.RequestCursorAt(1300);
    w.RequestCursorAt(1700);
    for (const QSize size : {QSize(800, 600), QSize(1500, 950)}) {
      w.resize(size);
      // Gives the new size time to take effect before the window is grabbed.
      platform::delayMs(300);
      // The language and the width keep the file names apart, for example zh-800 and en-1500.
      const QString tag = QStringLiteral("%1-%2").arg(chinese ? "zh" : "en").arg(size.width());
      w.ActPara->trigger();
      platform::delayMs(200);
      w.grab().save(shots + "/curves-" + tag + ".png");
      w.ActDataTable->trigger();
      platform::delayMs(200);
      w.grab().save(shots + "/table-" + tag + ".png");
    }
    w.ClearCursors();
  }
  // The loop ends in English, and the flag is a global that would carry over into later tests.
  gbChinese = true;
}

// The speed view of a time-speed test on the simulator's breaker (its
// vacuum mechanism: a close raises the travel count, an open lowers it):
// close, open and close-open with the nominal-length sensor, close and open
// also with the sensor calibrated to the breaker's 11 mm stroke (a
// close-open ends where it began, which leaves that set-up no stroke), and
// an open whose 6 mm speed window is faster than its fastest 10 ms.
struct SpeedCase {
  const char* name;
  int operation;   // 0 close, 1 open, 2 close-open
  int setUp;       // iResSetUp
  int definition;  // iOutSddyS
};

TEST_F(TestRunTest, TheSpeedCurveRisesWithTheStrokeAndItsLabelIsTheTablesMaximumSpeed) {
  const SpeedCase cases[] = {
      {"close, nominal length", 0, 0, 16},      {"open, nominal length", 1, 0, 16},
      {"close-open, nominal length", 2, 0, 16}, {"close, calibrated", 0, 1, 16},
      {"open, calibrated", 1, 1, 16},           {"open, 6 mm window", 1, 0, 48},
  };
  TFrmMain& w = open();
  TFrmMain::setTestWindowRunner(&TestRunTest::pressTest);
  QString closeMaximum;  // the table's maximum speed of the close
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    timeSpeedTest();
    gTestRecord.iOperateMode = static_cast<uint8_t>(c.operation);
    gTestRecord.iResSetUp = static_cast<uint8_t>(c.setUp);
    gTestRecord.iTestResDistance = 110;
    gTestRecord.iOutSddyS = c.definition;
    gTestRecord.iM3TestTime = c.operation == 2 ? 4 : 3;
    gTestRecord.iCloseOpenDelay = 150;
    sim->instrument().setChannels(0, c.operation == 1 ? 0x15 : 0);  // A1, B1, C1 closed before an open
    gbSaved = true;                                                 // the last case's test needs no saving
    if (!w.SBDistance->isChecked()) w.SBDistance->click();
    w.ActTest->trigger();
    ASSERT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
    ASSERT_TRUE(gbHasData);
    const int window = 100 * SampleFactor();
    // The maximum speed an operator reads under the channel buttons: the
    // table's for a close and an open; a close-open's table has none, and
    // its first stroke is the close.
    const QString table = w.channelCell(5, 12);
    if (c.operation == 0 && c.setUp == 0) closeMaximum = table;
    const QString want = c.operation == 2 ? closeMaximum : table;
    ASSERT_FALSE(want.isEmpty());
    // Drawn with speed shown, and redrawn by the speed button.
    for (const bool redraw : {false, true}) {
      SCOPED_TRACE(redraw ? "speed button" : "drawn");
      if (redraw) {
        w.SBDistance->click();
        w.sBSpeed->click();
      } else {
        w.sBSpeed->click();
        w.DrawCurves();
      }
      EXPECT_EQ(w.lblMaxDg->text().toStdString(), want.toStdString());
      // The curve (drawn from the filtered travel) is highest where the first
      // stroke moves the contact, and a close-open's lowest where it opens.
      const QList<QPointF> points = w.MyChart->SeriesSpeed->points();
      ASSERT_GT(points.size(), 10);
      auto byY = [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); };
      auto travelGain = [&](const QPointF& p) {
        const int at = static_cast<int>(p.x());
        return FilteredTravelAt(at + window) - FilteredTravelAt(at);
      };
      const QPointF top = *std::max_element(points.begin(), points.end(), byY);
      EXPECT_EQ(travelGain(top) > 0, c.operation != 1) << top.x();
      if (c.operation == 2) {
        const QPointF bottom = *std::min_element(points.begin(), points.end(), byY);
        EXPECT_LT(travelGain(bottom), 0) << bottom.x();
      }
    }
  }
}

// With fresh settings (a Zud.ini that holds only the link) the test window
// lights the channels of the number of breaks, as after the parameter
// dialog's OK: A1, B1 and C1 of one break a phase.
TEST_F(TestRunTest, FreshSettingsLightTheChannelsOfTheNumberOfBreaks) {
  TFrmMain& w = open();
  EXPECT_EQ(gTestRecord.iDuanKouShu, 1);
  std::vector<QString> lamps;
  TFrmMain::setTestWindowRunner([&](TFrmTest* frm) {
    for (QLabel* lamp : frm->hh) lamps.push_back(lamp->property("state").toString());
    return int(QDialog::Rejected);
  });
  w.ActTest->trigger();
  ASSERT_EQ(lamps.size(), 12u);
  for (int c = 1; c <= 12; ++c)
    EXPECT_EQ(lamps[static_cast<size_t>(c - 1)] != "0", c == 1 || c == 5 || c == 9) << c;
}

// The test window in every time mode and both languages: no control is
// squeezed below the height it needs, the power lamp least of all, and
// everything lies inside the window.
TEST_F(TestRunTest, TheTestWindowCutsNoControlInAnyTimeMode) {
  installLangFiles();
  TFrmMain& w = open();
  for (const bool chinese : {true, false}) {
    for (const int mode : {2, 3, 4}) {
      SCOPED_TRACE(::testing::Message() << (chinese ? "Chinese" : "English") << ", mode " << mode);
      gbChinese = chinese;
      timeSpeedTest();
      gTestRecord.iTestMode = static_cast<uint8_t>(mode);
      int height = 0;
      TFrmMain::setTestWindowRunner([&](TFrmTest* frm) {
        frm->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frm));
        height = frm->height();
        std::vector<QWidget*> controls = {frm->Image1,           frm->BtnStart,         frm->BtnTest,
                                          frm->BtnCancel,        frm->BtnRefresh,       frm->EdtTestMode,
                                          frm->EdtM1AutoMode,    frm->EdtVoltageOffset, frm->EdtM1TimeOffset,
                                          frm->EdtCloseOpenCtrl, frm->EdtSourceCtrl};
        for (QWidget* c : controls) {
          if (!c->isVisibleTo(frm)) continue;
          SCOPED_TRACE(c->objectName().toStdString());
          EXPECT_GE(c->height(), c->minimumSizeHint().height());
          const QRect inWindow(c->mapTo(frm, QPoint(0, 0)), c->size());
          EXPECT_TRUE(frm->rect().contains(inWindow)) << inWindow.y() << "+" << inWindow.height();
        }
        EXPECT_GE(frm->Image1->height(), frm->Image1->pixmap().height());
        return int(QDialog::Rejected);
      });
      w.ActTest->trigger();
      // The window keeps its design's height where its controls fit in it.
      EXPECT_GE(height, mode == 2 ? 524 : 594);
    }
  }
  gbChinese = true;
}

// A time test (test mode 2) reads no travel: its close has no speed, and the
// table says so as "0.00", not "-0.00".
TEST_F(TestRunTest, ATimeTestWithoutTravelShowsItsSpeedsAsZero) {
  TFrmMain& w = open();
  timeSpeedTest();
  gTestRecord.iTestMode = 2;
  TFrmMain::setTestWindowRunner(&TestRunTest::pressTest);
  w.ActTest->trigger();
  ASSERT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  ASSERT_TRUE(gbHasData);
  EXPECT_TRUE(gTravelData.isEmpty());
  EXPECT_FALSE(w.channelCell(1, 1).isEmpty());  // the close was timed
  EXPECT_EQ(w.channelCell(5, 11), "0.00");
  EXPECT_EQ(w.channelCell(5, 12), "0.00");
  for (int phase = 1; phase <= 3; ++phase) {
    EXPECT_EQ(w.phaseCell(phase, 9), "0.00") << phase;
    EXPECT_EQ(w.phaseCell(phase, 10), "0.00") << phase;
  }
}

// "历史记录..." with a test that is not stored: it asks first, as "新建" and
// "测试" ask. Yes saves it before the record is read; No lets it go; a save
// that does not happen (the save dialog cancelled) keeps it loaded.
TEST_F(TestRunTest, StoredRecordsAskToSaveAnUnsavedTestFirst) {
  TFrmMain& w = open();
  timeSpeedTest();
  sim->instrument().setParams(ParamFrame(gTestRecord));
  sim->instrument().runTest();
  ASSERT_TRUE(sim->instrument().saveToCard());
  TFrmMain::setRecordChooser([](QWidget*, int) { return -1; });  // the record dialog cancelled
  const QString question = QString::fromUtf8("要保存当前的测试数据吗？");
  const QString file = folder.path() + "/kept.zud";

  // Yes: saved under the chosen name before anything is read.
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  boxes.queueAnswer(platform::MbYes);
  answers = {file};
  w.ActUpTestRecord->trigger();
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, question);
  EXPECT_TRUE(QFile::exists(file));

  // The save dialog cancelled: nothing is read and the test stays.
  boxes.clear();
  LoadHandMadeClose(3, true);
  w.RefreshResults();
  const QString before = w.channelCell(1, 1);
  ASSERT_FALSE(before.isEmpty());
  sim->clearRequests();
  boxes.queueAnswer(platform::MbYes);
  answers = {};
  w.ActUpTestRecord->trigger();
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_TRUE(gbHasData);
  EXPECT_FALSE(gbSaved);
  EXPECT_EQ(w.channelCell(1, 1), before);
  EXPECT_FALSE(serialRequests().contains("FD AA 55"));

  // No: the test goes and the records are counted.
  boxes.clear();
  boxes.queueAnswer(platform::MbNo);
  w.ActUpTestRecord->trigger();
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, question);
  EXPECT_TRUE(serialRequests().contains("FD AA 55"));
  EXPECT_FALSE(gbHasData);

  // A stored test is not asked about.
  boxes.clear();
  LoadHandMadeClose(3, true);
  gbSaved = true;
  w.ActUpTestRecord->trigger();
  for (const platform::MessageBoxRequest& b : boxes.boxes()) EXPECT_NE(b.text, question);
}

}  // namespace
}  // namespace brevik::testing
