#include "platform/atomic_file.h"
#include "testing/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

TEST(AtomicFile, ReplacesWholeAndShorterFileLeavesNoTail) {
  TempProgramFolder tmp;
  const QString p = tmp.file("t.zud");
  ASSERT_TRUE(writeFileAtomically(p, QByteArray(1000, 'a')));
  ASSERT_TRUE(writeFileAtomically(p, "short"));
  QByteArray back;
  ASSERT_TRUE(readWholeFile(p, &back));
  EXPECT_EQ(back, QByteArray("short"));
}

TEST(AtomicFile, FailureIsReportedAndOldFileKept) {
  QString err;
  EXPECT_FALSE(writeFileAtomically("/nonexistent/dir/file", "x", &err));
  EXPECT_FALSE(err.isEmpty());
  QByteArray out = "keep";
  EXPECT_FALSE(readWholeFile("/nonexistent/dir/file", &out));
  EXPECT_EQ(out, QByteArray("keep"));
}
