/*
 * Checks how the instrument's test header and its title block turn into a test record, and how a
 * record turns back into a title block. Hand-made buffers put known values at fixed offsets, so a
 * field read from the wrong place shows up as a wrong number. The header is decoded either into a
 * record the caller passes or, in the global form, from gHeader into gTestRecord. The refusal
 * tests compare whole records, so a failed decode may not leave even one field changed.
 */
#include "records/device_header.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"

#include <gtest/gtest.h>

#include <cstring>

namespace brevik {
namespace {

// Title characters as the instrument stores them (code - 32), padded with
// bytes the decoder skips.
void putTitle(uint8_t* p, const char* text, uint8_t pad = 0xFF) {
  // Exactly 13 bytes are written, so fields 13 apart, such as those at 75 and 88, don't disturb
  // each other. A 13-character text such as "SUBSTATION 35" fills its field with no pad byte and
  // no terminator.
  std::memset(p, pad, 13);
  for (int i = 0; text[i] && i < 13; ++i) p[i] = static_cast<uint8_t>(text[i] - 32);
}

// A header as the instrument sends it, every field at its documented place.
QByteArray handMadeHeader(uint8_t lengthByte) {
  // 193 is the shortest length the decoder takes. Bytes 188 to 192 stay 0.
  QByteArray h(193, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(h.data());
  for (int i = 0; i < 5; ++i) p[i] = 0xEE;  // bytes 0..4 are not used
  p[5] = 3;            // iTestMode
  p[6] = lengthByte;   // iM3TestTime
  p[7] = 0;            // bTimeBase
  p[8] = 2;            // iDuanKouShu
  p[9] = 0xEE;
  p[10] = 1;           // iResSetUp
  p[11] = 0x01; p[12] = 0xF4;   // iTestResLength 500
  p[13] = 0x05; p[14] = 0xDC;   // iTestResDistance 1500
  p[15] = 0x12; p[16] = 0x34;   // iTestResAdd 0x1234
  p[17] = 0x01; p[18] = 0x20;   // iOutSddyS 0x120
  p[19] = 2;                    // iSpeedPage
  // Each word differs from its neighbours, so a shifted offset is caught: i = 3 fills bytes 26 and
  // 27 with 0x0404, which must arrive in iSS11.
  for (int i = 0; i < 10; ++i) {  // 0x0101, 0x0202, ...
    p[20 + 2 * i] = static_cast<uint8_t>(i + 1);
    p[21 + 2 * i] = static_cast<uint8_t>(i + 1);
  }
  p[40] = 0xEE;
  p[41] = 0x12;                 // iSourceMode: external, holding coil
  p[42] = 0x00; p[43] = 220;    // iSetVoltage
  p[44] = 0xEE;
  p[45] = 5;                    // iOperateMode
  // The high byte 0xA0 sets the top bit, so these words must come out as positive numbers: 0xA000
  // is 40960, not a negative 16-bit value.
  for (int i = 0; i < 10; ++i) {  // 0xA000 + i
    p[46 + 2 * i] = 0xA0;
    p[47 + 2 * i] = static_cast<uint8_t>(i);
  }
  p[66] = 7; p[67] = 8; p[68] = 2;
  p[69] = 0xEE;
  p[70] = 0; p[71] = 1; p[72] = 0; p[73] = 1; p[74] = 45;
  putTitle(p + 75, "ZN63-12");
  putTitle(p + 88, "MAKER");
  putTitle(p + 101, "SN0001");
  p[114] = 113; p[115] = 12; p[116] = 31;
  putTitle(p + 117, "SUBSTATION 35");
  putTitle(p + 130, "UNIT");
  putTitle(p + 143, "OPERATOR");
  putTitle(p + 156, "KV-2000");
  putTitle(p + 169, "OK");
  // The dropped byte sits between "OK" and the X at 172. Reading "OKX" proves that the decoder
  // skips such a byte and goes on, instead of ending the title there.
  p[169 + 2] = 128 - 32 + 32;  // a character code of 128 or above: dropped
  p[169 + 3] = 'X' - 32;
  // The test year counts from 2000, so 13 becomes 2013, while the factory year at 114 is kept as
  // the raw byte 113.
  p[182] = 13; p[183] = 6; p[184] = 30; p[185] = 23; p[186] = 59; p[187] = 58;
  return h;
}

// Over USB the length byte arrives as its complement to 255: 225 gives 30 and 255 gives 0. Over
// the other link the byte is the length itself, so 99 stays 99.
TEST(DeviceHeader, BothLinkKindsDecodeEveryField) {
  struct Case {
    bool usb;
    uint8_t lengthByte;
    int length;
  } cases[] = {{false, 30, 30}, {true, 255 - 30, 30}, {true, 255, 0}, {false, 99, 99}};
  for (const Case& c : cases) {
    TDataTableType r;
    // All channels start switched on, so the zeros expected below must be written by the decoder.
    for (auto& d : r.iTimeDisplay) d = 1;
    ASSERT_TRUE(ParseDeviceHeader(handMadeHeader(c.lengthByte), c.usb, r));
    EXPECT_EQ(r.iM3TestTime, c.length) << "usb " << c.usb;
    EXPECT_EQ(r.iTestMode, 3);
    EXPECT_EQ(r.bTimeBase, 0);
    EXPECT_EQ(r.iDuanKouShu, 2);
    EXPECT_EQ(r.iResSetUp, 1);
    EXPECT_EQ(r.iTestResLength, 500);
    EXPECT_EQ(r.iTestResDistance, 1500);
    EXPECT_EQ(r.iTestResAdd, 0x1234);
    EXPECT_EQ(r.iOutSddyS, 0x120);
    EXPECT_EQ(r.iSpeedPage, 2);
    EXPECT_EQ(r.iTT11, 0x0101);
    EXPECT_EQ(r.iTT12, 0x0202);
    EXPECT_EQ(r.iTT2, 0x0303);
    EXPECT_EQ(r.iSS11, 0x0404);
    EXPECT_EQ(r.iSS2, 0x0606);
    EXPECT_EQ(r.iPP11, 0x0707);
    EXPECT_EQ(r.iPP22, 0x0A0A);
    EXPECT_EQ(r.iSourceMode, 0x12);
    EXPECT_EQ(r.iSetVoltage, 220);
    EXPECT_EQ(r.iOperateMode, 5);
    EXPECT_EQ(r.iOpenTime, 0xA000);
    EXPECT_EQ(r.iCloseTime, 0xA001);
    EXPECT_EQ(r.iCloseOpenCloseDelay2, 0xA007);
    EXPECT_EQ(r.iM1StartVoltage, 0xA008);
    EXPECT_EQ(r.iM1StopVoltage, 0xA009);
    EXPECT_EQ(r.iM1VoltageOffset, 7);
    EXPECT_EQ(r.iM1TimeOffset, 8);
    EXPECT_EQ(r.iLowVolTrig, 2);
    EXPECT_EQ(r.iTrigModeVoltage, 0);
    EXPECT_EQ(r.iTrigModeCurrent, 1);
    EXPECT_EQ(r.iTrigModeSensor, 0);
    EXPECT_EQ(r.iTrigModeCloseOpen, 1);
    EXPECT_EQ(r.iTrigCurrent, 45);
    EXPECT_EQ(r.strSetXHGG.text(), "ZN63-12");
    EXPECT_EQ(r.strSetZZDW.text(), "MAKER");
    EXPECT_EQ(r.strSetCCBH.text(), "SN0001");
    EXPECT_EQ(r.strSetSYDD.text(), "SUBSTATION 35");
    EXPECT_EQ(r.strSetSYDW.text(), "UNIT");
    EXPECT_EQ(r.strSetSYRY.text(), "OPERATOR");
    EXPECT_EQ(r.strSetSYYQ.text(), "KV-2000");
    EXPECT_EQ(r.strSetBZ.text(), "OKX");  // the byte of code 128 is dropped
    EXPECT_EQ(r.iSetY, 113);
    EXPECT_EQ(r.iSetM, 12);
    EXPECT_EQ(r.iSetD, 31);
    EXPECT_EQ(r.TestDate, (TTestDate{2013, 6, 30, 23, 59, 58}));
    // iDuanKouShu is 2, which switches on the first two channels in each group of four: 1, 2, 5,
    // 6, 9 and 10.
    const uint8_t on[12] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r.iTimeDisplay[i], on[i]) << i;
  }
}

TEST(DeviceHeader, ShortHeaderChangesNothing) {
  TDataTableType r;
  r.strSetBZ.setText("keep");
  const TDataTableType before = r;
  // 192 bytes is one short of a whole header. The title "keep" gives the record something to lose
  // if the decoder cleared it before checking the size.
  EXPECT_FALSE(ParseDeviceHeader(handMadeHeader(30).left(192), false, r));
  EXPECT_EQ(r, before);
  EXPECT_FALSE(ParseDeviceHeader(QByteArray(), true, r));
  EXPECT_EQ(r, before);
}

// Works on globals that other tests share, so the record is saved first and put back at the end.
// The USB length is 255 - 200 = 55, and a good decode also clears gbDecimated.
TEST(DeviceHeader, GlobalFormReadsGHeader) {
  const TDataTableType saved = gTestRecord;
  gHeader = handMadeHeader(200);
  gbDecimated = true;
  EXPECT_TRUE(ParseDeviceHeader(true));
  EXPECT_EQ(gTestRecord.iM3TestTime, 55);
  EXPECT_FALSE(gbDecimated);
  EXPECT_EQ(TimeBaseFactor(gTestRecord), 10);
  gbDecimated = true;
  // Decimation changes the sample factor to 1 but leaves the time base factor at 10, so the two
  // can't be used in place of each other.
  EXPECT_EQ(SampleFactorOf(gTestRecord), 1);
  EXPECT_EQ(TimeBaseFactor(gTestRecord), 10);
  gbDecimated = false;
  gHeader.clear();
  gTestRecord = saved;
}

QByteArray handMadeTitleBlock() {
  QByteArray b(111, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(b.data());
  p[0] = 0xF3;
  p[1] = 0x6B;
  const char* names[8] = {"T1", "T2", "T3", "T4", "T5", "T6", "T7", "ABCDEFGHIJKLM"};
  // Three titles of 13 bytes run from 2 to 40, the date takes 41 to 43, and five more titles run
  // from 44 to 108.
  const int at[8] = {2, 15, 28, 44, 57, 70, 83, 96};
  for (int i = 0; i < 8; ++i) putTitle(p + at[i], names[i]);
  p[41] = 120; p[42] = 2; p[43] = 29;
  p[109] = 0xAA;
  p[110] = 0x55;
  return b;
}

TEST(TitleBlock, DecodesTitlesAndFactoryDate) {
  const QByteArray b = handMadeTitleBlock();
  TDataTableType r;
  r.iTestMode = 4;
  // 109 bytes are enough, since the last title ends at 108. The two closing bytes 0xAA 0x55 aren't
  // needed for decoding.
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(b.constData()), 109, r));
  EXPECT_EQ(r.strSetXHGG.text(), "T1");
  EXPECT_EQ(r.strSetZZDW.text(), "T2");
  EXPECT_EQ(r.strSetCCBH.text(), "T3");
  EXPECT_EQ(r.strSetSYDD.text(), "T4");
  EXPECT_EQ(r.strSetSYDW.text(), "T5");
  EXPECT_EQ(r.strSetSYRY.text(), "T6");
  EXPECT_EQ(r.strSetSYYQ.text(), "T7");
  EXPECT_EQ(r.strSetBZ.text(), "ABCDEFGHIJKLM");
  EXPECT_EQ(r.iSetY, 120);
  EXPECT_EQ(r.iSetM, 2);
  EXPECT_EQ(r.iSetD, 29);
  EXPECT_EQ(r.iTestMode, 4);  // parameters are not part of the block

