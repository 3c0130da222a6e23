/*
 * Checks the conversions between Excel's notations and the suite's own values: range texts, column
 * letters, colour numbers, and the codes for line weights, line styles and alignments. Most checks
 * are tables of input and expected result, with the limits of the sheet and values just past them.
 */
#include "office/excel_codes.h"

#include <QRgb>

#include <gtest/gtest.h>

using namespace office;

TEST(ExcelCodes, RangesInEitherCase) {
  struct Case {
    const char* text;
    CellRange want;
  };
  // The wanted values are top row, left column, bottom row, right column: "A1:D26" gives 1, 1, 26,
  // 4. Corners in the wrong order are sorted.
  const Case cases[] = {
      {"A1:D26", {1, 1, 26, 4}},
      {"a1:h2", {1, 1, 2, 8}},
      {"b3:d3", {3, 2, 3, 4}},
      {"B3", {3, 2, 3, 2}},
      {"$A$1:$B$2", {1, 1, 2, 2}},
      {"d4:a1", {1, 1, 4, 4}},
      {"XFD1048576", {1048576, 16384, 1048576, 16384}},
  };
  for (const Case& c : cases) {
    CellRange r = parseRange(c.text);
    EXPECT_TRUE(r.isValid()) << c.text;
    EXPECT_TRUE(r == c.want) << c.text;
  }
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", "A1:B", "A1-B2", "ÄB1", "A1:B2:C3"})
    EXPECT_FALSE(parseRange(bad).isValid()) << bad;
  EXPECT_EQ(rangeText(parseRange("a1:h2")), "A1:H2");
  EXPECT_EQ(rangeText(parseRange("aa10")), "AA10");
}

TEST(ExcelCodes, ColumnLettersAsTheBreakerAnalyzerBuildsThem) {
  struct Case {
    int n;
    const char* letters;
  };
  // 702 is 26 + 26 * 26, the last number that two letters can write; outside 1 to 702 the result
  // is empty.
  for (Case c : {Case{1, "a"}, Case{8, "h"}, Case{26, "z"}, Case{27, "aa"}, Case{52, "az"}, Case{53, "ba"},
                 Case{702, "zz"}, Case{0, ""}, Case{703, ""}, Case{-1, ""}})
    EXPECT_EQ(ColumnLetters(c.n), QString(c.letters)) << c.n;
  // Every one of them reads back as the same column.
  for (int n = 1; n <= 702; ++n) ASSERT_EQ(columnNumber(ColumnLetters(n)), n);
  EXPECT_EQ(columnNumber("XFD"), 16384);
  EXPECT_EQ(columnNumber("XFE"), 0);
}

TEST(ExcelCodes, ColoursWeightsAndAlignments) {
  // Red is in the lowest byte: 15780518 is 240 * 65536 + 202 * 256 + 166.
  EXPECT_EQ(excelColor(15780518), qRgb(166, 202, 240));  // the caption blue
  EXPECT_EQ(excelColor(12632256), qRgb(192, 192, 192));
  EXPECT_EQ(excelColor(65535), qRgb(255, 255, 0));
  EXPECT_EQ(excelColor(255), qRgb(255, 0, 0));
  EXPECT_EQ(excelColor(16777215), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(excelColor(0)), 255);

  EXPECT_EQ(lineForWeight(2), Line::Thin);
  EXPECT_EQ(lineForWeight(4), Line::Thick);
  EXPECT_EQ(lineForLineStyle(0), Line::None);
  EXPECT_EQ(lineForLineStyle(1), Line::Thin);

  EXPECT_EQ(alignmentFor(3), HAlign::Center);
  EXPECT_EQ(alignmentFor(-4108), HAlign::Center);
  EXPECT_EQ(alignmentFor(-4131), HAlign::Left);
  EXPECT_EQ(alignmentFor(-4152), HAlign::Right);
  EXPECT_EQ(alignmentFor(1), HAlign::General);
}
