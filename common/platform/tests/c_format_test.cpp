/*
 * Checks that number texts keep the decimal point under a comma locale, that the rounding helpers
 * differ only on ties, and that formatted doubles parse back to the same value.
 */
#include "platform/c_format.h"

#include <clocale>

#include <gtest/gtest.h>

using namespace platform;

TEST(CFormat, UsesThePointWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the returned text; the locale is
  // process-wide and is put back at the end.
  std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the C locale then stays
  EXPECT_EQ(cformat("%.3f ms", 12.5), QString("12.500 ms"));
  EXPECT_EQ(cformat("%.1f", 2.25), QString("2.2"));  // printf rounds the binary value
  EXPECT_EQ(cformat("%5.3f", 1.0), QString("1.000"));
  bool ok = false;
  EXPECT_DOUBLE_EQ(parseCDouble(" 3.75 ", &ok), 3.75);
  EXPECT_TRUE(ok);
  parseCDouble("3,75", &ok);
  EXPECT_FALSE(ok);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CFormat, RoundHalfEvenAsTheOriginalRound) {
  // Only exact halves separate the two columns: 2.5 gives 2 and 3, while 2.4999 gives 2 in both.
  struct Case { double in; int64_t even; int64_t away; } cases[] = {
      {0.5, 0, 1}, {1.5, 2, 2}, {2.5, 2, 3}, {-2.5, -2, -3}, {-0.5, 0, -1},
      {2.4999, 2, 2}, {2.5001, 3, 3}, {1e9 + 0.5, 1000000000, 1000000001}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundHalfEven(c.in), c.even) << c.in;
    EXPECT_EQ(roundHalfAway(c.in), c.away) << c.in;
  }
  // Truncation goes toward zero; rounding down would give -3.
  EXPECT_EQ(truncToInt(-2.7), -2);
}

TEST(CFormat, ShortestDoubleReadsBack) {
  for (double d : {0.1, 1.0, 57600.0, 12.345, -2.5e-7}) {
    bool ok = false;
    EXPECT_EQ(parseCDouble(formatShortestDouble(d), &ok), d);
  }
  EXPECT_EQ(formatShortestDouble(0.1), QString("0.1"));
  // Never more than 15 significant digits, as the original's float texts.
  EXPECT_EQ(formatShortestDouble(1.0 / 3.0), QString("0.333333333333333"));
}
