// Replies cut by the protocol's grammar however the bytes fell into
// deliveries, and each command's rule applied to the whole reply.
#include "protocol/reply_assembler.h"
#include "link/tests/link_fixture.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"

#include <gtest/gtest.h>

using namespace brevik;

namespace {

QStringList FeedAll(TReplyAssembler& a, const std::vector<QByteArray>& chunks) {
  QStringList frames;
  for (const QByteArray& c : chunks)
    for (const QByteArray& f : a.Feed(reinterpret_cast<const uint8_t*>(c.constData()),
                                      static_cast<int>(c.size())))
      frames << hex(f);
  return frames;
}

void Deliver(const QByteArray& chunk) {
  ParseCommData(reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<int>(chunk.size()));
}

class ParserTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLinkState(); }
};

}  // namespace

TEST(ReplyAssembler, CutsFramesWhateverTheChunking) {
  const struct {
    uint8_t awaited;
    std::vector<QByteArray> chunks;
    QStringList frames;
  } cases[] = {
      // one reply, one delivery
      {0xF1, {unhex("F1 06 18 05 06 07 08 09 AA 55")}, {"F1 06 18 05 06 07 08 09 AA 55"}},
      // split across polls, byte by byte at the worst
      {0xF1, {unhex("F1 06 18"), unhex("05 06 07 08 09 AA"), unhex("55")},
       {"F1 06 18 05 06 07 08 09 AA 55"}},
      {0xF5, {unhex("F5"), unhex("AA"), unhex("55")}, {"F5 AA 55"}},
      // two replies in one delivery
      {0xF9, {unhex("F9 01 1E AA 55 F9 AA 55")}, {"F9 01 1E AA 55", "F9 AA 55"}},
      // garbage before, between and after
      {0xF7, {unhex("00 13 7F F7 02 00 15 AA 55 42")}, {"F7 02 00 15 AA 55"}},
      // a stray reply of another command is skipped whole
      {0xF1, {unhex("F3 AA 55 F1 06 18 05 06 07 08 09 AA 55")}, {"F1 06 18 05 06 07 08 09 AA 55"}},
      // a stray command byte just before the reply
      {0xF1, {unhex("FF"), unhex("F1 06 18 05 06 07 08 09 AA 55")}, {"F1 06 18 05 06 07 08 09 AA 55"}},
      // the awaited byte as line noise, then the whole reply
      {0xF1, {unhex("F1 F1 06 18 05 06 07 08 09 AA 55")}, {"F1 06 18 05 06 07 08 09 AA 55"}},
      // a refusal
      {0xFA, {unhex("FA A5 5A")}, {"FA A5 5A"}},
      // a broken frame (wrong trailer) is dropped and the next one found
      {0xF8, {unhex("F8 01 01 AB 55 F8 01 02 AA 55")}, {"F8 01 02 AA 55"}},
      // the handshake reply: any two bytes after E0
      {0xE0, {unhex("E0"), unhex("AA 55")}, {"E0 AA 55"}},
      {0xE0, {unhex("E0 02 31 E0 00 00")}, {"E0 02 31", "E0 00 00"}},
  };
  for (const auto& c : cases) {
    TReplyAssembler a;
    a.Reset(c.awaited);
    EXPECT_EQ(FeedAll(a, c.chunks), c.frames) << hex(c.chunks.front()).toStdString();
  }
}

TEST(ReplyAssembler, APartialReplyWaitsAndAResetForgetsIt) {
  TReplyAssembler a;
  a.Reset(0xF3);
  EXPECT_TRUE(FeedAll(a, {unhex("F3 6B 01 02 03")}).isEmpty());
  EXPECT_EQ(a.pending(), 5);
  a.Reset(0xF1);
  EXPECT_EQ(a.pending(), 0);
}

TEST_F(ParserTest, TitleReplyInThreeChunksIsCollectedWholeAndTheRestDropped) {
  BeginReply(cmdReadTitle);
  QByteArray reply = unhex("F3 6B");
  for (int i = 0; i < 107; ++i) reply.append(static_cast<char>(i % 90));
  reply += unhex("AA 55");
  Deliver(reply.left(40));
  Deliver(reply.mid(40, 40));
  EXPECT_TRUE(gbWaiting);
  Deliver(reply.mid(80) + unhex("01 02 03 04"));
  EXPECT_FALSE(gbWaiting);
  EXPECT_TRUE(gbReplyOk);
  EXPECT_EQ(gReplyBuf, reply);
  EXPECT_EQ(giRecvCount, 111);
  EXPECT_EQ(giExpectLen, 111);
}

TEST_F(ParserTest, AThreeByteChunkThatIsNoAcknowledgementOfTheAwaitedCommandIsDropped) {
  BeginReply(cmdSetParams);
  Deliver(unhex("F4 AA 55"));  // another command's acknowledgement
  Deliver(unhex("12 34 56"));  // noise
  EXPECT_TRUE(gbWaiting);
  Deliver(unhex("F5 A5 5A"));
  EXPECT_FALSE(gbWaiting);
  EXPECT_FALSE(gbReplyOk);
}

