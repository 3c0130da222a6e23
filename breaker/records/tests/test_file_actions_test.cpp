/*
 * Checks the save and open actions for test files inside a temporary program folder, with message
 * boxes recorded so that their texts can be compared. The actions report through global state as
 * well as through their return value, so the fixture puts that state back to defaults before and
 * after a test. A success is judged by the name, flags, margin and recent list it leaves behind. A
 * failure is judged by its messages and by the name and list it must leave alone.
 */
#include "records/test_file_actions.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/settings.h"
#include "records/zud_file.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brevik {
namespace {

// The globals outlive a single test, so both SetUp and TearDown clean them; a recent file or a set
// gbSaved would otherwise carry over into the next test.
class TestFileActions : public ::testing::Test {
 protected:
  void SetUp() override {
    InitProgramState();
    ClearTestData();
    ResetSettings();
    gTestRecord = DefaultTestRecord();
    gRecentFiles.clear();
  }
  void TearDown() override {
    ClearTestData();
    ResetSettings();
    gRecentFiles.clear();
    gbSaved = gbHasData = false;
  }
  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
};

// OpenDialogFolder falls back to the program folder until EnsureTestRecordFolder has created the
// record folder, which is why the same call gives two answers here.
TEST_F(TestFileActions, FoldersAndTexts) {
  EXPECT_EQ(OpenDialogFolder(), folder.path());
  EXPECT_EQ(EnsureTestRecordFolder(), folder.path() + "/Test Record");
  EXPECT_TRUE(QDir(folder.path() + "/Test Record").exists());
  EXPECT_EQ(OpenDialogFolder(), folder.path() + "/Test Record");
  EXPECT_EQ(ZudFileFilter(), QString::fromUtf8("测试数据文件(*.zud)"));
  EXPECT_EQ(OpenDialogTitle(), QString::fromUtf8("打开试验数据"));
  gbChinese = false;
  EXPECT_EQ(ZudFileFilter(), "Test File(*.zud)");
  EXPECT_EQ(SaveDialogTitle(), "Save Test File");
  EXPECT_EQ(ZudDefaultSuffix(), "zud");
}

TEST_F(TestFileActions, SaveThenOpenSetsTheTestState) {
  gTestRecord.iTestMode = 2;
  gTestRecord.iM3TestTime = 7;
  // With the default time base, length 7 gives 7 * 2000 = 14000 stored bytes.
  const int n = ZudArrayBytes(gTestRecord);
  gRawCurrent = gCurrentData = QByteArray(n + 8, '\x01');
  gRawContacts = gContactData = QByteArray(n + 8, '\x02');
  const QString path = EnsureTestRecordFolder() + "/a.zud";
  ASSERT_TRUE(SaveTestFileAs(path));
  EXPECT_TRUE(gbSaved);
  EXPECT_EQ(gsTestName, "a.zud");
  EXPECT_TRUE(gRecentFiles.isEmpty());  // saving does not add to the list

  ClearTestData();
  gbSaved = gbHasData = false;
  ASSERT_TRUE(OpenTestFile(path));
  EXPECT_TRUE(gbSaved);
  EXPECT_TRUE(gbHasData);
  // Length 7 is above 5, so the margin is 14 and not the length itself.
  EXPECT_EQ(giEndMargin, 14);
  EXPECT_EQ(gsTestName, "a.zud");
  EXPECT_EQ(gRecentFiles, QStringList{path});
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(TestFileActions, FailuresSayWhat) {
  gsTestName = "before";
  EXPECT_FALSE(OpenTestFile(folder.file("missing.zud")));
  // One box: LoadTestFile stays silent about a missing file, so the message comes from
  // OpenTestFile alone.
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("打开数据文件失败！"));
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(gsTestName, "before");
  EXPECT_TRUE(gRecentFiles.isEmpty());
  gbChinese = false;
  const QString missing = folder.file("no/folder/x.zud");
  EXPECT_FALSE(SaveTestFileAs(missing));
  // The text, then the file and what failed.
  const QStringList lines = boxes.lastText().split('\n');
  // Asserted, not expected, because lines[1] is read below.
  ASSERT_EQ(lines.size(), 2) << boxes.lastText().toStdString();
  EXPECT_EQ(lines[0], "Failed to save test file!");
  EXPECT_TRUE(lines[1].startsWith(missing + ": ")) << lines[1].toStdString();
  EXPECT_GT(lines[1].size(), missing.size() + 2) << "a cause";
  // A full disk says so.
  const QString full = folder.file("full.zud");
  platform::testing::setWriteRoomForTesting(0);
  EXPECT_FALSE(SaveTestFileAs(full));
  // The limit is not tied to the fixture, so it is lifted here; left at 0, it would make later
  // saves fail too.
  platform::testing::setWriteRoomForTesting(-1);
  EXPECT_EQ(boxes.lastText(),
            "Failed to save test file!\n" + full + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  EXPECT_FALSE(gbSaved);
}

// A test file name that leads to a named pipe (where an open would wait for
// a writer for ever) or a folder is refused at once with the usual messages.
TEST_F(TestFileActions, ANameThatIsNoRegularFileIsRefusedAtOnce) {
  for (bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "named pipe" : "folder");
    const QString path = folder.file(pipe ? "pipe.zud" : "folder.zud");
    if (pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
      ASSERT_TRUE(QDir().mkdir(path));
    }
    gsTestName = "before";
    const int before = boxes.count();
    EXPECT_FALSE(OpenTestFile(path));
    // The path exists, so unlike a missing file it is reported twice: the read error by
    // LoadTestFile, then the general failure. Boxes pile up over both rounds, hence the count
    // relative to before.
    ASSERT_EQ(boxes.count(), before + 2);
    EXPECT_TRUE(boxes.boxes()[before].text.startsWith(QString::fromUtf8("读数据文件出错！")));
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("打开数据文件失败！"));
    EXPECT_EQ(gsTestName, "before");
    EXPECT_TRUE(gRecentFiles.isEmpty());
  }
}

}  // namespace
}  // namespace brevik
