/*
 * Checks the in-memory side of a test: how a title is cut to its 13 bytes, what a record holds by
 * default and how records compare, and how the global state is cleared or renewed. There is no
 * fixture here, so the tests that fill globals set up what they need first and tidy up at their
 * end.
 */
#include "records/test_record.h"
#include "platform/text_codec.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

// The limit counts GBK bytes, where a Chinese character takes two and an ASCII letter one, so the
// stored length can be 12 or 13 for a text that was cut.
TEST(TitleText, CutsGbkAtCharacterBoundary) {
  TTitleText t;
  // "a" + seven Chinese characters = 15 bytes; 13 would cut inside the
  // seventh character, so only six fit (1 + 12 bytes).
  t.setText(QString::fromUtf8("a断路器断路器断"));
  EXPECT_EQ(t.len, 13);
  EXPECT_EQ(t.text(), QString::fromUtf8("a断路器断路器"));
  t.setText(QString::fromUtf8("断路器断路器断"));  // 14 bytes: six characters fit
  EXPECT_EQ(t.len, 12);
  EXPECT_EQ(t.text(), QString::fromUtf8("断路器断路器"));
  t.setText(QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(t.len, 13);
  EXPECT_EQ(t.text(), QStringLiteral("ABCDEFGHIJKLM"));
  // Line breaks are dropped, so a title stays on one line.
  t.setText(QStringLiteral("a\r\nb"));
  EXPECT_EQ(t.text(), QStringLiteral("ab"));
}

TEST(TitleText, ClampsLengthAndDropsALoneLeadByte) {
  TTitleText t;
  // A length byte from outside can exceed the 13 stored characters; bytes() must stop at 13, not
  // read 200.
  t.len = 200;
  for (int i = 0; i < 13; ++i) t.chars[i] = 'x';
  EXPECT_EQ(t.bytes().size(), 13);
  EXPECT_EQ(t.text(), QString(13, QLatin1Char('x')));
  // "ab" then the first byte of a double-byte character.
  QByteArray gbk = platform::toGbk(QString::fromUtf8("断"));
  t.clear();
  t.chars[0] = 'a';
  t.chars[1] = 'b';
  t.chars[2] = static_cast<uint8_t>(gbk[0]);
  t.len = 3;
  EXPECT_EQ(t.text(), QStringLiteral("ab"));
}

TEST(TestRecord, DefaultsAndEquality) {
  TDataTableType r = DefaultTestRecord();
  EXPECT_EQ(r.iTestMode, 2);
  EXPECT_EQ(r.bTimeBase, 1);
  EXPECT_EQ(r.iM3TestTime, 3);
  EXPECT_EQ(r.iOperateMode, 0);
  EXPECT_EQ(r.iPP12, 900);
  EXPECT_EQ(r.iSetY, 11);
  for (uint8_t d : r.iTimeDisplay) EXPECT_EQ(d, 0);
  TDataTableType s = r;
  EXPECT_EQ(r, s);
  s.iTimeDisplay[11] = 1;
  EXPECT_NE(r, s);
  s = r;
  s.TestDate.Second = 5;
  EXPECT_NE(r, s);
  s = r;
  // Titles compare by their whole storage, so two records can differ while their titles show the
  // same text.
  s.strSetBZ.chars[12] = 'z';  // a byte beyond the length still counts
  EXPECT_NE(r, s);
  s = r;
  s.bTimeBase = 0;
  EXPECT_NE(r, s);
}

// The 12 channels form three groups of four, and the code says how many are on from the start of a
// group: code 2 gives 1100 three times. Codes other than 1 to 3 switch all off.
TEST(TestRecord, ChannelsFollowTheNumberOfBreaks) {
  struct Case {
    uint8_t code;
    const char* on;  // 12 flags A1..C4
  } cases[] = {{1, "100010001000"}, {2, "110011001100"}, {3, "111111111111"}, {0, "000000000000"},
               {7, "000000000000"}};
  for (const Case& c : cases) {
    TDataTableType r;
    // All channels start on, so a channel left untouched by the switch would show up as a failure.
    for (auto& d : r.iTimeDisplay) d = 1;
    r.iDuanKouShu = c.code;
    SwitchChannelsByBreaks(r);
    for (int i = 0; i < kChannelCount; ++i)
      EXPECT_EQ(r.iTimeDisplay[i], c.on[i] == '1' ? 1 : 0) << "code " << int(c.code) << " channel " << i + 1;
  }
}

TEST(ProgramState, NewTestReloadsSettingsAndKeepsArrays) {
  TempProgramFolder folder;
  InitProgramState();
  ResetSettings();
  gTestRecord = DefaultTestRecord();
  gTestRecord.iM3TestTime = 50;
  ASSERT_TRUE(SaveSettings());
  // Changed after the save: NewTest must bring back the stored 50, not keep this 7.
  gTestRecord.iM3TestTime = 7;
  gTestRecord.bTimeBase = 0;
  gCurrentData = QByteArray(20, '\x01');
  gbSaved = gbHasData = true;
  gbChinese = true;
  NewTest();
  EXPECT_EQ(gTestRecord.iM3TestTime, 50);
  EXPECT_EQ(gTestRecord.bTimeBase, 0);  // not kept in the settings
  EXPECT_FALSE(gbSaved);
  EXPECT_FALSE(gbHasData);
  EXPECT_EQ(gsTestName, QString::fromUtf8("新建试验"));
  EXPECT_EQ(gCurrentData.size(), 20);
  gbChinese = false;
  // Saved before NewTest, which reloads the settings and could otherwise undo the language change.
  ASSERT_TRUE(SaveSettings());
  NewTest();
  EXPECT_EQ(gsTestName, QStringLiteral("New test"));
  gCurrentData.clear();
  ResetSettings();
}

TEST(ProgramState, ClearTestDataLeavesReplyCollectors) {
  for (QByteArray* a : {&gDataBuf, &gHeader, &gCurrentData, &gTravelData, &gContactData,
                        &gFilteredCurrent, &gFilteredTravel, &gRawCurrent, &gRawTravel,
                        &gRawContacts, &gReplyBuf, &gStatusBuf})
    *a = QByteArray(10, 'x');
  for (int& m : gCurveMarks) m = 3;
  ClearTestData();
  for (QByteArray* a : {&gDataBuf, &gHeader, &gCurrentData, &gTravelData, &gContactData,
                        &gFilteredCurrent, &gFilteredTravel, &gRawCurrent, &gRawTravel,
                        &gRawContacts})
    EXPECT_TRUE(a->isEmpty());
  for (int m : gCurveMarks) EXPECT_EQ(m, 0);
  EXPECT_EQ(gReplyBuf.size(), 10);
  EXPECT_EQ(gStatusBuf.size(), 10);
  // ClearTestData leaves these two alone, so they are emptied by hand for later tests.
  gReplyBuf.clear();
  gStatusBuf.clear();
}

// Covers both sides of the step: up to 5 the margin equals the length, at 6 it jumps to 14.
TEST(ProgramState, EndMargin) {
  TDataTableType r;
  r.iM3TestTime = 5;
  EXPECT_EQ(EndMarginFor(r), 5);
  r.iM3TestTime = 6;
  EXPECT_EQ(EndMarginFor(r), 14);
}

}  // namespace
}  // namespace brevik
