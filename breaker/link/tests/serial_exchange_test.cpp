// End to end over RS-232: the program's own port, reader thread, hand-off and
// parser against the instrument simulator on a pty, bytes checked on both
// sides, with the faults a real cable brings.
#include "link/tests/link_fixture.h"
#include "platform/delay.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/device_header.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "ui/frm_process.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

using namespace brevik;

namespace {

// Opens the port before each test body, so a body starts with a live line and an empty request
// list. Tests may change giWaitRounds freely, as the fixture's TearDown puts it back.
class SerialExchange : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(openPort());
  }
  // No busy window is passed, so there is no Cancel button to end this wait: it ends with a reply,
  // the bound or a lost port.
  bool send(const QByteArray& frame, uint8_t expected = 0) {
    return SendSerialCommand(nullptr, frame, expected);
  }
  QString lastRequest() const {
    const QStringList r = requestsHex();
    return r.isEmpty() ? QString() : r.last();
  }
};

}  // namespace

// The rows are one session on one simulator, so their order counts: a save is refused until a test
// has run, which puts the start row before it, and the count read next is 1 because of that save.
TEST_F(SerialExchange, EveryAwaitedCommandRequestAndVerdict) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;
  r.strSetSYDD.setText(QStringLiteral("YARD 7"));
  const struct {
    QByteArray frame;
    // Matched as a prefix. The clock row stops after the minutes, 2026-12-21 23:05 being 1A 0C 15
    // 17 05, and so leaves the seconds open; the title row checks just its first two bytes.
    const char* collected;  // gReplyBuf (or gStatusBuf for F7/F8) afterwards; null: not looked at
  } cases[] = {
      {SingleByteFrame(cmdHandshake), nullptr},
      {ParamFrame(r), nullptr},
      {ClockFrame(2026, 12, 21, 23, 5, 9), nullptr},
      {ShortFrame(cmdReadClock), "F1 06 1A 0C 15 17 05"},
      {WriteTitleFrame(r), nullptr},
      {ShortFrame(cmdReadTitle), "F3 6B"},
      {ShortFrame(cmdCalibrate), "F4 AA 55"},
      {ShortFrame(cmdChannelStatus), "F7 02 00 15 AA 55"},
      {ShortFrame(cmdSensorStatus), "F8 01 01 AA 55"},
      {PowerFrame(true, 110), "F9 AA 55"},
      {StartTestFrame(0), "FA AA 55"},
      {ShortFrame(cmdSaveToCard), nullptr},
      {ShortFrame(cmdRecordCount), "FD 01 01 AA 55"},
      {PowerFrame(false, 30), "F9 AA 55"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.frame).toStdString());
    EXPECT_TRUE(send(c.frame));
    EXPECT_EQ(lastRequest(), hex(c.frame));
    if (c.collected) {
      const QByteArray& buf = (gCmdType == cmdChannelStatus || gCmdType == cmdSensorStatus)
                                  ? gStatusBuf : gReplyBuf;
      EXPECT_TRUE(hex(buf).startsWith(QString::fromLatin1(c.collected))) << hex(buf).toStdString();
    }
  }
  // What the instrument took from the frames.
  EXPECT_EQ(sim->instrument().params(), ParamFrame(r));
  EXPECT_EQ(sim->instrument().titleBlock(), EncodeTitleBlock(r));
  EXPECT_EQ(sim->instrument().calibrations(), 1);
  EXPECT_EQ(sim->instrument().recordCount(), 1);
  EXPECT_FALSE(sim->instrument().powerOn());
  // The title read back decodes into the record.
  ASSERT_TRUE(send(ShortFrame(cmdReadTitle)));
  TDataTableType back = DefaultTestRecord();
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(gReplyBuf.constData()),
                               static_cast<int>(gReplyBuf.size()), back));
  EXPECT_EQ(back.strSetSYDD.text().trimmed(), QStringLiteral("YARD 7"));  // the instrument pads titles with blanks
}

TEST_F(SerialExchange, CommandsThatAreNotAnsweredGoOutAsTheyAre) {
  for (const QByteArray& f : {SingleByteFrame(cmdClose), DeleteRecordFrame(0), LinkModeFrame(true),
                              SingleByteFrame(cmdEndTest)})
    EXPECT_TRUE(WriteSerialFrame(f));
  // These writes wait for no reply, so the frames may still be on the line when the calls return;
  // the simulator is polled until all four are in.
  ASSERT_TRUE(platform::waitUntil([this] {
    return sim->requests().size() >= 4 && sim->instrument().usbMode();
  }, 3000));
  EXPECT_EQ(requestsHex(), (QStringList{"E1", "FE 01 00 AA 55", "FF 01 33 AA 55", "E2"}));
  EXPECT_EQ(sim->instrument().closeNotices(), 1);
  EXPECT_TRUE(sim->instrument().usbMode());
}

