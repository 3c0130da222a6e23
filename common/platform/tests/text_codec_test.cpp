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

TEST(TextCodec, LongTextsAndBadUnitsAnywhere) {
  // Texts of tens of kilobytes, with the odd units at the start, the middle
  // and the end.
  const QString chinese = QString::fromUtf8("高压开关动特性测试仪 10kV ").repeated(3000);
  const QByteArray g = toGbk(chinese);
  EXPECT_EQ(g.size(), 3000 * (10 * 2 + 6));
  EXPECT_EQ(fromGbk(g), chinese);

  const QString pair = QString::fromUtf8("\U0001F600");
  const QChar lone(char16_t(0xDC00));
  struct Case {
    QString text;
    QByteArray gbk;
  } cases[] = {
      {pair + "a" + pair, "?a?"},                              // a character GBK lacks is one '?'
      {QString(lone) + "a" + QChar(char16_t(0xD800)), "?a?"},  // lone surrogates too
      {QString(1, QChar(char16_t(0xD800))) + QChar(char16_t(0xD800)) + "b", "??b"},
      {QString(2000, QChar(char16_t(0x0E01))) + "x", QByteArray(2000, '?') + "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(toGbk(c.text), c.gbk) << c.text.size();

  // Bytes that are no GBK character each become one U+FFFD; what follows decodes.
  QByteArray bytes = g.left(1000) + "\xFF" + g.mid(1000, 1000) + "\xB8";
  const QString s = fromGbk(bytes);
  EXPECT_EQ(s, fromGbk(g.left(1000)) + QChar(0xFFFD) + fromGbk(g.mid(1000, 1000)) + QChar(0xFFFD));
  EXPECT_EQ(fromGbk(QByteArray(3000, '\xFF')), QString(3000, QChar(0xFFFD)));
  EXPECT_TRUE(fromGbk(QByteArray()).isEmpty());
  EXPECT_TRUE(toGbk(QString()).isEmpty());
}
