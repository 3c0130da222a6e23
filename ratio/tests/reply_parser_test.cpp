/*
 * Feeds chunks of bytes to the reply parser and checks what it leaves in the global data.
 * BeginReceive opens an exchange in one of three states; ReceiveChunk then joins the chunks, cuts
 * frames out of them and stores the payloads in gSampleData until an end code clears gbReceiving.
 * A stored record that ends with "H" also goes to the row callback, which the fixture collects in
 * appended. Because all this state is global, the fixture resets it around each test, and loops
 * that compare results reset or preset it for each case.
 */
#include "protocol/reply_parser.h"
#include "platform/text_codec.h"
#include "protocol/frames.h"
#include "records/data_center.h"

#include <gtest/gtest.h>

using namespace ratoxa;

namespace {

QByteArray F(char letter, const QByteArray& payload = QByteArray()) { return BuildCommandFrame(letter, payload); }

// A frame whose checksum digit is one off.
QByteArray Bad(char letter, const QByteArray& payload = QByteArray()) {
  QByteArray f = F(letter, payload);
  // The frame ends with the digit, CR and LF, so the digit is third from the end: index 2 in "#D8"
  // plus CR LF. Adding 1 modulo 10 turns 9 into 0, so the result is a digit and never the right
  // one.
  const int d = f.size() - 3;
  f[d] = static_cast<char>('0' + (f[d] - '0' + 1) % 10);
  return f;
}

class ReplyParserTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataCenter(); }
  void TearDown() override { ResetDataCenter(); }
  // Each list element is one call of ReceiveChunk, so the commas mark the chunk borders. The
  // callback copies gSampleData at once, because the parser clears it after the row is handed
  // over.
  void feed(std::initializer_list<QByteArray> chunks) {
    for (const QByteArray& c : chunks) ReceiveChunk(c, [this] { appended.push_back(gSampleData); });
  }
  std::vector<TSampleData> appended;
};

// The first character of a K or E payload picks the field and is not part of the value. K takes 3
// for the rated ratio and 0, 1, 2 for KAB, KBC, KCA; E takes 0, 1, 2 for Eab, Ebc, Eca. So
// "1-0.03" stores "-0.03" in Ebc.
QByteArray testBatch() {
  return F('K', "325.0000") + F('G', "11") + F('N', "3") + F('V', platform::toGbk(QString::fromUtf8("减极性"))) +
         F('K', "025.0125") + F('K', "124.9925") + F('K', "225.0050") + F('E', "00.05") + F('E', "1-0.03") +
         F('E', "20.02") + F('T', "260301081500") + F('D');
}

void expectTestResults() {
  EXPECT_EQ(gSampleData.DefineChange, "25.0000");
  EXPECT_EQ(gSampleData.GroupSerial, "11");
  EXPECT_EQ(gSampleData.Step, "3");
  EXPECT_EQ(gSampleData.Pole, QString::fromUtf8("减极性"));
  EXPECT_EQ(gSampleData.KAB, "25.0125");
  EXPECT_EQ(gSampleData.KBC, "24.9925");
  EXPECT_EQ(gSampleData.KCA, "25.0050");
  EXPECT_EQ(gSampleData.Eab, "0.05");
  EXPECT_EQ(gSampleData.Ebc, "-0.03");
  EXPECT_EQ(gSampleData.Eca, "0.02");
  EXPECT_EQ(gSampleData.Rest.TestTime, "26-03-01 08:15:00");
}

}  // namespace

TEST_F(ReplyParserTest, AWholeTestBatchInOneChunk) {
  BeginReceive(rsTestResults);
  feed({testBatch()});
  EXPECT_FALSE(gbReceiving);
  expectTestResults();
  EXPECT_TRUE(gstrRecvBuffer.isEmpty());
}

