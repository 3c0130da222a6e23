/*
 * Checks the .zud format from both ends: the bytes that building and saving produce, and what
 * loading puts back into the global state. Arrays carry a byte pattern that differs by seed, so a
 * swapped, shifted or cut array shows up in a comparison. Besides round trips, the tests pin down
 * the place of the head fields, the file size for a mode, and what is ignored or clamped on
 * reading. Damaged files must be refused with a message while the loaded test stays as it was.
 */
#include "records/zud_file.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "testing/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace brevik {
namespace {

// A whole array of n stored bytes with a pattern that shows any shift.
QByteArray patternArray(int n, int seed) {
  // The bytes around the data stay zero; the pattern starts at kArrayHead, where saving begins to
  // copy. Seed 1 gives 1, 8, 15 and so on. As 7 is odd, the pattern repeats after 256 bytes and
  // not sooner, so a shift by a few bytes changes the content.
  QByteArray a(n + kArrayOverhead, '\0');
  for (int i = 0; i < n; ++i) a[kArrayHead + i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return a;
}

// Saving and loading work on globals, so the fixture resets them around a test. The reset is a
// function of its own because tests that loop over cases also call it between rounds.
class ZudFileTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ClearTestData();
    ResetSettings();
    gTestRecord = DefaultTestRecord();
    giMinTripVoltage = 0;
    gbLittleEndian = false;
    giResolution = 1;
  }
  // A record with a value in every stored field that is not its default.
  static TDataTableType busyRecord(uint8_t mode, uint8_t length, uint8_t timeBase) {
    // Values are chosen to survive a round trip unchanged, so that a loaded record can be compared
    // as a whole. SampleRate is left alone, since reading takes it from the base record and not
    // from the file.
    TDataTableType r;
    r.iTestMode = mode;
    r.iM3TestTime = length;
    r.bTimeBase = timeBase;
    r.iDuanKouShu = 2;
    r.iResSetUp = 2;
    r.iTestResLength = 750;
    // Two different bytes, so a swapped byte order would be noticed.
    r.iTestResDistance = 0x1234;
    r.iTestResAdd = 0xFEDC;
    r.iOutSddyS = 0x00F0;
    r.iSpeedPage = 3;
    r.iTT11 = 1; r.iTT12 = 2; r.iTT2 = 3; r.iSS11 = 4; r.iSS12 = 5;
    r.iSS2 = 6; r.iPP11 = 7; r.iPP12 = 8; r.iPP21 = 9; r.iPP22 = 10;
    r.iSourceMode = 0x13;
    r.iSetVoltage = 220;
    r.iOperateMode = 4;
    r.iOpenTime = 11; r.iCloseTime = 12; r.iOpenCloseDelay = 13; r.iCloseOpenDelay = 14;
    r.iOpenCloseOpenDelay1 = 15; r.iOpenCloseOpenDelay2 = 16;
    r.iCloseOpenCloseDelay1 = 17; r.iCloseOpenCloseDelay2 = 18;
    r.iM1StartVoltage = 19; r.iM1StopVoltage = 20;
    r.iM1VoltageOffset = 21; r.iM1TimeOffset = 22; r.iLowVolTrig = 2;
    r.iTrigModeVoltage = 0; r.iTrigModeCurrent = 1; r.iTrigModeSensor = 0; r.iTrigModeCloseOpen = 1;
    // Fits the single byte that the file has for it.
    r.iTrigCurrent = 200;
    r.strSetXHGG.setText("ZW32-12");
    r.strSetZZDW.setText(QString::fromUtf8("开关厂"));
    r.strSetCCBH.setText("123456789012");  // twelve: the most the file keeps whole
    r.iSetY = 115; r.iSetM = 3; r.iSetD = 9;
    r.strSetSYDD.setText(QString::fromUtf8("110kV变电站"));
    r.strSetSYDW.setText("unit");
    r.strSetSYRY.setText("op");
    r.strSetSYYQ.setText("GKC");
    r.strSetBZ.setText("ok");
    r.TestDate = TTestDate{2026, 12, 21, 22, 5, 9};
    r.InterPowerMode = 2;
    // Loading derives the channel flags from iDuanKouShu instead of reading them, so the record
    // must hold the derived flags for the comparison to succeed.
    SwitchChannelsByBreaks(r);
    // Loading sets this from the stored resolution, which the round trip test keeps at 1.
    r.iTimeInterval = 1;
    return r;
  }
  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
};

