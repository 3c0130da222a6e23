#include "records/recent_files.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "records/program_state.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

TEST(RecentFiles, MostRecentFirstAtMostFive) {
  TempProgramFolder folder;
  InitProgramState();
  gRecentFiles.clear();
  for (int i = 1; i <= 6; ++i) AddRecentFile(QStringLiteral("/data/t%1.zud").arg(i));
  EXPECT_EQ(gRecentFiles, (QStringList{"/data/t6.zud", "/data/t5.zud", "/data/t4.zud",
                                       "/data/t3.zud", "/data/t2.zud"}));
  AddRecentFile("/data/t3.zud");  // reopening moves it up, without a second entry
  EXPECT_EQ(gRecentFiles, (QStringList{"/data/t3.zud", "/data/t6.zud", "/data/t5.zud",
                                       "/data/t4.zud", "/data/t2.zud"}));
  AddRecentFile("/data/T3.zud");  // another file on this system
  EXPECT_EQ(gRecentFiles.size(), 5);
  EXPECT_EQ(gRecentFiles[0], "/data/T3.zud");
  EXPECT_EQ(gRecentFiles[1], "/data/t3.zud");

  AddRecentFile(QString::fromUtf8("/试验记录/断路器.zud"));
  const QStringList kept = gRecentFiles;
  ASSERT_TRUE(SaveRecentFiles());
  EXPECT_TRUE(gRecentFiles.isEmpty());  // freed
  QByteArray bytes;
  ASSERT_TRUE(platform::readWholeFile(folder.file("OldFile.dat"), &bytes));
  EXPECT_TRUE(bytes.startsWith(platform::toGbk(QString::fromUtf8("/试验记录/断路器.zud")) + "\r\n"));
  LoadRecentFiles();
  EXPECT_EQ(gRecentFiles, kept);
  gRecentFiles.clear();
}

TEST(RecentFiles, ReadingIsTolerant) {
  TempProgramFolder folder;
  InitProgramState();
  LoadRecentFiles();
  EXPECT_TRUE(gRecentFiles.isEmpty());
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("OldFile.dat"),
                                            "/a.zud\n\r\n/b.zud\r\n/a.zud\n/c\n/d\n/e\n/f\n"));
  LoadRecentFiles();
  EXPECT_EQ(gRecentFiles, (QStringList{"/a.zud", "/b.zud", "/c", "/d", "/e"}));
  // A name the file cannot carry is left out rather than stored broken.
  gRecentFiles = QStringList{QString::fromUtf8("/x\u263A.zud"), "/ok.zud"};
  ASSERT_TRUE(SaveRecentFiles());
  LoadRecentFiles();
  EXPECT_EQ(gRecentFiles, QStringList{"/ok.zud"});
  gRecentFiles.clear();
}

// A recent-file list over 1 MiB is not read (a slow start otherwise): the
// list is empty and the operator is told once.
TEST(RecentFiles, FileOverTheBoundGivesAnEmptyListAndOneMessage) {
  TempProgramFolder folder;
  InitProgramState();
  platform::MessageBoxRecorder boxes;
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("OldFile.dat"),
                                            "/data/a.zud\r\n" + QByteArray(platform::kSettingsFileLimit, 'x')));
  LoadRecentFiles(folder.file("OldFile.dat"));
  EXPECT_TRUE(gRecentFiles.isEmpty());
  LoadRecentFiles(folder.file("OldFile.dat"));
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().contains("OldFile.dat"));
}

}  // namespace
}  // namespace brevik
