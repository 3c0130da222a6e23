/*
 * Checks three small calculations that the exports rest on: the target's file name, the height of
 * the Excel chart and the column letters of ranges. They are plain functions of their arguments,
 * so the cases need no files or fixture.
 */
#include "export/report_content.h"
#include "export/excel_report.h"
#include "office/excel_codes.h"
#include "office_test_support.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

TEST(ExportTarget, NameIsCutAtItsFirstDotAndFoldersKeepTheirs) {
  struct Case {
    const char* chosen;
    const char* suffix;
    const char* target;
  };
  // The cut is at the first dot of the file name, so "a.b.doc" becomes "a.docx". The dot in the
  // folder "v1.2" must not count.
  const Case cases[] = {
      {"/data/Report/a.b.doc", ".docx", "/data/Report/a.docx"},
      {"/data/Report/test", ".docx", "/data/Report/test.docx"},
      {"/data/Report/test.zud", ".xlsx", "/data/Report/test.xlsx"},
      {"/data/v1.2/Report/试验.一号.docx", ".docx", "/data/v1.2/Report/试验.docx"},
      {"/data/v1.2/Report/no_dot", ".xlsx", "/data/v1.2/Report/no_dot.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(ExportTarget(QString::fromUtf8(c.chosen), c.suffix), QString::fromUtf8(c.target));
  }
}

TEST(ExcelChart, HeightKeepsTheScreensAspectRatio) {
  // The results fit a width of 600: 768 * 600 / 1024 = 450, and 768 * 600 / 1366 = 337.3, which
  // gives 337.
  EXPECT_EQ(ExcelChartHeight(QSize(1024, 768)), 450);
  EXPECT_EQ(ExcelChartHeight(QSize(1280, 1024)), 480);
  EXPECT_EQ(ExcelChartHeight(QSize(1366, 768)), 337);
  EXPECT_EQ(ExcelChartHeight(QSize(1920, 1080)), 338);  // 337.5 to the nearest
  // A default QSize is invalid, with -1 for both sides, and must give 0 instead of a ratio.
  EXPECT_EQ(ExcelChartHeight(QSize()), 0);
}

TEST(ExcelChart, ColumnLettersOfTheRanges) {
  // The letters count without a zero digit: 26 is "z", 27 starts again at "aa", and 702 = 26 * 26
  // + 26 is the last pair, "zz".
  const std::pair<int, const char*> cases[] = {{1, "a"},   {8, "h"},   {26, "z"},  {27, "aa"},
                                               {52, "az"}, {53, "ba"}, {702, "zz"}};
  for (const auto& [n, letters] : cases) EXPECT_EQ(office::ColumnLetters(n), letters) << n;
}

}  // namespace
}  // namespace brevik