TEST_F(ZudFileTest, EveryModeRoundTripsByteForByte) {
  // The last number is how many arrays the mode stores. With time base 0 a length unit takes 20000
  // bytes instead of 2000, so {3, 1, 0, 3} makes a file of 4000 + 3 * 20000 = 64000 bytes.
  struct Case {
    uint8_t mode, length, timeBase;
    int arrays;
  } cases[] = {{1, 3, 1, 0}, {2, 3, 1, 2}, {3, 3, 1, 3}, {4, 3, 1, 3},
               {2, 2, 0, 2}, {3, 1, 0, 3}, {4, 200, 1, 3}};
  for (const Case& c : cases) {
    reset();
    gTestRecord = busyRecord(c.mode, c.length, c.timeBase);
    giMinTripVoltage = 77;
    giResolution = 1;
    const int n = ZudArrayBytes(gTestRecord);
    // All three arrays are filled whatever the mode, so one that the mode does not store must be
    // left out by the save itself.
    gRawCurrent = gCurrentData = patternArray(n, 1);
    gRawTravel = gTravelData = patternArray(n, 2);
    gRawContacts = gContactData = patternArray(n, 3);
    const QString path = folder.file(QStringLiteral("t%1.zud").arg(c.mode));
    ASSERT_TRUE(SaveTestFile(path));
    QByteArray first;
    ASSERT_TRUE(platform::readWholeFile(path, &first));
    ASSERT_EQ(first.size(), kZudHeadSize + c.arrays * n) << "mode " << int(c.mode);
    const TDataTableType saved = gTestRecord;

    reset();
    // Mode 2 stores no travel and mode 1 no array at all; this leftover must be gone after loading
    // and not pass for part of the new test.
    gTravelData = gRawTravel = patternArray(10, 9);  // a previous test's travel
    ASSERT_TRUE(LoadTestFile(path));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(gTestRecord, saved) << "mode " << int(c.mode);
    EXPECT_EQ(giMinTripVoltage, 77);
    EXPECT_EQ(giResolution, 1);
    EXPECT_FALSE(gbLittleEndian);
    EXPECT_EQ(gCurrentData, c.arrays ? patternArray(n, 1) : QByteArray());
    EXPECT_EQ(gTravelData, c.arrays == 3 ? patternArray(n, 2) : QByteArray());
    EXPECT_EQ(gContactData, c.arrays ? patternArray(n, 3) : QByteArray());
    EXPECT_EQ(gRawCurrent, gCurrentData);
    EXPECT_EQ(gRawTravel, gTravelData);
    EXPECT_EQ(gRawContacts, gContactData);

    // Saving what was just loaded must give the same bytes, which also catches a loss that the
    // checks on single values above would miss.
    ASSERT_TRUE(SaveTestFile(path));
    QByteArray second;
    ASSERT_TRUE(platform::readWholeFile(path, &second));
    EXPECT_EQ(first, second) << "mode " << int(c.mode);
  }
}

