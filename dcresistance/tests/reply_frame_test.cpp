/*
 * These tests cut replies out of a byte stream and check which handler call each one leads to.
 * Bytes go one at a time into a ReplyAssembler, whole frames wait there until takeFrame fetches
 * them, and dispatchReply turns a frame into a call on a ReplyHandler. The helpers build frames by
 * hand, and Recorder writes down the calls as text to compare. The last test gives raw data bytes
 * straight to the decoders.
 */
#include "protocol/reply_frame.h"
#include "protocol/reply_dispatcher.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvex;

namespace {

// A frame is '$', code, data length N, N data bytes, check byte and '*', so N + 5 bytes in all.
// The check byte is whatever the caller passes: frames with 0, 0x24 and 0x55 there are expected
// back unchanged.
QByteArray reply(std::uint8_t code, const QByteArray& data, std::uint8_t check = 0) {
  QByteArray f;
  f.append('$');
  f.append(static_cast<char>(code));
  f.append(static_cast<char>(data.size()));
  f.append(data);
  f.append(static_cast<char>(check));
  f.append('*');
  return f;
}

std::vector<QByteArray> feed(ReplyAssembler& a, const QByteArray& bytes) {
  std::vector<QByteArray> out;
  for (char c : bytes) a.addByte(static_cast<std::uint8_t>(c));
  while (a.hasFrame()) out.push_back(a.takeFrame().raw());
  return out;
}

// Records what the dispatcher called.
struct Recorder : ReplyHandler {
  std::vector<QString> calls;
  // The dispatcher asks for these two states before it passes on codes 0x41 and 0x42, or 0x81 and
  // 0x82; a test sets them in place of open dialogs.
  bool recordStore = false, demag = false;
  void onVoltage(const std::uint8_t*) override { calls.push_back("voltage"); }
  void onMeasurement(const std::uint8_t*) override { calls.push_back("measurement"); }
  void onPhaseUnbalance(const std::uint8_t*) override { calls.push_back("phaseUnbalance"); }
  void onCurrent(const std::uint8_t*) override { calls.push_back("current"); }
  void onReserved(const std::uint8_t*) override { calls.push_back("reserved"); }
  void onReservedNoData() override { calls.push_back("reservedNoData"); }
  void onThreePhaseResult(const std::uint8_t*) override { calls.push_back("threePhase"); }
  bool isRecordStoreOpen() const override { return recordStore; }
  void onRecordCount(const std::uint8_t*) override { calls.push_back("recordCount"); }
  void onRecordRow(const std::uint8_t*) override { calls.push_back("recordRow"); }
  void onStoredRecord(const StoredRecordHeader& h, const std::uint8_t*) override {
    calls.push_back("stored " + h.testTime);
  }
  void onClockAndDevice(const ClockAndDevice& r) override { calls.push_back("clock " + r.deviceNumber); }
  void onConversionSettings(const ConversionSettings&) override { calls.push_back("conversion"); }
  void onTestConditions(const TestConditionsReply& r) override {
    calls.push_back(QString::asprintf("conditions %d %d %02x %d %02x", r.tap, r.windingGroup, r.wiringCode,
                                      r.currentCode, r.currentMask));
  }
  bool isDemagnetizingOpen() const override { return demag; }
  void onDemagnetizeProgress(const std::uint8_t*) override { calls.push_back("demagProgress"); }
  void onDemagnetizeEnd() override { calls.push_back("demagEnd"); }
  void onConnectAccepted() override { calls.push_back("connect"); }
  void onReceiveError() override { calls.push_back("receiveError"); }
};

}  // namespace

TEST(ReplyAssembler, CutsFramesOutOfTheStream) {
  ReplyAssembler a;
  const QByteArray f1 = reply(0xBA, QByteArray(1, '\x01'));
  const QByteArray f2 = reply(0x63, QByteArray::fromHex("052317fe"), 0x55);
  // Byte by byte, garbage first, two frames in one burst.
  auto got = feed(a, QByteArray::fromHex("00ff2a13") + f1 + f2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], f1);
  EXPECT_EQ(got[1], f2);
  EXPECT_EQ(a.brokenFrames(), 0);
}

