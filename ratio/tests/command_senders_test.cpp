/*
 * Sends each instrument command through its sender over a live link and compares the bytes that
 * arrive at the simulator, so padding, checksum digit and line end are all pinned. The senders
 * take their values from shared globals such as giTestType and gstrHVolt, which a case sets before
 * it sends. Later tests close or hang up the port and expect false from the senders.
 */
#include "link/command_senders.h"
#include "link_fixture.h"

#include <QElapsedTimer>

using namespace ratoxa;
using ratoxa_test::LinkTest;

namespace {

class SendersTest : public LinkTest {};

}  // namespace

TEST_F(SendersTest, FramesWithoutPayloadAreExactBytes) {
  ASSERT_TRUE(SendStart(&comm));
  ASSERT_TRUE(SendStop(&comm));
  ASSERT_TRUE(SendEnd(&comm));
  ASSERT_TRUE(SendCountRequest(&comm));
  // Four frames of five bytes make the 20. Each is 23 ('#'), the letter, its checksum digit and 0d
  // 0a; for 'B', 66 modulo 10 gives the character '6', byte 36.
  EXPECT_EQ(received(20).toHex(' '), QByteArray("23 42 36 0d 0a 23 43 37 0d 0a 23 44 38 0d 0a 23 52 32 0d 0a"));
}

TEST_F(SendersTest, SettingsFramesArePaddedToTheirWidths) {
  // Test types 0, 1 and 2 go out as 0, 2 and 3. An unchosen line is sent as -1, an empty step as
  // four blanks (89 + 128 = 217, digit 7), and a six-character voltage goes out whole although the
  // width is five.
  struct Case {
    int testType, line1, line2;
    const char* hv;
    const char* lv;
    const char* adjust;
    const char* points;
    const char* expected;
  } cases[] = {
      {0, 0, 0, "10.00", "0.400", "50", "1", "#M0001\r\n#U10.008\r\n#L0.4002\r\n#Y  504\r\n#W 18\r\n"},
      {0, -1, -1, "5", "0.4", "", "12", "#M0-1-17\r\n#U    50\r\n#L  0.40\r\n#Y    7\r\n#W126\r\n"},
      {1, 1, 0, "123456", "0.400", "2.5", "5", "#M2104\r\n#U1234568\r\n#L0.4002\r\n#Y 2.54\r\n#W 52\r\n"},
      {2, 2, 2, "35.00", "10.50", "1.25", "17", "#M3228\r\n#U35.005\r\n#L10.504\r\n#Y1.251\r\n#W171\r\n"},
  };
  int total = 0;
  QByteArray expected;
  for (const Case& c : cases) {
    giTestType = c.testType;
    giLine1 = c.line1;
    giLine2 = c.line2;
    gstrHVolt = c.hv;
    gstrLVolt = c.lv;
    gstrAdjustVolt = c.adjust;
    gstrPointNum = c.points;
    ASSERT_TRUE(SendMode(&comm));
    ASSERT_TRUE(SendVoltage(&comm, true));
    ASSERT_TRUE(SendVoltage(&comm, false));
    ASSERT_TRUE(SendAdjustStep(&comm));
    ASSERT_TRUE(SendTapCount(&comm));
    expected += c.expected;
    total += static_cast<int>(qstrlen(c.expected));
  }
  EXPECT_EQ(received(total), expected);
  // The instrument side checks every checksum it receives.
  EXPECT_EQ(sim.badFrames(), 0);
  EXPECT_TRUE(platform::waitUntil([this] { return sim.commands().size() == 20; }, 3000));
}

TEST_F(SendersTest, RecordNumbers) {
  ASSERT_TRUE(SendRecordNo(&comm, 3));
  ASSERT_TRUE(SendRecordNo(&comm, 0));
  ASSERT_TRUE(SendRecordNo(&comm, 42));
  ASSERT_TRUE(SendRecordNo(&comm, 100));
  // Numbers are padded to two places and 100 takes three, so the frames are 7 + 7 + 7 + 8 = 29
  // bytes.
  EXPECT_EQ(received(29), QByteArray("#H 35\r\n#H 02\r\n#H424\r\n#H1007\r\n"));
}

TEST_F(SendersTest, CountRequestPreparesTheReceiveSideOnlyWhenSent) {
  gstrRecvBuffer = "#K3";
  giHistoryCount = 7;
  giReceiveState = rsTestResults;
  ASSERT_TRUE(SendCountRequest(&comm));
  EXPECT_TRUE(gbReceiving);
  EXPECT_EQ(giReceiveState, rsRecordCount);
  EXPECT_EQ(giHistoryCount, 0);
  EXPECT_TRUE(gstrRecvBuffer.isEmpty());

  // The reset puts giReceiveState back to rsTestResults, so the checks below can tell that a
  // refused request left it alone.
  ResetDataCenter();
  comm.stopComm();
  gstrRecvBuffer = "#K3";
  giHistoryCount = 7;
  EXPECT_FALSE(SendCountRequest(&comm));
  EXPECT_FALSE(gbReceiving);
  EXPECT_EQ(giReceiveState, rsTestResults);
  EXPECT_EQ(giHistoryCount, 7);
  EXPECT_EQ(gstrRecvBuffer, QByteArray("#K3"));
}

TEST_F(SendersTest, NoOpenPortSendsNothing) {
  comm.stopComm();
  EXPECT_FALSE(CommWrite(&comm, "#B6\r\n", 5));
  EXPECT_FALSE(SendStart(&comm));
  EXPECT_FALSE(SendMode(&comm));
  EXPECT_FALSE(CommWrite(nullptr, "#B6\r\n", 5));
  // Gives a byte sent by mistake time to arrive before the log is read.
  platform::delayMs(100);
  EXPECT_TRUE(sim.log().received().isEmpty());
}

TEST_F(SendersTest, EmptyWriteIsRefused) {
  EXPECT_FALSE(CommWrite(&comm, "", 0));
  EXPECT_FALSE(CommWrite(&comm, QByteArray()));
}

TEST_F(SendersTest, AWriteToAVanishedPortFails) {
  sim.hangUp();
  // A hang-up may not show on the first write, so the send is repeated until one fails.
  ASSERT_TRUE(platform::waitUntil([this] { return !SendEnd(&comm); }, 3000));
  EXPECT_FALSE(SendStart(&comm));
}

TEST_F(SendersTest, DelayKeepsEventsRunningAndWaitsItsTime) {
  QElapsedTimer t;
  t.start();
  Delay(0);
  EXPECT_LT(t.elapsed(), 1000);
  bool fired = false;
  QTimer::singleShot(10, [&] { fired = true; });
  t.restart();
  // The 10 ms timer can fire only if Delay runs the event loop while it waits.
  Delay(60);
  EXPECT_GE(t.elapsed(), 59);
  EXPECT_TRUE(fired);
}