// Fixes the byte offsets of the head. Existing files depend on them, so a failure here means that
// files saved earlier would be read differently.
TEST_F(ZudFileTest, HeadLayout) {
  TDataTableType r = busyRecord(3, 3, 1);
  const QByteArray head = BuildZudHead(r, 66, true, 2);
  ASSERT_EQ(head.size(), 4000);
  auto at = [&](int i) { return static_cast<uint8_t>(head[i]); };
  EXPECT_EQ(at(0), 0);
  EXPECT_EQ(at(1), 3);
  EXPECT_EQ(at(2), 3);
  EXPECT_EQ(at(3), 1);
  EXPECT_EQ(at(4), 2);
  EXPECT_EQ(at(5), 0);
  EXPECT_EQ(at(6), 2);
  // 750 is 0x02EE, so the high byte 2 comes first and 0xEE follows.
  EXPECT_EQ(at(7), 750 >> 8);
  EXPECT_EQ(at(8), 750 & 0xFF);
  EXPECT_EQ(at(9), 0x12);
  EXPECT_EQ(at(10), 0x34);
  EXPECT_EQ(at(11), 0xFE);
  EXPECT_EQ(at(12), 0xDC);
  EXPECT_EQ(at(13), 0x00);
  EXPECT_EQ(at(14), 0xF0);
  EXPECT_EQ(at(15), 3);
  // busyRecord numbers these fields 1 to 10 and 11 to 20 in file order, so two swapped fields
  // would fail. Their two-byte slots start at 16 and at 42, and the small values sit in the second
  // byte.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(at(16 + 2 * i), 0);
    EXPECT_EQ(at(17 + 2 * i), i + 1);
    EXPECT_EQ(at(43 + 2 * i), 11 + i);
  }
  EXPECT_EQ(at(36), 0);
  EXPECT_EQ(at(37), 0x13);
  EXPECT_EQ(at(39), 220);
  EXPECT_EQ(at(40), 0);
  EXPECT_EQ(at(41), 4);
  EXPECT_EQ(at(62), 21);
  EXPECT_EQ(at(63), 22);
  EXPECT_EQ(at(64), 2);
  EXPECT_EQ(at(65), 1);
  // A constant that the builder writes; no record field stands behind it.
  EXPECT_EQ(at(66), 0);
  EXPECT_EQ(at(67), 1);
  EXPECT_EQ(at(68), 0);
  EXPECT_EQ(at(69), 1);
  EXPECT_EQ(at(70), 200);
  // A title block is a length byte followed by 12 text bytes, so the next one starts 13 further
  // on, at 84. The factory date at 110 to 112 sits between the third and the fourth block.
  EXPECT_EQ(at(71), 7);
  EXPECT_EQ(head.mid(72, 7), QByteArray("ZW32-12"));
  EXPECT_EQ(at(84), 6);  // three Chinese characters
  EXPECT_EQ(head.mid(85, 6), platform::toGbk(QString::fromUtf8("开关厂")));
  EXPECT_EQ(at(97), 12);
  EXPECT_EQ(head.mid(98, 12), QByteArray("123456789012"));
  EXPECT_EQ(at(110), 115);
  EXPECT_EQ(at(111), 3);
  EXPECT_EQ(at(112), 9);
  EXPECT_EQ(at(113), 11);
  EXPECT_EQ(at(126), 4);
  EXPECT_EQ(head.mid(127, 4), QByteArray("unit"));
  EXPECT_EQ(at(139), 2);
  EXPECT_EQ(at(152), 3);
  EXPECT_EQ(at(165), 2);
  EXPECT_EQ(head.mid(166, 2), QByteArray("ok"));
  // The year is stored as its distance from 2000: 2026 becomes 26.
  EXPECT_EQ(at(178), 26);
  EXPECT_EQ(at(179), 12);
  EXPECT_EQ(at(180), 21);
  EXPECT_EQ(at(181), 22);
  EXPECT_EQ(at(182), 5);
  EXPECT_EQ(at(183), 9);
  EXPECT_EQ(at(184), 66);
  EXPECT_EQ(at(186), 2);
  // Asserted, so that one stray byte stops the loop instead of giving thousands of failures.
  for (int i = 187; i < 3998; ++i) ASSERT_EQ(at(i), 0) << i;
  EXPECT_EQ(at(3998), 1);
  EXPECT_EQ(at(3999), 2);
}