// The parser awaits FA here, not the E2 that was sent: FA AA 55 makes the command succeed and FA
// A5 5A makes it fail.
TEST_F(SerialExchange, EndTestIsAnsweredWithTheStartCommandByte) {
  EXPECT_TRUE(send(SingleByteFrame(cmdEndTest)));
  sim->instrument().setRefused(cmdEndTest, true);
  EXPECT_FALSE(send(SingleByteFrame(cmdEndTest)));
  EXPECT_FALSE(gbWaiting);
}

TEST_F(SerialExchange, RefusalsMakeTheCommandFail) {
  for (uint8_t cmd : {uint8_t(cmdSetParams), uint8_t(cmdStartTest), uint8_t(cmdPower),
                      uint8_t(cmdCalibrate), uint8_t(cmdSetClock)}) {
    SCOPED_TRACE(cmd);
    sim->instrument().setRefused(cmd, true);
    QByteArray frame = cmd == cmdSetParams ? ParamFrame(DefaultTestRecord())
                       : cmd == cmdStartTest ? StartTestFrame(0)
                       : cmd == cmdPower ? PowerFrame(true, 110)
                       : cmd == cmdSetClock ? ClockFrame(2026, 1, 2, 3, 4, 5)
                                            : ShortFrame(cmd);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(send(frame));
    EXPECT_FALSE(gbWaiting);  // the refusal ended the wait, no time-out
    // gbWaiting is false after a time-out as well, so the clock tells the two apart: a wait that
    // ran out would take about 3 s.
    EXPECT_LT(t.elapsed(), 2000);
  }
}

TEST_F(SerialExchange, MinTripStepEndsWhenTheBreakerActs) {
  gTestRecord.iTestMode = 1;
  gTestRecord.iDuanKouShu = 1;
  ASSERT_TRUE(send(ParamFrame(gTestRecord)));
  sim->instrument().setActionVoltage(60);
  giWaitRounds = 60;
  EXPECT_FALSE(send(StartTestFrame(50)));  // not acted: only 0 of 3 channels closed
  // The last report stays in the buffer although the wait failed; its fifth byte, 32, is the 50
  // that was asked for.
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FA 03 00 00 32 AA 55"));
  EXPECT_TRUE(send(StartTestFrame(60)));
  // Hex 15 is binary 010101, three closed channels, which is all this record has, and 3C is 60.
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FA 03 00 15 3C AA 55"));
}

TEST_F(SerialExchange, HandshakeSetsTheSamplingAndPowerOptions) {
  // The byte 0x52 is kept whole in the record and also split: the low nibble 2 is the power
  // option, the high nibble 5 the feature nibble.
  sim->instrument().setOptions(1, 0x52);
  ASSERT_TRUE(Connect());
  EXPECT_EQ(gTestRecord.SampleRate, 1);
  EXPECT_EQ(gTestRecord.InterPowerMode, 0x52);
  EXPECT_EQ(giDevSampleOption, 1);
  EXPECT_EQ(giDevPowerOption, 2);
  EXPECT_EQ(giDevFeatureNibble, 5);
  EXPECT_EQ(host.status, QStringLiteral("联机状态：RS232！"));
  EXPECT_EQ(host.axisTitle, QStringLiteral("T(0.1ms)"));
  EXPECT_EQ(host.tips, QStringList{QStringLiteral("正在发送握手命令，请稍候...")});
  EXPECT_EQ(host.opened, host.closed);
  EXPECT_EQ(host.captions, 1);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(requestsHex(), QStringList{"E0"});
}

TEST_F(SerialExchange, NoReplyEndsTheWaitWithTheFailureText) {
  sim->setFaults([&] { sim::Faults f; f.noReply = true; return f; }());
  gbChinese = false;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(Connect());
  EXPECT_GE(t.elapsed(), 3000);  // the whole bounded wait (300 rounds of 10 ms)
  EXPECT_LT(t.elapsed(), 20000);
  EXPECT_EQ(gTestRecord.SampleRate, 2);
  EXPECT_EQ(gTestRecord.InterPowerMode, 2);
  // ResetLinkState left both options at 0, so the 2 found here was written by the failed Connect()
  // itself.
  EXPECT_EQ(giDevSampleOption, 2);
  EXPECT_EQ(giDevPowerOption, 2);
  EXPECT_EQ(host.status, QStringLiteral("Not online!"));
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QStringLiteral("Failed to Communication!"));
  EXPECT_EQ(boxes.boxes().front().icon, platform::MsgIcon::Error);
  EXPECT_EQ(boxes.boxes().front().caption, ProductTitle());
  EXPECT_EQ(host.opened, host.closed);
}

