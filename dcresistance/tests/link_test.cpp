// The serial port with its monitor thread and the instrument's senders,
// against the instrument's simulator over a pseudo-terminal.
#include "analysis/measurement_model.h"
#include "link/instrument.h"
#include "protocol/reply_frame.h"

#include "dcresistance_sim.h"
#include "platform/delay.h"
#include "qt_print.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

using namespace quorvex;

namespace {

// Stands in for the frame window: gathers the bytes the monitor thread hands
// over and the errors it reports.
class Owner : public QObject {
 public:
  // Every byte as delivered, framed or not, so a test can tell whether anything still arrives
  // after a close.
  QByteArray bytes;
  ReplyAssembler assembler;
  std::vector<QByteArray> frames;
  std::vector<QString> errors;
  bool vanished = false;
  // Set when a message is handled on a thread other than the one the owner lives on; the monitor
  // thread must never run this handler itself.
  bool wrongThread = false;
  // Sleeping in the handler also holds up the monitor thread, because each byte is sent and waited
  // for.
  int delayPerByteMs = 0;

 protected:
  bool event(QEvent* e) override {
    if (const auto* m = platform::WindowMessage::from(e)) {
      if (QThread::currentThread() != thread()) wrongThread = true;
      if (m->message == WM_SERIAL_BYTE) {
        bytes.append(static_cast<char>(m->wParam));
        if (assembler.addByte(static_cast<std::uint8_t>(m->wParam)))
          while (assembler.hasFrame()) frames.push_back(assembler.takeFrame().raw());
        if (delayPerByteMs) QThread::msleep(static_cast<unsigned long>(delayPerByteMs));
        return true;
      }
      if (m->message == WM_SERIAL_ERROR) {
        errors.push_back(QString::fromUtf8(m->payload));
        // A nonzero wParam marks the error of a port that is gone, as opposed to a failed write.
        vanished = m->wParam != 0;
        return true;
      }
    }
    return QObject::event(e);
  }
};

// Tests create the CInstrument as a local, so it is destroyed before the fixture's owner, which
// the monitor thread reads through a raw pointer.
class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    // COM3 and COM12 both lead to the one simulated port, so short and long port names can be
    // tried against the same simulator. The variable has to be set before a test opens a port.
    qputenv("SUITE_PORTS", ("COM3=" + sim.portPath() + ";COM12=" + sim.portPath()).toLocal8Bit());
  }
  void TearDown() override { qunsetenv("SUITE_PORTS"); }
  // Frames are added only in Owner::event, on the thread that is waiting here, so the wait must
  // let events through; a plain sleep would see none arrive.
  bool waitFrames(std::size_t n, int ms = 3000) {
    return platform::waitUntil([&] { return owner.frames.size() >= n; }, ms);
  }
  sim::DcResistanceSim sim;
  Owner owner;
};

// Takes ints so that values above 0x7F, such as 0xFE, can be listed without a cast; each is
// narrowed to one byte here.
QByteArray frameOf(std::uint8_t code, std::initializer_list<int> data) {
  QByteArray d;
  for (int v : data) d.append(static_cast<char>(v));
  return sim::DcResistanceSim::replyFrame(code, d);
}

}  // namespace

TEST_F(LinkTest, PortNamesAndRefusedNumbers) {
  // 9 and 10 are the two sides of the change from the short to the long name.
  EXPECT_EQ(CSerialPort::PortName(9), "COM9");
  EXPECT_EQ(CSerialPort::PortName(10), "\\\\.\\COM10");
  CInstrument inst(&owner);
  // 0 and 21 lie just outside the accepted range 1..20.
  EXPECT_FALSE(inst.OpenPort(0, 9600));
  EXPECT_FALSE(inst.OpenPort(21, 9600));
  CSerialPort bare;
  EXPECT_FALSE(bare.OpenPort(nullptr, 3, 9600, 'N', 8, 1, EV_RXCHAR, 512));
  EXPECT_FALSE(inst.IsPortOpen());
  // A frame queued with no port open is dropped.
  EXPECT_FALSE(inst.QueueWrite(buildCommandFrame(0x13)));
  // Port 12 goes by the long name and still opens.
  EXPECT_TRUE(inst.OpenPort(12, 115200));
  EXPECT_TRUE(inst.IsPortOpen());
  EXPECT_EQ(inst.GetDCB().baudRate, 115200);
  EXPECT_EQ(inst.GetWriteBufferSize(), 512);
  EXPECT_EQ(inst.GetEventMask(), EV_RXCHAR | EV_CTS);
  // Opening again with other settings keeps the old ones.
  EXPECT_TRUE(inst.OpenPort(3, 300));
  EXPECT_EQ(inst.GetDCB().baudRate, 115200);
  inst.ClosePort();
  EXPECT_FALSE(inst.IsPortOpen());
}