// The data and the check byte hold '$' (0x24) and '*' (0x2a), so the end must be found by
// counting: N is 6, and the terminator is the eleventh byte.
TEST(ReplyAssembler, DataMayHoldStartAndEndBytes) {
  ReplyAssembler a;
  const QByteArray f = reply(0x21, QByteArray::fromHex("242a242a2a24"), 0x24);
  auto got = feed(a, f);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], f);
}

TEST(ReplyAssembler, ResynchronisesAfterBrokenFrames) {
  const QByteArray good = reply(0xBC, QByteArray(1, '\x07'));
  struct Case {
    const char* what;
    QByteArray before;
  };
  // In the third case N is 1, so the good frame's '$' is taken as check byte and its code 0xBC
  // fails as terminator; the assembler must search the rejected bytes again to find that '$'. In
  // the fourth, 0xfc asks for 252 + 5 = 257 bytes, one more than the largest frame.
  const Case cases[] = {
      {"N = 0", QByteArray::fromHex("2421000a2a")},
      {"bad terminator", QByteArray::fromHex("24210201020a2b")},
      {"length too short, the next frame begins inside it", QByteArray::fromHex("24210101")},
      {"length beyond the buffer", QByteArray::fromHex("2421fc01")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplyAssembler a;
    auto got = feed(a, c.before + good);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], good);
    EXPECT_GE(a.brokenFrames(), 1);
  }
}

TEST(ReplyAssembler, QuietLineAbandonsAPartialFrame) {
  ReplyAssembler a;
  // A lost byte: the length says 200 more bytes, the good reply sits inside.
  const QByteArray good = reply(0xBA, QByteArray(1, '\x01'));
  // Length 0xc8 asks for 200 + 5 = 205 bytes and 9 have come, so the assembler is still gathering.
  // abandonPartial drops this start and must scan the bytes it already holds to bring out the good
  // reply.
  auto got = feed(a, QByteArray::fromHex("2421c8") + good);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(a.gathering());
  a.abandonPartial();
  ASSERT_TRUE(a.hasFrame());
  EXPECT_EQ(a.takeFrame().raw(), good);
  EXPECT_FALSE(a.gathering());
}

TEST(ReplyAssembler, AFullSizeFrameFitsAndTheNextIsKeptApart) {
  ReplyAssembler a;
  // 251 data bytes make 251 + 5 = 256, and the frame behind it must stay whole while the first is
  // taken.
  const QByteArray big = reply(0x42, QByteArray(251, '\x11'));
  ASSERT_EQ(big.size(), 256);
  const QByteArray next = reply(0x23, QByteArray(5, '\x01'));
  for (char c : big + next) a.addByte(static_cast<std::uint8_t>(c));
  ASSERT_EQ(a.pendingFrames(), 2u);
  ReplyFrame f = a.takeFrame();
  EXPECT_EQ(f.raw(), big);
  EXPECT_EQ(a.takeFrame().raw(), next);
}

TEST(ReplyAssembler, ShortRepliesReadZeroBeyondTheirData) {
  ReplyAssembler a;
  feed(a, QByteArray());
  for (char c : reply(0x21, QByteArray(1, '\x02'))) a.addByte(static_cast<std::uint8_t>(c));
  ReplyFrame f = a.takeFrame();
  EXPECT_EQ(f.data()[0], 2);
  // Indexes 1 and 2 are left out because the check byte and '*' follow the single data byte. Zeros
  // from 3 on let a handler read a fixed layout from a short reply without meeting old bytes.
  for (int i = 3; i < 40; ++i) EXPECT_EQ(f.data()[i], 0) << i;
}

