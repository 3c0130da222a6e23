/*
 * Drives the device link against a simulated instrument and checks three things: what the link
 * returns or stores, which message boxes the operator sees, and which bytes went over the line.
 * The fixture supplies link, sim and boxes. Faults set on sim delay, split, damage or suppress its
 * replies, and most tests open the simulated serial port first.
 */
#include "link_fixture.h"

#include "protocol/command_set.h"

#include <QElapsedTimer>

using namespace varnex;
using varnex_test::LinkTest;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST_F(LinkTest, ConnectDecodesTheItemMask) {
  ASSERT_TRUE(openSerial());
  EXPECT_EQ(link->m_nLinkMode, kLinkSerial);
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备成功!"));
  EXPECT_EQ(boxes.boxes().back().caption, u("系统提示"));
  // "F" is 70, and 70-55 gives 15: all four items.
  EXPECT_EQ(link->m_nItemMask, 15);
  EXPECT_EQ(sim.log().received(), QByteArray("#M?\r\n"));
  EXPECT_EQ(sim.log().sent(), QByteArray("#MF\r\n"));

  sim.setItemMask(5);
  link->Connect();
  EXPECT_EQ(link->m_nItemMask, 5);

  sim.setMaskChar('7');  // decodes to nothing in 1..15
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
}

TEST_F(LinkTest, ConnectWithoutReplyKeepsTheMask) {
  ASSERT_TRUE(openSerial());
  link->Connect();
  // The mask has to be nonzero first, or a link that cleared it on failure could not be told from
  // one that keeps it.
  ASSERT_EQ(link->m_nItemMask, 15);
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_EQ(link->m_nItemMask, 15);
}

TEST_F(LinkTest, SettingsAreConfirmedOnlyWhenTheyWentOutAndWereNotRefused) {
  ASSERT_TRUE(openSerial());
  // With false as the second argument a success stays silent; a failure shows its box either way,
  // as the rejected "#V11" below checks.
  EXPECT_TRUE(link->SendSetting("#V10.5\r\n", false));
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(link->SendSetting(deviceNoCommand("ABC"), true));
  EXPECT_EQ(boxes.lastText(), u("设置成功!"));
  EXPECT_EQ(sim.setting("#V"), "10.5");
  EXPECT_EQ(sim.deviceNo(), "ABC       ");

  sim.setRejectSettings(true);
  boxes.clear();
  EXPECT_FALSE(link->SendSetting("#V11\r\n", false));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
  EXPECT_FALSE(link->SendSetting(deviceNoCommand("X"), true));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
  EXPECT_EQ(boxes.count(), 2);

  // "#E" with anything around it is no refusal, and no success is claimed.
  for (int corrupt : {0, 1}) {
    // The instrument still rejects settings here. One fault damages the last byte of its reply,
    // the other puts an "X" in front, so neither reply equals the exact refusal text.
    sim::Faults f;
    if (corrupt) {
      f.corruptIndex = 0;
      f.corruptFromEnd = true;
    } else {
      f.garbageBefore = "X";
    }
    sim.setFaults(f);
    boxes.clear();
    EXPECT_TRUE(link->SendSetting(deviceNoCommand("Y"), true));
    EXPECT_EQ(boxes.count(), 0) << corrupt;
  }
}

TEST_F(LinkTest, RecordCountAndRecordRead) {
  ASSERT_TRUE(openSerial());
  EXPECT_EQ(link->GetRecordCount(1), 2);
  // The last record has the key 12 but is number 3: records are read by position from 0, not by
  // the number in their text.
  sim.setRecords(4, {u("第1条\r\n单相\r\nUAB=1\r\n"), u("第2条\r\n"), u("第3条\r\n"), u("第12条\r\nD型分相\r\n")});
  EXPECT_EQ(link->GetRecordCount(4), 4);
  QString rec;
  link->ReadRecord(&rec, 4, 3);
  EXPECT_EQ(rec, u("第12条\r\nD型分相\r\n"));
  EXPECT_TRUE(sim.commands().contains("#H403"));
  EXPECT_EQ(boxes.count(), 0);

  // A refusal and a missing reply both leave the text empty; only the message tells them apart.
  link->ReadRecord(&rec, 4, 9);  // no such record: the instrument refuses
  EXPECT_TRUE(rec.isEmpty());
  EXPECT_EQ(boxes.lastText(), u("数据错误!"));

  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  // 0 also stands for an instrument without records, so the box is what reports the missing reply.
  EXPECT_EQ(link->GetRecordCount(1), 0);
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
  link->ReadRecord(&rec, 1, 0);
  EXPECT_TRUE(rec.isEmpty());
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
}