TEST_F(ParserTest, RulesOfEachCommand) {
  const struct {
    uint8_t cmd;
    uint8_t testMode;
    const char* reply;
    bool waiting;  // still waiting after it
    bool ok;
  } cases[] = {
      {cmdStartTest, 2, "FA AA 55", false, true},
      {cmdStartTest, 2, "FA A5 5A", false, false},
      {cmdStartTest, 2, "FA 01 2D AA 55", false, true},
      {cmdStartTest, 2, "FA 03 00 15 2D AA 55", true, false},
      {cmdEndTest, 2, "FA AA 55", false, true},
      {cmdEndTest, 2, "FA A5 5A", false, false},
      {cmdEndTest, 2, "E2 AA 55", true, false},
      {cmdPower, 2, "F9 01 2D AA 55", true, false},  // the voltage report is ignored
      {cmdPower, 2, "F9 01 2D AA 55 F9 AA 55", false, true},
      {cmdPower, 2, "F9 A5 5A", false, false},
      {cmdCalibrate, 2, "F4 AA 55", false, true},
      {cmdChannelStatus, 2, "F7 02 01 15 AA 55", false, true},
      {cmdChannelStatus, 2, "F7 A5 5A", false, false},
      {cmdSensorStatus, 2, "F8 01 01 AA 55", false, true},
      {cmdReadClock, 2, "F1 06 18 05 06 07 08 09 AA 55", false, true},
      {cmdRecordCount, 2, "FD 01 04 AA 55", false, true},
      {cmdSaveToCard, 2, "FB AA 55", false, true},
      {cmdSaveToCard, 2, "FB A5 5A", false, false},
      {cmdSetClock, 2, "F0 AA 55", false, true},
      {cmdHandshake, 2, "E0 00 31", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    ResetLinkState();
    gTestRecord.iTestMode = c.testMode;
    BeginReply(c.cmd);
    Deliver(unhex(c.reply));
    EXPECT_EQ(gbWaiting, c.waiting);
    EXPECT_EQ(gbReplyOk, c.ok);
  }
}

TEST_F(ParserTest, MinTripStepWaitsForEnoughClosedChannels) {
  gTestRecord.iTestMode = 1;
  gTestRecord.iDuanKouShu = 2;  // 6 channels
  BeginReply(cmdStartTest);
  Deliver(unhex("FA 01 2D AA 55"));
  EXPECT_TRUE(gbWaiting);
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FA 01 2D AA 55"));
  Deliver(unhex("FA 03 F0 1F 2D AA 55"));  // 5 bits: the high nibble of s1 does not count
  EXPECT_TRUE(gbWaiting);
  Deliver(unhex("FA 03 00 1F 32 AA 55"));  // 5 closed: the wait goes on
  EXPECT_TRUE(gbWaiting);
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FA 03 00 1F 32 AA 55"));
  Deliver(unhex("FA 03 01 1F 37 AA 55"));  // 6 closed
  EXPECT_FALSE(gbWaiting);
  EXPECT_TRUE(gbReplyOk);
  EXPECT_EQ(hex(gReplyBuf), QStringLiteral("FA 03 01 1F 37 AA 55"));
}

TEST_F(ParserTest, HandshakeSetsTheOptions) {
  gTestRecord.bTimeBase = 0;
  RecordingHost h;
  SetLinkHost(&h);
  BeginReply(cmdHandshake);
  Deliver(unhex("E0 01 52"));
  SetLinkHost(nullptr);
  EXPECT_TRUE(gbReplyOk);
  EXPECT_EQ(gTestRecord.SampleRate, 1);
  EXPECT_EQ(gTestRecord.InterPowerMode, 0x52);  // the whole byte over RS-232
  EXPECT_EQ(giDevSampleOption, 1);
  EXPECT_EQ(giDevPowerOption, 2);
  EXPECT_EQ(giDevFeatureNibble, 5);
  EXPECT_EQ(h.axisTitle, QStringLiteral("T(0.01ms)"));
}

TEST_F(ParserTest, NothingHappensWhileNoReplyIsAwaitedButTheDataStreamIsKept) {
  BeginReply(cmdReadClock);
  gbWaiting = false;
  Deliver(unhex("F1 06 18 05 06 07 08 09 AA 55"));
  EXPECT_TRUE(gReplyBuf.isEmpty());
  BeginReply(cmdReadData);
  Deliver(unhex("00 01 02"));
  gbWaiting = false;
  Deliver(unhex("FC AA 55"));
  EXPECT_EQ(hex(gDataBuf), QStringLiteral("00 01 02 FC AA 55"));
}
