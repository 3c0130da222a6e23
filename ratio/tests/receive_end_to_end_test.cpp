// The exchanges over the pty, the instrument's replies falling into chunks
// the way a serial line delivers them.
#include "link/command_senders.h"
#include "link_fixture.h"
#include "platform/text_codec.h"

#include <cmath>

using namespace ratoxa;
using ratoxa_test::LinkTest;
using Chunking = sim::RatioSim::Chunking;

namespace {

// Adds the sending side to the link fixture. startTest sends the commands and opens the exchange,
// the fixture's receiveData handler passes the chunks to the parser, and the tests read
// gSampleData once waitForEnd has seen gbReceiving fall.
class ReceiveTest : public LinkTest {
 protected:
  // The test batch as the main window sends it.
  bool startTest() {
    // The order of the calls is the order on the line, and the first send that fails ends the
    // batch, so no start command follows an incomplete setup.
    if (!SendMode(&comm) || !SendVoltage(&comm, true) || !SendVoltage(&comm, false)) return false;
    // The tap step and tap count go out for type 2 only, so the other types send two frames fewer.
    if (giTestType == 2 && (!SendAdjustStep(&comm) || !SendTapCount(&comm))) return false;
    if (!SendStart(&comm) || !SendEnd(&comm)) return false;
    // The parser drops chunks while gbReceiving is false, so this has to run before the first
    // reply is delivered.
    BeginReceive(rsTestResults);
    // Cleared so that a status left by an earlier exchange cannot pass for this one's.
    gSampleData.Status = 0;
    return true;
  }
  void expectSinglePhaseResults() {
    EXPECT_EQ(gSampleData.DefineChange, "25.0000");
    EXPECT_EQ(gSampleData.GroupSerial, "0");
    EXPECT_EQ(gSampleData.Step, "1");
    EXPECT_EQ(gSampleData.Pole, QString::fromUtf8("减极性"));
    EXPECT_EQ(gSampleData.KAB, "25.0125");
    EXPECT_EQ(gSampleData.Eab, "0.05");
    EXPECT_EQ(gSampleData.Rest.TestTime, "26-03-01 08:15:00");
    EXPECT_EQ(gSampleData.Status, 0);
  }
};

}  // namespace

TEST_F(ReceiveTest, ThreePhaseTestThroughItsFrames) {
  giTestType = 2;
  giLine1 = 0;
  giLine2 = 2;
  gstrHVolt = "35.00";
  gstrLVolt = "10.50";
  gstrAdjustVolt = "2.5";
  gstrPointNum = "5";
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(waitForEnd());
  // The last digit of a frame is its checksum: "#U35.005" carries "35.00" and the digit 5. In the
  // frames listed here it equals the byte sum of letter and payload, without the decimal point,
  // modulo 10, so "#B6" comes from B = 66. The settings "2.5" and "5" go out with a leading blank.
  EXPECT_EQ(sim.commands(), QList<QByteArray>({"#M3026", "#U35.005", "#L10.504", "#Y 2.54", "#W 52", "#B6", "#D8"}));
  // 35.00 / 10.50 = 3.3333, the ratio at the middle tap, step 3 of 5.
  EXPECT_EQ(gSampleData.DefineChange, "3.3333");
  EXPECT_EQ(gSampleData.GroupSerial, "11");
  EXPECT_EQ(gSampleData.Step, "3");
  EXPECT_EQ(gSampleData.KAB, "3.3350");
  EXPECT_EQ(gSampleData.KBC, "3.3323");
  EXPECT_EQ(gSampleData.KCA, "3.3340");
  EXPECT_EQ(gSampleData.Ebc, "-0.03");
  EXPECT_EQ(gSampleData.Eca, "0.02");
}

TEST_F(ReceiveTest, EveryChunkingGivesTheSameResults) {
  struct Case {
    Chunking chunking;
    // Where the chunks have to be cut apart, the pause is well above the quiet interval: 120
    // against 15 ms and 20 against 3 ms.
    int pauseMs;
    int quietMs;
    // Only a lower bound, since timing decides how many bytes fall into one chunk.
    size_t minChunks;
  } cases[] = {
      {Chunking::PerFrame, 5, 100, 1},
      {Chunking::OneWrite, 0, 100, 1},
      {Chunking::SplitCrLf, 120, 15, 6},
      {Chunking::ByteByByte, 20, 3, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chunking));
    // Without the reset, results of the previous case would satisfy the checks of this one.
    ResetDataCenter();
    chunks.clear();
    sim.setChunking(c.chunking, c.pauseMs);
    comm.quietIntervalMs = c.quietMs;
    ASSERT_TRUE(startTest());
    // The pauses of the byte-by-byte case add up over the whole batch, hence the longer limit.
    ASSERT_TRUE(waitForEnd(20000));
    expectSinglePhaseResults();
    EXPECT_GE(chunks.size(), c.minChunks);
    if (c.chunking == Chunking::SplitCrLf) {
      // The line really did deliver LFs on their own.
      EXPECT_NE(std::count(chunks.begin(), chunks.end(), QByteArray("\n")), 0);
    }
  }
}