  TDataTableType before = r;
  EXPECT_FALSE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(b.constData()), 108, r));
  EXPECT_FALSE(DecodeTitleBlock(nullptr, 200, r));
  EXPECT_EQ(r, before);
}

TEST(TitleBlock, EncodeIsWhatTheDecoderReads) {
  TDataTableType r;
  r.strSetXHGG.setText("VS1-12");
  r.strSetZZDW.setText(QString::fromUtf8("厂A"));  // the double-byte character is left out
  r.strSetBZ.setText("~ !");
  r.iSetY = 99; r.iSetM = 7; r.iSetD = 4;
  const QByteArray payload = EncodeTitleBlock(r);
  // Eight titles of 13 bytes and three date bytes make 107. The payload lacks the two leading
  // bytes of a reply, so its offsets are 2 lower, and those bytes are put in front before
  // decoding.
  ASSERT_EQ(payload.size(), 107);
  EXPECT_EQ(static_cast<uint8_t>(payload[0]), 'V' - 32);
  EXPECT_EQ(static_cast<uint8_t>(payload[39]), 99);  // iSetY at 41 of the reply
  QByteArray reply = QByteArray("\xF3\x6B", 2) + payload;
  TDataTableType back;
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size(), back));
  EXPECT_EQ(back.strSetXHGG.text(), "VS1-12       ");  // the field is blank-padded
  EXPECT_EQ(back.strSetZZDW.text().trimmed(), "A");
  EXPECT_EQ(back.strSetBZ.text().trimmed(), "~ !");
  EXPECT_EQ(back.iSetY, 99);
  EXPECT_EQ(back.iSetD, 4);
}

}  // namespace
}  // namespace brevik