TEST_F(ReplyParserTest, FrameAndEndInOneChunkEndTheWait) {
  BeginReceive(rsTestResults);
  // The end frame has to be handled in the same call as the frame before it; left in the buffer,
  // it would wait for a chunk that may not come.
  feed({F('K', "31.0005") + F('D')});
  EXPECT_EQ(gSampleData.DefineChange, "1.0005");
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ReplyParserTest, SplitAtEveryPositionGivesTheSameResults) {
  const QByteArray all = testBatch();
  // From 1 to size - 1, so neither part is empty, and the cuts also fall inside the two-byte GBK
  // characters and between CR and LF.
  for (int cut = 1; cut < all.size(); ++cut) {
    // Results of the previous cut would otherwise hide a frame lost at this one.
    ResetDataCenter();
    BeginReceive(rsTestResults);
    feed({all.left(cut), all.mid(cut)});
    EXPECT_FALSE(gbReceiving) << cut;
    EXPECT_EQ(gSampleData.Eca, "0.02") << cut;
    EXPECT_EQ(gSampleData.DefineChange, "25.0000") << cut;
  }
}

TEST_F(ReplyParserTest, ByteByByteAndCrLfApart) {
  BeginReceive(rsTestResults);
  for (char c : testBatch()) feed({QByteArray(1, c)});
  expectTestResults();
  EXPECT_FALSE(gbReceiving);

  ResetDataCenter();
  BeginReceive(rsTestResults);
  const QByteArray k3 = F('K', "31.0005");
  // Everything but the LF: a CR alone must not complete the frame.
  feed({k3.left(k3.size() - 1)});
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  feed({"\n"});  // the LF alone completes the frame
  EXPECT_EQ(gSampleData.DefineChange, "1.0005");
  EXPECT_TRUE(gbReceiving);
}

TEST_F(ReplyParserTest, EveryFrameIsAppliedOnce) {
  BeginReceive(rsHistoryRecord);
  // The first "H" hands over the row and ends the exchange. The second comes as a chunk of its
  // own, when nothing is being received, and adds no row.
  feed({F('K', "31.0005"), F('U', "10.00") + F('F', "T-1"), F('H'), F('H')});
  ASSERT_EQ(appended.size(), 1u);
  EXPECT_EQ(appended[0].DefineChange, "1.0005");
  EXPECT_EQ(appended[0].Rest.HVolt, "10.00");
  EXPECT_EQ(appended[0].Rest.DeviceNum, "T-1");
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());  // cleared after the row was kept
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ReplyParserTest, BadChecksumIsDroppedAndTheNextFrameApplied) {
  BeginReceive(rsTestResults);
  feed({Bad('K', "39.9999") + F('G', "11"), Bad('D')});
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  EXPECT_EQ(gSampleData.GroupSerial, "11");
  EXPECT_TRUE(gbReceiving);  // the broken end frame does not end the wait
  feed({F('D')});
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ReplyParserTest, NoiseAndBrokenFramesResynchronise) {
  BeginReceive(rsTestResults);
  static const char noise[] = "\0\xff garbage\r\n";
  // sizeof counts the leading NUL, which a length taken from a C string would miss; the minus 1
  // drops the terminator.
  feed({QByteArray(noise, sizeof noise - 1), "#K31.0", F('G', "11")});  // a new "#" drops the unfinished frame
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  EXPECT_EQ(gSampleData.GroupSerial, "11");
  // Text before a "#" is skipped, and a "#" with only a line end behind it is dropped without
  // harming the frame that follows.
  feed({"junk" + F('N', "2") + "#\r\n" + "#" + "\r\n" + F('D')});
  EXPECT_EQ(gSampleData.Step, "2");
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ReplyParserTest, TheUnfinishedTailIsBounded) {
  BeginReceive(rsTestResults);
  QByteArray flood(3000, 'x');
  // Looks like a frame that never ends, so the parser cannot discard it as noise and has to limit
  // what it keeps.
  flood[0] = '#';
  for (int i = 0; i < 5; ++i) {
    feed({flood});
    EXPECT_LE(gstrRecvBuffer.size(), kMaxRecvBuffer);
  }
  feed({QByteArray(5000, 'y')});
  EXPECT_LE(gstrRecvBuffer.size(), kMaxRecvBuffer);
  // Whatever is left of the flood must not swallow the next good frame.
  feed({F('G', "11") + F('D')});
  EXPECT_EQ(gSampleData.GroupSerial, "11");
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ReplyParserTest, NothingIsAppliedOnceTheExchangeHasEnded) {
  BeginReceive(rsTestResults);
  // The frame behind "D" is complete and valid but lies in the same chunk, so the parser has to
  // check for the end between frames and not only between chunks.
  feed({F('K', "31.0000") + F('D') + F('K', "39.9999")});
  EXPECT_EQ(gSampleData.DefineChange, "1.0000");
  feed({F('K', "38.8888")});
  EXPECT_EQ(gSampleData.DefineChange, "1.0000");
  EXPECT_TRUE(gstrRecvBuffer.isEmpty());

  // In a history upload, a second record behind the first "H" adds no row.
  BeginReceive(rsHistoryRecord);
  feed({F('F', "A") + F('H') + F('F', "B") + F('H')});
  ASSERT_EQ(appended.size(), 1u);
  EXPECT_EQ(appended[0].Rest.DeviceNum, "A");
}