TEST_F(LinkTest, HandshakeBytesBothWays) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  inst.RequestConnect();
  ASSERT_TRUE(waitFrames(1));
  // With its single data byte this is a six-byte frame, the shortest the assembler accepts.
  EXPECT_EQ(owner.frames[0], frameOf(0xBA, {1}));
  inst.QueryDeviceInfo();
  inst.QueryConversion();
  inst.QueryTestConditions();
  ASSERT_TRUE(waitFrames(4));
  EXPECT_EQ(owner.frames[1][1], '\x61');
  EXPECT_EQ(owner.frames[2][1], '\x62');
  // The data is tap 1, the condition word low byte first, and the current mask. 0x04 and 0x11 make
  // 0x1104: winding group 1, wiring code 0x10, current code 4.
  EXPECT_EQ(owner.frames[3].toHex(' '), frameOf(0x63, {1, 0x04, 0x11, 0xFE}).toHex(' '));
  EXPECT_FALSE(owner.wrongThread);
  EXPECT_EQ(sim.commandCodes(), (std::vector<std::uint8_t>{0xAA, 0x51, 0x52, 0x53}));
  EXPECT_EQ(sim.log().received(),
            buildCommandFrame(0xAA) + buildCommandFrame(0x51) + buildCommandFrame(0x52) + buildCommandFrame(0x53));
  EXPECT_EQ(sim.badFrames(), 0);
}

TEST_F(LinkTest, QueuedFramesKeepTheirGapsAndNeverOverwriteEachOther) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  QElapsedTimer t;
  t.start();
  inst.SetTestType(5, 1, 0x72, 3);
  inst.SendDeviceNumber("12345678");
  inst.ExitTest();
  inst.Disconnect();
  // Queuing never waits on the user-interface thread.
  EXPECT_LT(t.elapsed(), 100);
  ASSERT_TRUE(sim.waitForCommandCount(4, 5000));
  const auto c = sim.commands();
  EXPECT_EQ(c[0].code, 0x11);
  EXPECT_EQ(c[0].data[0], 5);
  // The condition word for group 1, wiring 0x72 and current 3 is 0x1000 + 0x720 + 3 = 0x1723, sent
  // as 0x23 and then 0x17.
  EXPECT_EQ(c[0].data[1], 0x23);
  EXPECT_EQ(c[0].data[2], 0x17);
  EXPECT_EQ(c[1].code, 0x58);
  EXPECT_EQ(c[2].code, 0x16);
  EXPECT_EQ(c[3].code, 0xA5);
  // The gaps are measured where the simulator receives the commands, so they show what reached the
  // line and not merely what was queued.
  EXPECT_GE(c[1].timeMs - c[0].timeMs, 400);
  EXPECT_GE(c[3].timeMs - c[2].timeMs, 60);
  EXPECT_EQ(sim.badFrames(), 0);
  // Back to back with no gap: both arrive whole.
  inst.SetWindingGroup(2);
  inst.SetTapPosition(7);
  ASSERT_TRUE(sim.waitForCommandCount(6, 3000));
  // Two frames of 14 bytes make the last 28; comparing them whole shows that neither was cut or
  // mixed with the other.
  EXPECT_EQ(sim.log().received().right(28), buildCommandFrame(0x1C, {2}) + buildCommandFrame(0x19, {7}));
}

TEST_F(LinkTest, ClosingWritesWhatIsQueuedThenStops) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  inst.ExitTest();
  inst.Disconnect();
  inst.ClosePort();
  EXPECT_FALSE(inst.IsPortOpen());
  // ClosePort has written the frames by now, but the simulator may still be reading them, hence
  // the wait.
  ASSERT_TRUE(sim.waitForCommandCount(2, 2000));
  EXPECT_EQ(sim.commandCodes(), (std::vector<std::uint8_t>{0x16, 0xA5}));
  // The gap between two queued frames is kept while the close writes them.
  const auto c = sim.commands();
  EXPECT_GE(c[1].timeMs - c[0].timeMs, 60);
}