TEST_F(SerialExchange, ReplySplitWithAPauseLongerThanThePoll) {
  // The 10-byte reply is cut at 4 and the rest follows 350 ms later, well inside the 3 s bound, so
  // the part already received has to be held.
  sim->setFaults([&] { sim::Faults f; f.splitAt = 4; f.splitPauseMs = 350; return f; }());
  ASSERT_TRUE(send(ShortFrame(cmdReadClock)));
  EXPECT_EQ(gReplyBuf.size(), 10);
  sim->setFaults([&] { sim::Faults f; f.splitAt = 60; f.splitPauseMs = 250; return f; }());
  ASSERT_TRUE(send(ShortFrame(cmdReadTitle)));
  // F3, the length 6B, 107 bytes of title and the two trailer bytes make 111.
  EXPECT_EQ(gReplyBuf.size(), 111);
}

TEST_F(SerialExchange, TwoRepliesMergedInOneWriteAndALateReplyOfAnEarlierCommand) {
  // The channel-status reply is held back and comes together with the
  // sensor-status reply: the first wait ends without it, the second takes
  // only its own.
  sim->setFaults([&] { sim::Faults f; f.merge = true; f.count = 1; return f; }());
  giWaitRounds = 40;
  EXPECT_FALSE(send(ShortFrame(cmdChannelStatus)));
  giWaitRounds = 300;
  ASSERT_TRUE(send(ShortFrame(cmdSensorStatus)));
  EXPECT_EQ(hex(gStatusBuf), QStringLiteral("F8 01 01 AA 55"));

  // A late clock reply arrives while the title is awaited.
  sim->setFaults([&] { sim::Faults f; f.delayMs = 600; f.count = 1; return f; }());
  // About 0.2 s, shorter than the 600 ms delay, so the clock reply is still on its way when the
  // title is asked for.
  giWaitRounds = 20;
  EXPECT_FALSE(send(ShortFrame(cmdReadClock)));
  giWaitRounds = 300;
  ASSERT_TRUE(send(ShortFrame(cmdReadTitle)));
  // The cast matters: where char is signed, F3 reads as a negative number and would not equal
  // 0xF3.
  EXPECT_EQ(static_cast<uint8_t>(gReplyBuf[0]), 0xF3);
  EXPECT_EQ(gReplyBuf.size(), 111);
}

TEST_F(SerialExchange, ATimedOutWaitTakesNoLateReply) {
  sim->setFaults([&] { sim::Faults f; f.delayMs = 600; f.count = 1; return f; }());
  giWaitRounds = 20;
  EXPECT_FALSE(send(ShortFrame(cmdReadTitle)));
  EXPECT_FALSE(gbWaiting);
  EXPECT_FALSE(gbReplyOk);
  // The late title reply arrives after the wait gave up: it is handed to
  // the parser whole (one delivery of 111 bytes), and nothing takes it.
  RecvLen = 0;
  // The arrival is awaited first, as an empty buffer would prove nothing while the reply was still
  // on its way. Zeroing RecvLen keeps an earlier delivery from satisfying the condition.
  ASSERT_TRUE(platform::waitUntil([&] { return RecvLen >= 111; }, 5000)) << RecvLen;
  EXPECT_TRUE(gReplyBuf.isEmpty()) << hex(gReplyBuf).toStdString();
  EXPECT_FALSE(gbReplyOk);
  giWaitRounds = 300;
}

TEST_F(SerialExchange, GarbageBeforeAReplyAndACorruptedReply) {
  // The garbage ends in F7, which opens a channel-status reply, so a false start directly before
  // FD has to be given up without losing the reply behind it.
  sim->setFaults([&] { sim::Faults f; f.garbageBefore = unhex("00 13 FF 7E F7"); return f; }());
  ASSERT_TRUE(send(ShortFrame(cmdRecordCount)));
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FD 01 00 AA 55"));

  // A broken trailer: no reply is recognised, the wait runs out, and the
  // next exchange works.
  sim->setFaults([&] { sim::Faults f; f.corruptIndex = 0; f.corruptFromEnd = true; f.count = 1; return f; }());
  // The fault covers one reply, so the repeated request below gets its answer intact; this short
  // bound is for the first, which must run out.
  giWaitRounds = 40;
  EXPECT_FALSE(send(ShortFrame(cmdReadClock)));
  giWaitRounds = 300;
  EXPECT_TRUE(send(ShortFrame(cmdReadClock)));
}

