/*
 * Checks that a save replaces a file as a whole or leaves it untouched, and that a failed read
 * leaves the caller's buffer alone. Files go into temporary folders, and the full-disk test runs
 * each size twice, on a mounted tmpfs and with the environment switch set, going from full to
 * released disk within each case.
 */
#include "platform/atomic_file.h"
#include "testing/full_disk.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>

#include <cstdio>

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

// A full disk: the save fails, says why, keeps the old file whole and leaves
// no temporary file behind; once there is room again the same save works.
// Run on a small tmpfs of the test's own and again under the write seam.
TEST(AtomicFile, FullDiskFailsAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    int size;
    qint64 room;  // left free on the disk
  };
  const Case cases[] = {
      {"small ini", 120, 0},
      {"8000-byte test file", 8000, 0},
      {"8000-byte test file, part fits", 8000, 4096},
      {"large file", 300 * 1024, 0},
      {"large file, part fits", 300 * 1024, 64 * 1024},
  };
  struct SeamOff {
    // A failed ASSERT returns from the test at once; the destructor still clears the variable, so
    // later tests do not inherit it.
    ~SeamOff() { qunsetenv("SUITE_TEST_NO_MOUNT"); }
  } seamOff;
  for (bool seam : {false, true}) {
    if (seam) qputenv("SUITE_TEST_NO_MOUNT", "1");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (seam ? " (seam)" : " (tmpfs)"));
      FullDisk disk(1024 * 1024);
      if (!seam && !disk.mounted()) {
        std::printf("mounting a tmpfs is refused here; only the seam runs\n");
        // Leaves only the loop over the cases, so the round with the seam still runs.
        break;
      }
      const QString p = disk.file("saved.dat");
      // Differs from the new content in both letter and length (61 bytes against 120 in the first
      // case), so a partly overwritten file cannot pass for the old one.
      const QByteArray old(c.size / 2 + 1, 'o');
      ASSERT_TRUE(writeFileAtomically(p, old));
      // Filled only after the old file is stored, as that save needs the room.
      disk.fill(c.room);
      QString err;
      EXPECT_FALSE(writeFileAtomically(p, QByteArray(c.size, 'n'), &err));
      EXPECT_FALSE(err.isEmpty());
      QByteArray back;
      ASSERT_TRUE(readWholeFile(p, &back));
      EXPECT_EQ(back, old);
      EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files), QStringList{"saved.dat"});
      disk.release();
      EXPECT_TRUE(writeFileAtomically(p, QByteArray(c.size, 'n')));
      ASSERT_TRUE(readWholeFile(p, &back));
      EXPECT_EQ(back.size(), c.size);
    }
  }
}

TEST(AtomicFile, BoundedReadRefusesALargerFile) {
  TempProgramFolder tmp;
  const QString p = tmp.file("big.ini");
  ASSERT_TRUE(writeFileAtomically(p, QByteArray(2000, 'x')));
  QByteArray out = "keep";
  bool tooLarge = false;
  // The limit is inclusive: 2000 bytes are refused at 1999 and read at 2000, where the flag left
  // true by the refusal must be cleared again.
  EXPECT_FALSE(readWholeFile(p, &out, 1999, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(out, QByteArray("keep"));
  EXPECT_TRUE(readWholeFile(p, &out, 2000, &tooLarge));
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(out.size(), 2000);
  // A missing file also fails, but with the flag false, which tells it apart from one that is too
  // large.
  EXPECT_FALSE(readWholeFile(tmp.file("missing"), &out, 10, &tooLarge));
  EXPECT_FALSE(tooLarge);
}