TEST_F(LinkTest, ClockIsSetOnlyOutsideItsTolerance) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  const QDateTime now(QDate(2026, 5, 6), QTime(10, 20, 30));
  // A fixed time replaces the computer's clock, so the difference in seconds is exact and does not
  // depend on when the test runs.
  inst.now = [now] { return now; };
  InstrumentClock c{10, 22, 29, 26, 5, 6};  // 119 s ahead
  EXPECT_FALSE(inst.SyncClock(c));
  c.second = 30;  // 120 s ahead
  EXPECT_TRUE(inst.SyncClock(c));
  // Queued right behind the clock command so that the gap after 0x57 can be measured. As the first
  // command received must be 0x57 and the second follows it, the refused sync cannot have sent
  // anything.
  inst.QueryConversion();
  ASSERT_TRUE(sim.waitForCommandCount(2, 2000));
  const auto cmds = sim.commands();
  EXPECT_EQ(cmds[0].code, 0x57);
  // Hour, minute, second, then 2026 - 2000 = 26, month and day; the three unused bytes stay 0.
  EXPECT_EQ(cmds[0].data, (std::array<std::uint8_t, 9>{10, 20, 30, 26, 5, 6, 0, 0, 0}));
  EXPECT_GE(cmds[1].timeMs - cmds[0].timeMs, 60);
}

TEST_F(LinkTest, SplitMergedGarbledAndBrokenRepliesStillFrame) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  const QByteArray a = frameOf(0x23, {1, 0, 0, 0x20, 0x41});
  // 0x2B and 0x01, low byte first, are 0x012B = 299.
  const QByteArray b = frameOf(0x22, {0x2B, 0x01});
  sim.sendByteByByte(a, 5);
  ASSERT_TRUE(waitFrames(1));
  sim.sendBurst({a, b});
  ASSERT_TRUE(waitFrames(3));
  // A length of 0 gives a total of 5 bytes, below the minimum of 6, so the assembler gives up at
  // the third byte. The next frame has a valid length but no "*" at its end and is dropped only
  // once it is full.
  sim.sendZeroLengthFrame(0x21);
  sim.sendBadTerminator(0x21, QByteArray(3, '\x01'));
  sim::Faults f;
  // None of these bytes is 0x24, so the assembler skips them between frames without counting a
  // broken one. The two bad frames above account for the count expected below.
  f.garbageBefore = QByteArray::fromHex("2a00ff13");
  f.count = 1;
  sim.setFaults(f);
  sim.sendFrame(0xBC, QByteArray(1, '\x01'));
  ASSERT_TRUE(waitFrames(4));
  EXPECT_EQ(owner.frames[0], a);
  EXPECT_EQ(owner.frames[1], a);
  EXPECT_EQ(owner.frames[2], b);
  EXPECT_EQ(owner.frames[3], frameOf(0xBC, {1}));
  EXPECT_GE(owner.assembler.brokenFrames(), 2);
}

TEST_F(LinkTest, RepliesThatArriveWhileWritingAreKept) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  owner.delayPerByteMs = 1;  // a slow window: bytes are still waiting when the next write goes out
  sim.change([](sim::DcResistanceSim::State& s) { s.threePhaseRounds = 1; s.wiringCode = 0x71; s.intervalMs = 10; });
  inst.StartTest();
  platform::delayMs(40);
  // These writes carry no gap and go out while replies are still being delivered slowly, so
  // reading and writing overlap.
  for (int i = 0; i < 5; ++i) inst.SetTapPosition(static_cast<std::uint8_t>(i + 1));
  ASSERT_TRUE(waitFrames(4, 5000));
  EXPECT_EQ(owner.frames[3][1], '\x27');
  // A lost byte would move the "*" away from where the length puts it and show up in this count.
  EXPECT_EQ(owner.assembler.brokenFrames(), 0);
}

TEST_F(LinkTest, AVanishedPortIsReportedOnceAndCloses) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  sim.hangUp();
  ASSERT_TRUE(platform::waitUntil([&] { return !owner.errors.empty(); }, 3000));
  inst.StartTest();  // dropped: the port is gone
  // Leaves time for a second report to arrive, so that the count of one below means something.
  platform::delayMs(100);
  ASSERT_EQ(owner.errors.size(), 1u);
  EXPECT_TRUE(owner.vanished);
  EXPECT_TRUE(owner.errors[0].startsWith("WARNING:  ReadFile() Failed with the following error: \n"));
  EXPECT_TRUE(owner.errors[0].endsWith("\nPort: 3\n"));
  EXPECT_LE(owner.errors[0].size(), 200);
  EXPECT_FALSE(inst.IsPortOpen());
  // The port already reads as closed, but the owner still has to close it after the monitor thread
  // has stopped by itself.
  inst.ClosePort();
}