// Length 3 at time base 1 gives 3 * 2000 = 6000 bytes for an array, on top of the 4000 of the
// head.
TEST_F(ZudFileTest, FileSizesOfTheModes) {
  struct Case {
    uint8_t mode;
    int size;
  } cases[] = {{2, 4000 + 2 * 6000}, {3, 4000 + 3 * 6000}, {4, 4000 + 3 * 6000}, {1, 4000}};
  for (const Case& c : cases) {
    ZudContents z;
    z.record = busyRecord(c.mode, 3, 1);
    EXPECT_EQ(BuildZudFile(z).size(), c.size) << int(c.mode);  // empty arrays are zero-filled
  }
}

TEST_F(ZudFileTest, ArraysAreStoredAtExactlyTheirLength) {
  // The record changed since the read: arrays longer or shorter than the
  // test length are trimmed or padded so the next array does not shift.
  gTestRecord = busyRecord(3, 1, 1);  // n = 2000
  gRawCurrent = patternArray(3000, 1);
  gRawTravel = patternArray(500, 2);
  gRawContacts = patternArray(2000, 3);
  const QString path = folder.file("x.zud");
  ASSERT_TRUE(SaveTestFile(path));
  QByteArray f;
  ASSERT_TRUE(platform::readWholeFile(path, &f));
  ASSERT_EQ(f.size(), 4000 + 3 * 2000);
  // The source array begins with 6 bytes that are not stored, hence the mid(6, ...) on the
  // expected side.
  EXPECT_EQ(f.mid(4000, 2000), patternArray(3000, 1).mid(6, 2000));
  EXPECT_EQ(f.mid(6000, 500), patternArray(500, 2).mid(6, 500));
  // What the short array carries after its 500 pattern bytes is zero, just like the padding, so
  // the rest of its 2000 bytes reads as zeros. The contacts still begin at 8000.
  EXPECT_EQ(f.mid(6500, 1500), QByteArray(1500, '\0'));
  EXPECT_EQ(f.mid(8000, 2000), patternArray(2000, 3).mid(6, 2000));
}

TEST_F(ZudFileTest, SavingStoresTheRawArraysAndKeepsTheRecord) {
  gTestRecord = busyRecord(2, 1, 0);
  giResolution = 1;
  // The interval now differs from giResolution, so ApplyResolution has something to reduce and the
  // working arrays part from the raw ones.
  gTestRecord.iTimeInterval = 2;
  const int n = ZudArrayBytes(gTestRecord);
  gRawCurrent = gCurrentData = patternArray(n, 4);
  gRawContacts = gContactData = patternArray(n, 5);
  ASSERT_TRUE(ApplyResolution(false));
  ASSERT_TRUE(gbDecimated);
  const TDataTableType before = gTestRecord;
  const QString path = folder.file("d.zud");
  ASSERT_TRUE(SaveTestFile(path));
  // A second save shows whether the first changed the record. Had it left the year as 26, this
  // save would store 0, as 26 lies outside 2000 to 2255.
  ASSERT_TRUE(SaveTestFile(path));
  EXPECT_EQ(gTestRecord, before);
  EXPECT_EQ(gTestRecord.TestDate.Year, 2026);
  QByteArray f;
  ASSERT_TRUE(platform::readWholeFile(path, &f));
  EXPECT_EQ(static_cast<uint8_t>(f[178]), 26);
  EXPECT_EQ(f.mid(4000, n), patternArray(n, 4).mid(6, n));
  ASSERT_TRUE(LoadTestFile(path));
  // Loading sets the working arrays equal to the raw ones, so the reduced view is gone along with
  // its flag.
  EXPECT_FALSE(gbDecimated);
  EXPECT_EQ(gCurrentData, patternArray(n, 4));
  EXPECT_EQ(gTestRecord.TestDate.Year, 2026);
}