// At 19200 baud about 1920 bytes pass per second, so 700 take some 0.36 s. Starting at 450 ms, the
// reply ends well after 600 ms, and the link must go on reading while bytes still arrive.
TEST_F(LinkTest, ALateLongReplyIsReadWholeAndNotTakenByTheNextExchange) {
  ASSERT_TRUE(openSerial());
  QString longText = u("第7条\r\n星型分相\r\n");
  while (longText.size() < 700) longText += u("UAB=398.20\r\n");
  sim.setRecords(1, {longText});
  sim.setLineRate(19200);  // about 0.4 s on the line
  link->m_timing.quietMs = 250;  // generous, for a loaded machine: the chunks come every 17 ms
  sim::Faults f;
  f.delayMs = 450;  // starts shortly before the 600 ms are over
  f.count = 1;
  sim.setFaults(f);
  QString rec;
  link->ReadRecord(&rec, 1, 0);
  EXPECT_EQ(rec, longText);
  // Any rest of the long record left in the input would be taken for this reply and spoil the
  // count.
  EXPECT_EQ(link->GetRecordCount(1), 1);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LinkTest, AReplyLaterThanTheWaitIsDrainedBeforeTheNextRequest) {
  ASSERT_TRUE(openSerial());
  sim::Faults f;
  f.delayMs = 500;
  f.count = 1;
  sim.setFaults(f);
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  // Waits for the five bytes of "#MF" and CR LF, so the stale reply is really pending when the
  // next request starts.
  ASSERT_TRUE(sim.waitForSent(5, 3000));  // the late "#MF" is on the line now
  platform::delayMs(50);
  // Decoded as a count, the stale "#MF" reply would give 0; getting 2 shows that it was discarded.
  EXPECT_EQ(link->GetRecordCount(2), 2);
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(LinkTest, SplitAndGarbledRepliesOfTheCount) {
  ASSERT_TRUE(openSerial());
  sim::Faults f;
  // The first part is just "#H1", which alone would decode to 0, so a count of 2 needs both parts.
  f.splitAt = 3;
  f.splitPauseMs = 30;
  sim.setFaults(f);
  link->m_timing.quietMs = 250;  // the pause is well within it, even on a loaded machine
  EXPECT_EQ(link->GetRecordCount(1), 2);  // the rest came within the quiet time
  f = sim::Faults{};
  f.corruptIndex = 4;
  f.corruptXor = 0x40;
  sim.setFaults(f);
  EXPECT_EQ(link->GetRecordCount(1), 0);  // "#H1p" -> not digits
  // A garbled reply is still a reply: the count is 0, but no box reports missing data.
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(LinkTest, AVanishedPortSendsNothingAndReportsIt) {
  ASSERT_TRUE(openSerial());
  sim.hangUp();
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_FALSE(link->SendSetting("#V1\r\n", false));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
}

TEST_F(LinkTest, CloseEndsEveryLinkMode) {
  ASSERT_TRUE(openSerial());
  link->Close();
  EXPECT_EQ(link->m_nLinkMode, kLinkNone);
  EXPECT_FALSE(link->IsSerialOpen());
  link->SetUsbMode();
  EXPECT_EQ(link->m_nLinkMode, kLinkUsb);
  link->Close();
  EXPECT_EQ(link->m_nLinkMode, kLinkNone);
  // A port that cannot be opened must leave the link without a mode.
  EXPECT_FALSE(link->OpenSerial(0, 0));
  EXPECT_EQ(link->m_nLinkMode, kLinkNone);
}

TEST_F(LinkTest, WithoutTheUsbLibraryNothingIsSentAndNothingClaimsSuccess) {
  EXPECT_FALSE(link->hasUsbRead());
  EXPECT_FALSE(link->hasUsbWrite());
  link->SetUsbMode();
  link->Connect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_FALSE(link->SendSetting(deviceNoCommand("A"), true));
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));
  EXPECT_EQ(link->GetRecordCount(1), 0);
  EXPECT_EQ(boxes.lastText(), u("无数据返回!"));
  // The serial simulator got no bytes either, so USB mode does not fall back to the serial line.
  EXPECT_TRUE(sim.log().received().isEmpty());
}

TEST_F(LinkTest, FindRecordMatchesItemAndKey) {
  // The fields are item, mode, key and text. Key "3" occurs under two items, so a search by key
  // alone would return index 0 for item 2 as well.
  link->m_arrRecords = {{1, 1, "3", "a"}, {2, 1, "3", "b"}, {2, 4, "5", "c"}};
  EXPECT_EQ(link->FindRecord(2, "3"), 1);
  EXPECT_EQ(link->FindRecord(1, "3"), 0);
  // No record has item 4; the 4 in the last one is its mode, which the search must not confuse
  // with the item.
  EXPECT_EQ(link->FindRecord(4, "3"), -1);
  EXPECT_EQ(link->FindRecord(2, "5"), 2);
}