TEST_F(ReceiveTest, ABadChecksumLosesOnlyItsFrame) {
  // K3 carries the rated ratio and E0 the Eab error, so exactly those two fields stay empty below
  // while their neighbours arrive.
  sim.setCorruptCodes({"K3", "E0"});
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  EXPECT_TRUE(gSampleData.Eab.isEmpty());
  EXPECT_EQ(gSampleData.KAB, "25.0125");
  EXPECT_EQ(gSampleData.Rest.TestTime, "26-03-01 08:15:00");
}

TEST_F(ReceiveTest, ACorruptedEndFrameLeavesTheWaitOpen) {
  sim.setCorruptCodes({"D"});
  ASSERT_TRUE(startTest());
  EXPECT_FALSE(waitForEnd(1500));
  EXPECT_EQ(gSampleData.KAB, "25.0125");  // what came before it is kept
}

TEST_F(ReceiveTest, GarbageAndMergedRepliesAreResynchronised) {
  sim::Faults f;
  // The length is given because the first byte is a NUL, which would end a plain C string at once.
  // The "#K3" inside looks like the start of a frame, so the parser has to abandon it at the next
  // "#".
  f.garbageBefore = QByteArray("\x00\x13#K3\xff", 6);
  sim.setFaults(f);
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(waitForEnd());
  expectSinglePhaseResults();

  ResetDataCenter();
  sim::Faults m;
  m.merge = true;  // the first two frames in one write
  m.count = 2;
  sim.setFaults(m);
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(waitForEnd());
  expectSinglePhaseResults();
}

TEST_F(ReceiveTest, AReplyCutAnywhereWithAPause) {
  sim.setChunking(Chunking::OneWrite, 0);
  // In a first frame of the length of "#K325.0000" plus digit, CR and LF, 13 bytes, the cuts 10,
  // 11 and 12 fall before the digit, before the CR and between CR and LF.
  for (int cut : {1, 3, 10, 11, 12, 40, 80}) {
    SCOPED_TRACE(cut);
    ResetDataCenter();
    sim::Faults f;
    f.splitAt = cut;
    f.splitPauseMs = 150;
    sim.setFaults(f);
    ASSERT_TRUE(startTest());
    ASSERT_TRUE(waitForEnd());
    expectSinglePhaseResults();
  }
}

TEST_F(ReceiveTest, FaultStatusEndsTheWait) {
  sim.setStatus(0x31);
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(waitForEnd());
  // The status travels as hex text: 0x31 arrives as "31" and is stored as 49, one of the codes
  // IsFaultStatus counts as a fault.
  EXPECT_EQ(gSampleData.Status, 49);
}

TEST_F(ReceiveTest, NoReplyKeepsWaitingUntilTheCallerGivesUp) {
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  ASSERT_TRUE(startTest());
  // The parser does not end an exchange by itself when nothing arrives, so a caller has to put a
  // limit on its wait.
  EXPECT_FALSE(waitForEnd(800));
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
}

TEST_F(ReceiveTest, CancelStopsTheInstrument) {
  // Long enough for the cancel to reach a test that is still running.
  sim.setTestDurationMs(3000);
  ASSERT_TRUE(startTest());
  ASSERT_TRUE(platform::waitUntil([this] { return sim.testRunning(); }, 3000));
  ASSERT_TRUE(SendStop(&comm));
  ASSERT_TRUE(SendEnd(&comm));
  ASSERT_TRUE(platform::waitUntil([this] { return sim.testsCancelled() == 1; }, 3000));
  // The wait is longer than the 3000 ms the test would have taken, so results sent despite the
  // cancel would show up here.
  EXPECT_FALSE(waitForEnd(3500));  // nothing comes after the cancel
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
}

