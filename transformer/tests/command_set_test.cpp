/*
 * Checks the command texts byte for byte and the reply decoders on valid, short and damaged input.
 * The functions need no device, so each test just compares results, mostly from tables of cases.
 */
#include "protocol/command_set.h"

#include "platform/text_codec.h"

#include <gtest/gtest.h>

using namespace varnex;

TEST(CommandSet, CommandTexts) {
  EXPECT_EQ(connectCommand(), QByteArray("#M?\r\n"));
  EXPECT_EQ(startCommand(2, 3), QByteArray("#S23\r\n"));
  EXPECT_EQ(stepCommand(), QByteArray("#s1\r\n"));
  EXPECT_EQ(cancelCommand(), QByteArray("#C\r\n"));
  EXPECT_EQ(recordCountCommand(4), QByteArray("#H4?\r\n"));
  // The item digit is followed by the record number in two digits, so 3 is sent as "03".
  EXPECT_EQ(readRecordCommand(4, 3), QByteArray("#H403\r\n"));
  EXPECT_EQ(readRecordCommand(1, 12), QByteArray("#H112\r\n"));
  EXPECT_EQ(setterCommand("#V", "10.5"), QByteArray("#V10.5\r\n"));
  EXPECT_EQ(setterCommand("#V", ""), QByteArray("#V\r\n"));
}

TEST(CommandSet, DeviceNumberIsTenBytesPaddedOrCut) {
  EXPECT_EQ(deviceNoCommand("ABC"), QByteArray("#WABC       \r\n"));
  EXPECT_EQ(deviceNoCommand(""), QByteArray("#W          \r\n"));
  EXPECT_EQ(deviceNoCommand("0123456789XYZ"), QByteArray("#W0123456789\r\n"));
  // A double-byte character is never cut in half: nine ASCII bytes and a
  // Chinese character leave the character out and pad the tenth byte.
  const QByteArray cut = deviceNoCommand(QString::fromUtf8("123456789号"));
  EXPECT_EQ(cut, QByteArray("#W123456789 \r\n"));
  // Eight ASCII bytes and one double-byte character fill the ten bytes exactly, so nothing is cut
  // or padded.
  const QByteArray whole = deviceNoCommand(QString::fromUtf8("12345678号"));
  EXPECT_EQ(whole, QByteArray("#W12345678") + platform::toGbk(QString::fromUtf8("号")) + "\r\n");
  EXPECT_EQ(whole.size(), 14);
}

TEST(CommandSet, UnsafeValuesAreRecognised) {
  for (const char* ok : {"", "10.5", "abc", "-1", " 12 "}) EXPECT_TRUE(isSafeCommandValue(ok)) << ok;
  // A "#" is refused even without a line end, and a tab counts as a control character.
  for (const char* bad : {"1\r\n#C", "1\n", "1\r", "#", "1#S11", "\x01", "\x7f", "a\tb"})
    EXPECT_FALSE(isSafeCommandValue(QString::fromLatin1(bad))) << bad;
}

// 4.35 has no exact binary form: as a double, times 100 and truncated, it would give 434. Hence
// the digits are read from the text.
TEST(CommandSet, HundredthsAreExactFromTheDecimalText) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", 0},       {"5.5", 550},  {"4.35", 435}, {"8.2", 820},   {"99.99", 9999}, {"0.01", 1},
      {"12", 1200},  {"1.999", 199}, {" 3.1", 310}, {"-1.25", -125}, {"abc", 0},     {"4.3x5", 430},
      {"12.", 1200}, {".5", 50},    {"99999999999999", 2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(hundredthsFromText(c.text), c.expected) << c.text;
}

// "A" is 65, and 65-55 gives 10. "a" is 97: 97-55 is 42, out of range, so 97-87 gives 10. "7"
// gives 0 at the first try and negative values after that, so it is no mask.
TEST(CommandSet, ItemMaskFromTheThirdCharacter) {
  const struct {
    QByteArray reply;
    bool ok;
    int mask;
  } cases[] = {
      {"#MA\r\n", true, 10}, {"#MF\r\n", true, 15}, {"#Ma", true, 10},  {"#Mf", true, 15},
      {"#M8", true, 1},      {"#M9", true, 2},      {"#M:", true, 3},   {"#M@", true, 9},
      {"#MX", true, 1},      {"#Mx", true, 1},      {"#M\xb8", true, 1}, {"#M\xc6", true, 15},
      {"#M7", false, 0},     {"#M0", false, 0},     {"#M", false, 0},   {"", false, 0},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a decoder that left it unset would fail.
    bool ok = !c.ok;
    const qint8 m = decodeItemMask(c.reply, &ok);
    EXPECT_EQ(ok, c.ok) << c.reply.toHex().constData();
    if (c.ok) EXPECT_EQ(m, c.mask) << c.reply.toHex().constData();
    else EXPECT_FALSE(m >= 1 && m <= 15);
  }
}

TEST(CommandSet, RecordCountFromIndexesThreeAndFour) {
  EXPECT_EQ(decodeRecordCount("#H107\r\n"), 7);
  EXPECT_EQ(decodeRecordCount("#H112\r\n"), 12);
  EXPECT_EQ(decodeRecordCount("#H1"), 0);
  EXPECT_EQ(decodeRecordCount("#H1x5"), 0);
  // Index 4 is missing here, and the one digit at index 3 counts alone.
  EXPECT_EQ(decodeRecordCount("#H15"), 5);
  // In a refusal, index 3 is the line feed, so the count is 0.
  EXPECT_EQ(decodeRecordCount("#E\r\n"), 0);
}

TEST(CommandSet, AtoiLike) {
  EXPECT_EQ(atoiLike("3"), 3);
  EXPECT_EQ(atoiLike("  9600x"), 9600);
  EXPECT_EQ(atoiLike(""), 0);
  EXPECT_EQ(atoiLike("abc"), 0);
  EXPECT_EQ(atoiLike("-5"), -5);
  EXPECT_EQ(atoiLike("99999999999999999999"), 2147483647);
}
