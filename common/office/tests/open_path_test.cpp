/*
 * Checks that office::openPath hands the path to an installed recorder or handler in place of the
 * desktop and returns the answer that one gives.
 */
#include "office/open_path.h"

#include <gtest/gtest.h>

TEST(OpenPath, ARecorderTakesTheRequestsAndStartsNothing) {
  {
    office::OpenPathRecorder recorder;
    EXPECT_TRUE(office::openPath("/tmp/report/a b.docx"));
    recorder.setResult(false);
    EXPECT_FALSE(office::openPath("/tmp/report"));
    EXPECT_EQ(recorder.paths(), QStringList({"/tmp/report/a b.docx", "/tmp/report"}));
  }
  // A handler of the caller's own also replaces the desktop.
  QString seen;
  office::setOpenPathHandler([&](const QString& p) {
    seen = p;
    return true;
  });
  EXPECT_TRUE(office::openPath("x.xlsx"));
  EXPECT_EQ(seen, "x.xlsx");
  // The lambda refers to the local variable seen, so it is taken out before the test ends.
  office::setOpenPathHandler({});
}