TEST_F(ReceiveTest, RecordCountAndEveryStoredRecord) {
  // There is no BeginReceive for the count: the send calls open that exchange themselves. For a
  // stored record the test has to open it.
  ASSERT_TRUE(SendCountRequest(&comm));
  ASSERT_TRUE(SendEnd(&comm));
  ASSERT_TRUE(waitForEnd());
  ASSERT_EQ(giHistoryCount, 3);
  giReceiveState = rsHistoryRecord;
  for (int i = 0; i < giHistoryCount; ++i) {
    // Record numbers start at 0 on the line, so three records are 0, 1 and 2.
    ASSERT_TRUE(SendRecordNo(&comm, i));
    ASSERT_TRUE(SendEnd(&comm));
    BeginReceive(rsHistoryRecord);
    ASSERT_TRUE(waitForEnd()) << i;
  }
  // The finished records are read from rows, because the parser clears gSampleData after handing
  // each one over.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Rest.WorkType, QString::fromUtf8("单相"));
  EXPECT_TRUE(rows[0].Rest.Line1.isEmpty());
  EXPECT_EQ(rows[0].Rest.DeviceNum, "T-0101");
  EXPECT_EQ(rows[1].Rest.WorkType, QString::fromUtf8("Z型"));
  EXPECT_EQ(rows[1].Rest.Line1, "Y");
  EXPECT_EQ(rows[1].Rest.Line2, "d");
  EXPECT_EQ(rows[1].KBC, "24.9925");
  EXPECT_EQ(rows[2].Rest.WorkType, QString::fromUtf8("三相测试"));
  EXPECT_EQ(rows[2].Rest.Line2, "yn");
  EXPECT_EQ(rows[2].Rest.AdjustVolt, "2.5");
  EXPECT_EQ(rows[2].Rest.PointNum, " 5");
  EXPECT_EQ(rows[2].Rest.TestTime, "26-03-03 10:17:00");
  EXPECT_EQ(rows[2].Pole, QString::fromUtf8("减极性"));
  EXPECT_EQ(sim.badFrames(), 0);
}

TEST_F(ReceiveTest, CountOfNoRecordsAndABadCount) {
  sim.setRecords({});
  ASSERT_TRUE(SendCountRequest(&comm));
  ASSERT_TRUE(SendEnd(&comm));
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(giHistoryCount, 0);
  EXPECT_FALSE(gbHistoryCountBad);

  // A count that is not a number still ends the exchange; gbHistoryCountBad tells it apart from a
  // true count of 0.
  sim.setCountPayload("3x");
  ASSERT_TRUE(SendCountRequest(&comm));
  ASSERT_TRUE(SendEnd(&comm));
  ASSERT_TRUE(waitForEnd());
  EXPECT_TRUE(gbHistoryCountBad);
}

TEST_F(ReceiveTest, AVanishedPortIsReported) {
  int errors = 0;
  QObject::connect(&comm, &serial::ReceiveEventPort::commError, [&](const QString&) { ++errors; });
  sim.hangUp();
  ASSERT_TRUE(platform::waitUntil([&] { return errors == 1; }, 3000));
  EXPECT_FALSE(SendEnd(&comm));
}

// The instrument's model: the tap asked for is measured, its rated ratio
// follows the step the program sent, and the ratio errors of the phases stay
// within a few hundredths of a per cent, the same for the same seed.
TEST_F(ReceiveTest, AModelledTapHasTheRatedRatioOfItsStepAndSmallErrors) {
  ASSERT_TRUE(sim.setModel("tap=1,error=0.04,seed=9"));
  // An unknown key is refused, and the checks below rely on the model set before it still being in
  // force.
  EXPECT_FALSE(sim.setModel("colour=red"));
  QStringList first;
  for (int run = 0; run < 2; ++run) {
    ResetDataCenter();
    giTestType = 2;
    giLine1 = 0;
    giLine2 = 2;
    gstrHVolt = "35.00";
    gstrLVolt = "10.50";
    gstrAdjustVolt = "2.5";
    gstrPointNum = "5";
    ASSERT_TRUE(startTest());
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(gSampleData.Step, "1");
    // Two steps above the middle tap of five: 35 kV x 1.05 over 10.5 kV.
    EXPECT_EQ(gSampleData.DefineChange, "3.5000");
    // Each tap step is 2.5 per cent, so two steps give 36.75 / 10.5 = 3.5.
    const double rated = 35.0 * 1.05 / 10.5;
    const QString k[3] = {gSampleData.KAB, gSampleData.KBC, gSampleData.KCA};
    const QString e[3] = {gSampleData.Eab, gSampleData.Ebc, gSampleData.Eca};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const double err = e[i].toDouble();
      EXPECT_LE(std::abs(err), 0.04);
      // Four decimals can be off by 0.00005 through rounding, and the tolerance lies just above
      // that. The ratio therefore has to follow the error as printed: a further 0.005 per cent
      // would shift 3.5 by 0.000175.
      EXPECT_NEAR(k[i].toDouble(), rated * (1 + err / 100), 0.00006);
    }
    const QStringList all{k[0], k[1], k[2], e[0], e[1], e[2]};
    if (run == 0)
      first = all;
    else
      EXPECT_EQ(all, first);
  }
}