TEST_F(ZudFileTest, ALongerOldFileIsReplacedAndALongerFileIsReadToWhatTheModeNeeds) {
  const QString path = folder.file("old.zud");
  ASSERT_TRUE(platform::writeFileAtomically(path, QByteArray(50000, '\x7F')));
  gTestRecord = busyRecord(1, 3, 1);
  // Mode 1 stores the head alone, so the new file is 4000 bytes and nothing of the old 50000
  // remains.
  ASSERT_TRUE(SaveTestFile(path));
  EXPECT_EQ(QFile(path).size(), 4000);

  // A file with bytes beyond its arrays (as older saves left them).
  ZudContents z;
  z.record = busyRecord(2, 1, 1);
  z.current = patternArray(2000, 1);
  z.contacts = patternArray(2000, 2);
  // The mode needs 4000 + 2 * 2000 = 8000 bytes; the 7000 after them are ignored and do not count
  // as damage.
  QByteArray bytes = BuildZudFile(z) + QByteArray(7000, '\x55');
  ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
  ASSERT_TRUE(LoadTestFile(path));
  EXPECT_EQ(gCurrentData, patternArray(2000, 1));
  EXPECT_EQ(gContactData, patternArray(2000, 2));
  EXPECT_TRUE(gTravelData.isEmpty());
}

TEST_F(ZudFileTest, FlagsChannelsAndTitlesOnLoad) {
  ZudContents z;
  z.record = busyRecord(3, 1, 1);
  z.record.iDuanKouShu = 3;
  z.littleEndian = true;
  QByteArray bytes = BuildZudFile(z);
  bytes[3999] = 0;                   // resolution below 2: 1
  bytes[71] = static_cast<char>(200);  // a huge length byte is clamped
  bytes[0] = 9; bytes[5] = 9; bytes[36] = 9; bytes[40] = 9; bytes[65] = 9;  // not used
  bytes[185] = 9;                    // SampleRate: written, not read back
  TDataTableType base = DefaultTestRecord();
  // These two values in the base tell apart what comes from the file and what is kept: SampleRate
  // must survive, the title byte must not.
  base.SampleRate = 4;
  base.strSetXHGG.chars[12] = 'Q';
  ZudContents out;
  ASSERT_TRUE(ParseZudBytes(bytes, base, &out).ok());
  EXPECT_TRUE(out.littleEndian);
  EXPECT_EQ(out.resolution, 1);
  EXPECT_EQ(out.record.iTimeInterval, 1);
  EXPECT_EQ(out.record.SampleRate, 4);
  // Code 3 turns all twelve channels on, whatever the base record had.
  for (uint8_t d : out.record.iTimeDisplay) EXPECT_EQ(d, 1);
  // The length is clamped to 13 while the file supplies 12 characters; the thirteenth is zero and
  // does not show in the text.
  EXPECT_EQ(out.record.strSetXHGG.len, 13);
  EXPECT_EQ(out.record.strSetXHGG.chars[12], 0);  // not another test's byte
  EXPECT_EQ(out.record.strSetXHGG.text(), "ZW32-12");
  // Values from 2 up read as 2, and the interval of the record follows.
  bytes[3999] = 5;
  ASSERT_TRUE(ParseZudBytes(bytes, base, &out).ok());
  EXPECT_EQ(out.resolution, 2);
  EXPECT_EQ(out.record.iTimeInterval, 2);
}

TEST_F(ZudFileTest, AThirteenByteChineseTitleIsNotReadBackBroken) {
  ZudContents z;
  z.record = busyRecord(1, 3, 1);
  z.record.strSetBZ.setText(QString::fromUtf8("a断路器断路器"));  // 13 bytes
  // The length byte in the file will say 13 although the block has room for 12 text bytes, so the
  // reader meets a length that reaches past the stored text.
  ASSERT_EQ(z.record.strSetBZ.len, 13);
  ZudContents out;
  ASSERT_TRUE(ParseZudBytes(BuildZudFile(z), DefaultTestRecord(), &out).ok());
  // The file keeps 12 bytes: the last character loses its second byte and
  // is dropped, not shown as a broken character.
  EXPECT_EQ(out.record.strSetBZ.text(), QString::fromUtf8("a断路器断路"));
}

