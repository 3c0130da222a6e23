/*
 * Pins down the small text functions by example: cutting frames and payloads out of received
 * bytes, laying out times, checking typed characters and reading a hex status. Each case is a pure
 * call with a fixed result, and many of them cover empty, short or malformed input.
 */
#include "records/text_helpers.h"

#include <gtest/gtest.h>

using namespace ratoxa;

// A frame runs from "#" to CR LF, and both ends are required: a lone CR gives nothing.
// FirstFrameText drops what precedes "#" as well as the line end, while NextFrameText returns the
// text after the first frame with its line end kept, ready for another round.
TEST(TextHelpers, FrameCutting) {
  EXPECT_EQ(FirstFrameText("xx#K31.0\r\n#D8\r\n"), QByteArray("#K31.0"));
  EXPECT_EQ(FirstFrameText("#K31.0\r"), QByteArray());
  EXPECT_EQ(FirstFrameText("no frame\r\n"), QByteArray());
  EXPECT_EQ(NextFrameText("#K31.0\r\n#D8\r\n"), QByteArray("#D8\r\n"));
  EXPECT_EQ(NextFrameText("#D8\r\n"), QByteArray());
  EXPECT_EQ(NextFrameText(""), QByteArray());
}

TEST(TextHelpers, CopyFromAndRightText) {
  // Positions count from 0, so 3 is the "1" after "#K3". A count of 0 means up to the end, less
  // the last character unless the final argument is true. A start at or past the end gives an
  // empty text.
  EXPECT_EQ(CopyFrom("#K31.0005", 3, 0, false), QByteArray("1.000"));  // payload without its digit
  EXPECT_EQ(CopyFrom("#K31.0005", 3, 2, false), QByteArray("1."));
  EXPECT_EQ(CopyFrom("#K31.0005", 3, 0, true), QByteArray("1.0005"));
  EXPECT_EQ(CopyFrom("#D8", 3, 0, false), QByteArray());
  EXPECT_EQ(CopyFrom("#D8", 10, 0, true), QByteArray());
  EXPECT_EQ(RightText(QByteArray("abcdef"), 2), QByteArray("ef"));
  EXPECT_EQ(RightText(QByteArray("ab"), 5), QByteArray("ab"));
  EXPECT_EQ(RightText(QString("abc"), 0), QString());
}

TEST(TextHelpers, TimeTexts) {
  EXPECT_EQ(TimeDigitsToText("090305080706"), QString("09-03-05 08:07:06"));
  // The separators are fixed and missing digits simply leave gaps, so a short text is still laid
  // out and not refused.
  EXPECT_EQ(TimeDigitsToText(""), QString("-- ::"));
  EXPECT_EQ(TimeDigitsToText("0903"), QString("09-03- ::"));
  const QDateTime t(QDate(2009, 3, 5), QTime(8, 7, 6));
  EXPECT_EQ(FormatTestTime(t), QString("09-03-05 08:07:06"));
  // Hyphens stand in for the colons, which Windows does not allow in file names.
  EXPECT_EQ(FormatFileTime(t), QString("09-03-05 08-07-06"));
  EXPECT_EQ(FormatTestTime(QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59))), QString("00-12-31 23:59:59"));
}

TEST(TextHelpers, CharacterSets) {
  EXPECT_TRUE(IsPrintableText("A-12/3"));
  EXPECT_FALSE(IsPrintableText("A,1"));
  EXPECT_TRUE(IsPrintableText(""));
  EXPECT_TRUE(IsPrintableText("(x)*+%.:<>? z"));
  EXPECT_FALSE(IsPrintableText("a;b"));
  EXPECT_FALSE(IsPrintableText("a=b"));
  EXPECT_FALSE(IsPrintableText("a\tb"));
  EXPECT_FALSE(IsPrintableText(QString::fromUtf8("张三")));
  EXPECT_FALSE(IsPrintableText(QString::fromUtf8("é")));
  // Digits, point and blank pass, as does an empty text; a minus sign does not. An empty field
  // therefore needs its own check where a value is required.
  EXPECT_TRUE(IsNumericText(" 10.5"));
  EXPECT_FALSE(IsNumericText("10kV"));
  EXPECT_TRUE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("1,2"));
  EXPECT_FALSE(IsNumericText("-1"));
}

TEST(TextHelpers, HexStatusValueKeepsTheLastGroup) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"20", 32}, {"31", 49}, {"x7", 7}, {"", 0}, {"1234", 52}, {"zz", 0},
               {"A", 10}, {"ff", 255}, {"3 7", 7}, {"123", 3}, {"0x37", 55}};
  for (const Case& c : cases) EXPECT_EQ(HexStatusValue(c.text), c.value) << c.text;
}