TEST_F(LinkTest, ClosingWhileBytesArriveDeliversNothingAfterwards) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  owner.delayPerByteMs = 2;
  sim.change([](sim::DcResistanceSim::State& s) { s.intervalMs = 10; });
  inst.StartTest();
  ASSERT_TRUE(platform::waitUntil([&] { return owner.bytes.size() > 20; }, 3000));
  QElapsedTimer t;
  t.start();
  // Called on the very thread that handles the bytes, while the monitor thread may be waiting for
  // one to be handled. If the close simply waited for that thread, the two would block each other;
  // the time limit below would show a long stall.
  inst.ClosePort();
  EXPECT_LT(t.elapsed(), 2000);
  const int got = owner.bytes.size();
  // Lets messages that might still be pending run, so a late byte would raise the count.
  platform::delayMs(100);
  EXPECT_EQ(owner.bytes.size(), got);
}

// Writes to the line directly, without a CInstrument, because the senders build only well-formed
// frames.
TEST_F(LinkTest, SimulatorChecksEveryCommandFrame) {
  serial::SerialLine line;
  ASSERT_TRUE(line.open(sim.portPath(), serial::LineSettings{}));
  QByteArray badSum = buildCommandFrame(0x1C, {2});
  // Index 12 is the sum byte; the only nonzero data byte is 2, so the right sum is 2 and 3 is
  // wrong.
  badSum[12] = 0x03;
  QByteArray badLength = buildCommandFrame(0x13);
  // Index 2 holds the fixed 0x09 of every command frame.
  badLength[2] = 0x08;
  ASSERT_TRUE(line.writeAll(QByteArray("\x01\x02", 2) + badSum + badLength + buildCommandFrame(0xAA)));
  EXPECT_EQ(line.readExactly(6, 2000), frameOf(0xBA, {1}));
  EXPECT_EQ(sim.commandCodes(), std::vector<std::uint8_t>{0xAA});
  EXPECT_GE(sim.badFrames(), 3);
  // A command refused once is answered with the receive error.
  sim.refuseNext(0x52);
  ASSERT_TRUE(line.writeAll(buildCommandFrame(0x52)));
  EXPECT_EQ(line.readExactly(6, 2000), frameOf(0xBC, {1}));
}

TEST_F(LinkTest, SimulatorKeepsARecordStore) {
  sim::DcResistanceSim::Record r;
  r.time = QDateTime(QDate(2014, 3, 2), QTime(9, 30, 0));
  r.currentCode = 4;
  sim.addRecord(r);
  r.currentCode = 5;
  sim.addRecord(r);
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  inst.QueryRecordCount();
  inst.RequestRecordList(1, 2);
  ASSERT_TRUE(waitFrames(3));
  EXPECT_EQ(owner.frames[0], frameOf(0x41, {2}));
  // A row carries its number, hour, minute, second, year - 2000, month, day and current code. Rows
  // are numbered from 1 here, while DeleteRecord below counts from 0.
  EXPECT_EQ(owner.frames[1], frameOf(0x42, {1, 9, 30, 0, 14, 3, 2, 4}));
  EXPECT_EQ(owner.frames[2], frameOf(0x42, {2, 9, 30, 0, 14, 3, 2, 5}));
  inst.DeleteRecord(0);  // the row position, counted from 0
  inst.QueryRecordCount();
  ASSERT_TRUE(waitFrames(4));
  EXPECT_EQ(owner.frames[3], frameOf(0x41, {1}));
  // Row 0 held current code 4, so the record left over is the one with 5.
  EXPECT_EQ(sim.records()[0].currentCode, 5);
  inst.ClearRecords();
  inst.QueryRecordCount();
  ASSERT_TRUE(waitFrames(5));
  EXPECT_EQ(owner.frames[4], frameOf(0x41, {0}));
}