TEST(ReplyDispatcher, ActsByCodeAndCondition) {
  struct Case {
    QByteArray frame;
    bool recordStore, demag;
    QString call;  // empty: ignored
  };
  // In the 0x63 row below, 05 is the tap and 23 17 is the word 0x1723, low byte first: group 1,
  // wiring 72, current 3. The last byte, fe, is the mask.
  const QByteArray one(1, '\x01');
  const Case cases[] = {
      {reply(0x20, one), false, false, "voltage"},
      {reply(0x21, one), false, false, "measurement"},
      {reply(0x22, one), false, false, "phaseUnbalance"},
      {reply(0x23, one), false, false, "current"},
      {reply(0x24, one), false, false, ""},
      {reply(0x25, one), false, false, "reserved"},
      {reply(0x26, one), false, false, "reservedNoData"},
      {reply(0x27, one), false, false, "threePhase"},
      {reply(0x41, one), false, false, ""},
      {reply(0x41, one), true, false, "recordCount"},
      {reply(0x42, one), false, false, ""},
      {reply(0x42, one), true, false, "recordRow"},
      {reply(0x46, QByteArray::fromHex("0905070e0302")), false, false, "stored 2014-3-2 9:5:7"},
      {reply(0x61, QByteArray::fromHex("0c00000e03020102030405060708")), false, false, "clock 12345678"},
      {reply(0x62, one), false, false, "conversion"},
      {reply(0x63, QByteArray::fromHex("052317fe")), false, false, "conditions 5 1 72 3 fe"},
      {reply(0x81, one), false, false, ""},
      {reply(0x81, one), false, true, "demagProgress"},
      {reply(0x82, one), false, false, ""},
      {reply(0x82, one), false, true, "demagEnd"},
      {reply(0xBA, one), false, false, "connect"},
      {reply(0xBA, QByteArray(2, '\x01')), false, false, ""},
      {reply(0xBC, QByteArray(1, '\x55')), false, false, "receiveError"},
      {reply(0xBC, QByteArray(3, '\x55')), false, false, ""},
      {reply(0x99, one), false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.toHex(' ').toStdString());
    ReplyAssembler a;
    for (char b : c.frame) a.addByte(static_cast<std::uint8_t>(b));
    ASSERT_TRUE(a.hasFrame());
    Recorder r;
    r.recordStore = c.recordStore;
    r.demag = c.demag;
    // The return value must agree with the record: true if a handler was called, false if the
    // frame was ignored.
    const bool acted = dispatchReply(a.takeFrame(), r);
    EXPECT_EQ(acted, !c.call.isEmpty());
    if (c.call.isEmpty()) EXPECT_TRUE(r.calls.empty());
    else {
      ASSERT_EQ(r.calls.size(), 1u);
      EXPECT_EQ(r.calls[0], c.call);
    }
  }
}

TEST(ReplyDecoders, StoredRecordHeaderFields) {
  // The time comes as hour, minute, second, year, month, day. Then follow the condition word
  // 0x1723 low byte first, tap 12, eight device number bytes, the switch, both temperatures and
  // the material. In the conversion settings further down, the material comes before the
  // temperatures instead.
  std::uint8_t d[40] = {9, 5, 7, 14, 3, 2, 0x23, 0x17, 12, 1, 2, 3, 4, 5, 6, 7, 8, 1, 246, 75, 2};
  const StoredRecordHeader h = decodeStoredRecord(d);
  EXPECT_EQ(h.testTime, "2014-3-2 9:5:7");
  EXPECT_EQ(h.windingGroup, 1);
  EXPECT_EQ(h.wiringCode, 0x72);
  EXPECT_EQ(h.currentCode, 3);
  EXPECT_EQ(h.tap, 12);
  EXPECT_EQ(h.deviceNumber, "12345678");
  EXPECT_EQ(h.conversionSwitch, 1);
  EXPECT_EQ(h.testTemperature, 246);
  EXPECT_EQ(h.referenceTemperature, 75);
  EXPECT_EQ(h.material, 2);
  const std::uint8_t c[5] = {1, 2, 20, 75, 3};
  const ConversionSettings s = decodeConversionSettings(c);
  EXPECT_EQ(s.conversionSwitch, 1);
  EXPECT_EQ(s.material, 2);
  EXPECT_EQ(s.testTemperature, 20);
  EXPECT_EQ(s.referenceTemperature, 75);
  EXPECT_EQ(s.testOrder, 3);
}