TEST_F(ReplyParserTest, CodesBelongToTheirState) {
  BeginReceive(rsTestResults);
  // These four codes belong to the other two states. In a test they are ignored, and neither "H"
  // nor "R" ends the wait.
  feed({F('U', "35.00") + F('H') + F('M', "210") + F('R', "3")});
  EXPECT_TRUE(gbReceiving);
  EXPECT_TRUE(gSampleData.Rest.HVolt.isEmpty());
  EXPECT_TRUE(gSampleData.Rest.WorkType.isEmpty());
  EXPECT_TRUE(appended.empty());

  BeginReceive(rsHistoryRecord);
  gSampleData.Status = 0;
  feed({F('Q', "20")});
  EXPECT_TRUE(gbReceiving);
  EXPECT_EQ(gSampleData.Status, 0);
  feed({F('D')});
  EXPECT_FALSE(gbReceiving);  // "D" ends a record upload too
  EXPECT_TRUE(appended.empty());

  BeginReceive(rsRecordCount);
  feed({F('D') + F('K', "31.0")});
  EXPECT_TRUE(gbReceiving);  // only "R" ends a count
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  feed({F('R', "3")});
  EXPECT_FALSE(gbReceiving);
  EXPECT_EQ(giHistoryCount, 3);
}

TEST_F(ReplyParserTest, StatusReply) {
  struct Case {
    const char* payload;
    int status;
  } cases[] = {{"31", 49}, {"20", 32}, {"00", 0}, {"1FF", 15}, {"FF", 255}, {"", 0}, {"37", 55}};
  // Two hex digits make the status: "31" is 3 * 16 + 1 = 49 and "FF" is 255. An empty payload
  // gives 0.
  for (const Case& c : cases) {
    BeginReceive(rsTestResults);
    // Preset to a value none of the cases expects, so the cases with 0 show that the parser wrote
    // it.
    gSampleData.Status = 99;
    feed({F('Q', c.payload) + F('D')});
    EXPECT_EQ(gSampleData.Status, c.status) << c.payload;
    EXPECT_FALSE(gbReceiving);
  }
}

TEST_F(ReplyParserTest, RecordCounts) {
  struct Case {
    const char* payload;
    int count;  // -1: not a number
  } cases[] = {{"3", 3}, {"0", 0}, {" 12", 12}, {"300", 300}, {"65535", 65535},
               {"65536", -1}, {"", -1}, {"x", -1}, {"-1", -1}, {"3a", -1}, {"123456", -1}};
  // A count may have a leading blank and goes up to 65535, so "65536" is refused, as are a sign, a
  // trailing letter and an empty payload.
  for (const Case& c : cases) {
    ASSERT_TRUE(gbReceiving == false);
    giHistoryCount = 0;
    gbHistoryCountBad = false;
    BeginReceive(rsRecordCount);
    feed({F('R', c.payload)});
    // A bad count ends the exchange too. The caller has to look at gbHistoryCountBad before it
    // uses giHistoryCount.
    EXPECT_FALSE(gbReceiving) << c.payload;
    if (c.count < 0) {
      EXPECT_TRUE(gbHistoryCountBad) << c.payload;
      EXPECT_EQ(giHistoryCount, 0) << c.payload;
    } else {
      EXPECT_FALSE(gbHistoryCountBad) << c.payload;
      EXPECT_EQ(giHistoryCount, c.count) << c.payload;
    }
  }
}