// The winding as a charging inductance: the current rises over the time
// constant, the measured resistance falls to the winding's and settles, the
// load time runs in real seconds; the three-phase result waits for it.
TEST_F(LinkTest, AnInductiveWindingSettlesWithinItsTimeConstantInRealSeconds) {
  CInstrument inst(&owner);
  ASSERT_TRUE(inst.OpenPort(3, 9600));
  sim.change([](sim::DcResistanceSim::State& s) {
    s.tauSeconds = 0.3;
    s.resistance = {1.0f, 1.0f, 1.0f};
    // 2 switches the temperature conversion off, here and in the model below, so the test compares
    // plain measured values.
    s.conversionSwitch = 2;
    s.intervalMs = 100;
  });
  QElapsedTimer t;
  t.start();
  inst.StartTest();
  MeasurementModel m;
  m.conversionSwitch = 2;
  std::vector<double> readings;
  std::vector<qint64> at;
  size_t seen = 0;
  // The index seen survives between calls, so each frame is taken once however often the wait
  // polls. Frames with another code or too short are passed over.
  auto take = [&] {
    for (; seen < owner.frames.size(); ++seen) {
      const QByteArray& f = owner.frames[seen];
      if (f.size() < 23 || static_cast<std::uint8_t>(f[1]) != 0x21) continue;
      m.showMeasurement(reinterpret_cast<const std::uint8_t*>(f.constData()) + 3);
      readings.push_back(m.texts.measuredLine[0].chopped(1).toDouble() /
                         (m.texts.measuredLine[0].endsWith(QString::fromUtf8("mΩ")) ? 1000.0 : 1.0));
      at.push_back(t.elapsed());
    }
  };
  // Ten time constants and more: the reading shows the winding.
  ASSERT_TRUE(platform::waitUntil(
      [&] {
        take();
        // The second condition asks for a reading that arrived after 3.3 s, which is eleven time
        // constants of 0.3 s; elapsed time alone could leave an older one as the last.
        return t.elapsed() > 3300 && !readings.empty() && at.back() > 3300;
      },
      8000));
  inst.StopTest();
  ASSERT_GE(readings.size(), 5u);
  EXPECT_GT(readings.front(), 1.2);  // the current had barely begun to flow
  for (size_t k = 1; k < readings.size(); ++k) EXPECT_LE(readings[k], readings[k - 1] + 1e-9) << k;
  EXPECT_EQ(m.texts.measuredLine[0], QString::fromUtf8("1.000Ω"));
  // After eleven time constants the current is short of 5 A by less than 0.0001 A, well inside the
  // tolerance.
  EXPECT_NEAR(m.texts.current[0].chopped(1).toDouble(), 5.0, 0.001);
  // Within one time constant of its start the reading is e/(e-1) of the
  // winding's or more; after five it is within 1 %.
  for (size_t k = 0; k < readings.size(); ++k) {
    // At 250 ms the expected value is 1 / (1 - e^(-0.25/0.3)), about 1.77, so 1.5 leaves room.
    // Arrival is timed from before the start command, so the simulator's own test time is no later
    // than this.
    if (at[k] < 250) {
      EXPECT_GT(readings[k], 1.5);
    }
    // 1.6 s is a little over five time constants, where the expected value is about 1.005; the
    // extra 100 ms allows for delay between start and arrival.
    if (at[k] > 1600) {
      EXPECT_LT(readings[k], 1.01);
    }
  }
  // The load time is the test's own seconds (read a little after the reply).
  const int shown = m.texts.loadTime.section(':', 2).toInt() + 60 * m.texts.loadTime.section(':', 1, 1).toInt();
  // Both sides are cut to whole seconds, so one second of lag is allowed: a reply at 3350 ms may
  // show 2 or 3.
  EXPECT_GE(shown, static_cast<int>(at.back() / 1000) - 1);
  EXPECT_LE(shown, static_cast<int>(at.back() / 1000));
  inst.ClosePort();
}

TEST_F(LinkTest, TheModelSetsTheWindingsResistancesUnbalanceAndTemperature) {
  sim::DcResistanceSim s(QStringList{"--model", "resistance=2,unbalance=3", "temperature=75,tau=1.5"});
  const sim::DcResistanceSim::State st = s.state();
  EXPECT_DOUBLE_EQ(st.tauSeconds, 1.5);
  // The factor is 310 / 255, about 1.216, so the 2 Ω given for the winding becomes about 2.431 Ω.
  const double k = (235.0 + 75) / (235 + 20);  // copper at 75 degrees
  EXPECT_NEAR(st.resistance[0], 2 * k, 1e-5);
  const float sum = st.resistance[0] + st.resistance[1] + st.resistance[2];
  const float hi = std::max({st.resistance[0], st.resistance[1], st.resistance[2]});
  const float lo = std::min({st.resistance[0], st.resistance[1], st.resistance[2]});
  // The spread divided by the mean, in percent: the mean is sum / 3, which turns the factor 100
  // into 300.
  EXPECT_NEAR((hi - lo) * 300 / sum, 3.0, 1e-4);
}
