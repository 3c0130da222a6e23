#include "platform/text_codec.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextCodec, RoundTripsChineseThroughGbk) {
  const QString t = QString::fromUtf8("高压开关 10kV 测试");
  QByteArray g = toGbk(t);
  EXPECT_EQ(g.size(), 4 * 2 + 6 + 2 * 2);  // two bytes per Chinese character
  EXPECT_EQ(g.left(2), QByteArray("\xB8\xDF"));  // 高
  EXPECT_EQ(fromGbk(g), t);
}

TEST(TextCodec, DecodingStopsAtNulAndMarksBadBytes) {
  EXPECT_EQ(fromGbk(QByteArray("AB\0CD", 5)), QString("AB"));
  // A lone lead byte at the end is no character.
  QString s = fromGbk(QByteArray("A\xB8"));
  EXPECT_EQ(s.size(), 2);
  EXPECT_EQ(s[0], QChar('A'));
  EXPECT_EQ(s[1], QChar(0xFFFD));
}

TEST(TextCodec, CharacterGbkLacksBecomesQuestionMark) {
  EXPECT_EQ(toGbk(QString::fromUtf8("a\U0001F600b")), QByteArray("a?b"));
}

TEST(TextCodec, CutNeverSplitsADoubleByteCharacter) {
  const QByteArray g = toGbk(QString::fromUtf8("A高压开关"));  // 1 + 4*2 = 9 bytes
  struct Case { int max; int expect; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {8, 7}, {9, 9}, {13, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(cutGbk(g, c.max).size(), c.expect) << "max " << c.max;
    EXPECT_FALSE(fromGbk(cutGbk(g, c.max)).contains(QChar(0xFFFD))) << "max " << c.max;
  }
  // A 13-byte title field: 6 characters and one ASCII fit, the 7th character does not.
  EXPECT_EQ(toGbkCut(QString::fromUtf8("一二三四五六七"), 13), toGbk(QString::fromUtf8("一二三四五六")));
}