TEST_F(ReplyParserTest, ModeReply) {
  struct Case {
    const char* payload;
    const char* workType;  // nullptr: unchanged
    const char* line1;
    const char* line2;
  } cases[] = {
      {"210", "Z型", "Y", "d"},   {"000", "单相", "D", "d"},      {"322", "三相测试", "Yn", "yn"},
      {"134", "三相测试", "Zn", "z"}, {"3", "三相测试", "", ""},    {"", "单相", "", ""},
      {"x01", "单相", "D", "y"},   {"901", nullptr, "D", "y"},     {"29", "Z型", "", ""},
  };
  // The characters stand for mode, high winding and low winding: "210" is Z型, Y and d. Modes 1 and
  // 3 both mean 三相测试, an empty or non-digit mode counts as 0, and 9 leaves the old text. With
  // fewer than three characters both windings are emptied, even for "29", where the second one is
  // present.
  for (const Case& c : cases) {
    ResetDataCenter();
    // Marker texts, to tell a field that was left alone from one that was overwritten.
    gSampleData.Rest.WorkType = "keep";
    gSampleData.Rest.Line1 = "old";
    gSampleData.Rest.Line2 = "old";
    BeginReceive(rsHistoryRecord);
    feed({F('M', c.payload)});
    EXPECT_EQ(gSampleData.Rest.WorkType, c.workType ? QString::fromUtf8(c.workType) : QString("keep")) << c.payload;
    EXPECT_EQ(gSampleData.Rest.Line1, c.line1) << c.payload;
    EXPECT_EQ(gSampleData.Rest.Line2, c.line2) << c.payload;
  }
}

TEST_F(ReplyParserTest, AStoredRecordBecomesOneRow) {
  BeginReceive(rsHistoryRecord);
  // The whole upload arrives as one chunk, yet it yields a single row: only "H" hands the record
  // over, after the fields before it have been stored.
  feed({F('M', "301") + F('U', "35.00") + F('L', "10.50") + F('Y', "2.5") + F('W', " 5") + F('P', "Li") +
        F('A', "Sub 3") + F('F', "T-9") + F('K', "33.3333") + F('T', "260303101700") + F('H')});
  ASSERT_EQ(appended.size(), 1u);
  const TSampleData& r = appended[0];
  EXPECT_EQ(r.Rest.WorkType, QString::fromUtf8("三相测试"));
  EXPECT_EQ(r.Rest.Line1, "D");
  EXPECT_EQ(r.Rest.Line2, "y");
  EXPECT_EQ(r.Rest.HVolt, "35.00");
  EXPECT_EQ(r.Rest.LVolt, "10.50");
  EXPECT_EQ(r.Rest.AdjustVolt, "2.5");
  EXPECT_EQ(r.Rest.PointNum, " 5");
  EXPECT_EQ(r.Rest.TestUser, "Li");
  EXPECT_EQ(r.Rest.TestAdd, "Sub 3");
  EXPECT_EQ(r.Rest.DeviceNum, "T-9");
  EXPECT_EQ(r.DefineChange, "3.3333");
  EXPECT_EQ(r.Rest.TestTime, "26-03-03 10:17:00");
  // Cleared after the hand-over, so fields missing from the next record cannot show this one's
  // values.
  EXPECT_TRUE(gSampleData.Rest.DeviceNum.isEmpty());
}

TEST_F(ReplyParserTest, ChunksAreDroppedWhileNotReceiving) {
  // SetUp leaves the parser idle and no BeginReceive follows, so even valid frames are dropped,
  // and nothing is kept in the buffer for a later exchange.
  feed({F('K', "31.0") + F('D')});
  EXPECT_TRUE(gSampleData.DefineChange.isEmpty());
  EXPECT_TRUE(gstrRecvBuffer.isEmpty());
}