// Loading must be all or nothing: a refused file leaves the record, the arrays and the trip
// voltage of the current test untouched.
TEST_F(ZudFileTest, DamagedFilesAreRefusedAndTheTestStays) {
  ZudContents good;
  // Mode 3, length 2 and time base 1 make a whole file of 4000 + 3 * 4000 = 16000 bytes, which the
  // cases below cut or alter in one place or two.
  good.record = busyRecord(3, 2, 1);
  good.current = patternArray(4000, 1);
  good.travel = patternArray(4000, 2);
  good.contacts = patternArray(4000, 3);
  const QByteArray file = BuildZudFile(good);
  // Lengths may run to 200 at time base 1 and to 99 at time base 0, so 0xFF fails at the first and
  // "d", which is 100, at the second. Zero bytes are given as QByteArray(1, '\0') because a "\0"
  // literal would count as empty text.
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"head cut", file.left(3999)},
      {"arrays cut", file.left(file.size() - 1)},
      {"only the head", file.left(4000)},
      {"huge length", QByteArray(file).replace(2, 1, "\xFF")},
      {"zero length", QByteArray(file).replace(2, 1, QByteArray(1, '\0'))},
      {"length too long for 0.01 ms", QByteArray(file).replace(2, 1, "d").replace(3, 1, QByteArray(1, '\0'))},
      {"mode 0", QByteArray(file).replace(1, 1, QByteArray(1, '\0'))},
      {"mode 9", QByteArray(file).replace(1, 1, "\x09")},
      {"time base 2", QByteArray(file).replace(3, 1, "\x02")},
  };
  const QString path = folder.file("bad.zud");
  for (const Case& c : cases) {
    reset();
    // Differs from the file in mode, length and title, so a partly applied load would be seen.
    gTestRecord = busyRecord(2, 1, 1);
    gTestRecord.strSetBZ.setText("loaded");
    gCurrentData = gRawCurrent = patternArray(2000, 8);
    gContactData = gRawContacts = patternArray(2000, 9);
    giMinTripVoltage = 5;
    giResolution = 1;
    const TDataTableType before = gTestRecord;
    ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes));
    // The recorder gathers boxes over all cases; without this the count of 1 would hold for the
    // first case alone.
    boxes.clear();
    EXPECT_FALSE(LoadTestFile(path)) << c.name;
    EXPECT_EQ(boxes.count(), 1) << c.name;
    // Guards boxes()[0], as a failed EXPECT above does not end the test.
    if (boxes.count() == 1) {
      EXPECT_EQ(boxes.boxes()[0].caption, ProductTitle());
      EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("读数据文件出错！"))) << c.name;
      // The fixed text has 8 characters and the line break 2, so more than 10 means that a detail
      // follows.
      EXPECT_GT(boxes.lastText().size(), 10) << c.name;  // says what was wrong
    }
    EXPECT_EQ(gTestRecord, before) << c.name;
    EXPECT_EQ(gCurrentData, patternArray(2000, 8)) << c.name;
    EXPECT_EQ(gRawContacts, patternArray(2000, 9)) << c.name;
    EXPECT_EQ(giMinTripVoltage, 5);
  }
  // The same file whole loads.
  ASSERT_TRUE(platform::writeFileAtomically(path, file));
  // Shows that the refusals came from the damage and not from the file they were made from.
  EXPECT_TRUE(LoadTestFile(path));
}

// Loading leaves the missing file to its caller to report. Saving into a folder that does not
// exist fails as well and does not create it.
TEST_F(ZudFileTest, MissingFileGivesFalseWithoutAMessage) {
  EXPECT_FALSE(LoadTestFile(folder.file("none.zud")));
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_FALSE(SaveTestFile(folder.file("no/such/folder/x.zud")));
}

TEST_F(ZudFileTest, EnglishMessages) {
  gbChinese = false;
  const QString path = folder.file("e.zud");
  // 100 bytes are fewer than the head needs, so the file counts as damaged whatever its content.
  ASSERT_TRUE(platform::writeFileAtomically(path, QByteArray(100, '\0')));
  EXPECT_FALSE(LoadTestFile(path));
  EXPECT_TRUE(boxes.lastText().startsWith("Failed to read file!"));
}

}  // namespace
}  // namespace brevik