TEST_F(SerialExchange, ThePortVanishingMidExchange) {
  sim->setFaults([&] { sim::Faults f; f.noReply = true; return f; }());
  // Fires on this thread from within send(), so it depends on the wait processing Qt events. With
  // 3000 rounds, about 30 s, an early end has to come from the hang-up.
  QTimer::singleShot(300, [this] { sim->hangUp(); });
  giWaitRounds = 3000;
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(send(ShortFrame(cmdReadTitle)));
  EXPECT_LT(t.elapsed(), 5000);  // not the whole 30 s bound
  EXPECT_FALSE(gbWaiting);
  // Writes now fail at once.
  EXPECT_FALSE(WriteSerialFrame(SingleByteFrame(cmdClose)));
}

TEST_F(SerialExchange, CancelInTheBusyWindowEndsTheWait) {
  sim->setFaults([&] { sim::Faults f; f.noReply = true; return f; }());
  giWaitRounds = 3000;
  platform::ProgressReporter* busy = host.openBusy(QStringLiteral("wait"), 1, 2, 1, 12000);
  TFrmProcess* w = host.current;
  ASSERT_NE(w, nullptr);
  // While it shows, the windows behind it take no input.
  EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
  // The click comes from inside the wait as well. The button is the timer's context, so the call
  // is dropped should the button be destroyed first.
  QTimer::singleShot(400, w->BtnCancel, [w] { w->BtnCancel->click(); });
  QElapsedTimer t;
  t.start();
  EXPECT_FALSE(SendSerialCommand(busy, ShortFrame(cmdReadClock)));
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_FALSE(gbWaiting);
  EXPECT_TRUE(w->Cancelled());
  host.closeBusy(busy);
}

TEST_F(SerialExchange, DisconnectWritesTheClosingNotice) {
  EXPECT_TRUE(Disconnect());
  ASSERT_TRUE(platform::waitUntil([this] { return !sim->requests().empty(); }, 2000));
  EXPECT_EQ(requestsHex(), QStringList{"E1"});
  comm->Close();
  EXPECT_FALSE(Disconnect());
  EXPECT_EQ(boxes.lastText(), QStringLiteral("发送握手命令失败！"));
}

TEST_F(SerialExchange, SaveToCardAndItsFailure) {
  EXPECT_FALSE(ActSaveDataExecute());  // no test to store: refused
  EXPECT_EQ(boxes.lastText(), QStringLiteral("发送存储SD卡命令失败！"));
  ASSERT_TRUE(send(StartTestFrame(0)));
  EXPECT_TRUE(ActSaveDataExecute());
  // Still the one box from the refusal above: a save that works shows none.
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(sim->instrument().recordCount(), 1);
  EXPECT_EQ(host.tips.last(), QStringLiteral("正在发送存储SD卡命令，请稍候..."));
  EXPECT_EQ(host.opened, host.closed);
}

TEST_F(SerialExchange, ReopenTheSerialPortWithTheSerialLineSettings) {
  comm->Close();
  CommName = QStringLiteral("\\\\?\\") + sim->portPath();
  BaudRate = 115200;
  ByteSize = 8;
  Parity = 0;
  StopBits = 0;
  ASSERT_TRUE(ReopenSerialPort());
  EXPECT_TRUE(send(ShortFrame(cmdSensorStatus)));
}

TEST_F(SerialExchange, DataStreamIsCollectedWhole) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;  // header and all three curves
  ASSERT_TRUE(send(ParamFrame(r)));
  ASSERT_TRUE(send(StartTestFrame(0)));
  const QByteArray expected = sim->instrument().serialStream(sim->instrument().lastTest());
  ASSERT_EQ(expected.size(), 193 + 3 * 6008);
  // Begun before the write, because the parser gathers raw bytes in gDataBuf under cmdReadData;
  // the first ones could otherwise be lost. send() is not used, as this stream is no framed reply
  // whose end the parser could recognise.
  BeginReply(cmdReadData);
  gDataBuf.clear();
  ASSERT_TRUE(WriteSerialFrame(SerialReadDataFrame(0)));
  ASSERT_TRUE(platform::waitUntil([&] { return gDataBuf.size() >= expected.size(); }, 20000));
  // Leaves time for surplus bytes, so the comparison also catches a stream that is too long.
  platform::delayMs(150);
  EXPECT_EQ(gDataBuf, expected);
  // The header read back tells the test's parameters.
  TDataTableType back = DefaultTestRecord();
  ASSERT_TRUE(ParseDeviceHeader(gDataBuf.left(193), false, back));
  EXPECT_EQ(back.iTestMode, 3);
  EXPECT_EQ(back.iM3TestTime, 3);
  // Byte 4 of each array names its curve.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(gDataBuf[193 + n * 6008 + 4], n + 1);
}
