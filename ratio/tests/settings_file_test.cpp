/*
 * Checks how the settings globals travel between memory and SystemFile.ini: what LoadSettings
 * makes of missing, malformed, overlong or unreadable input, and what SaveSettings leaves on disk
 * when it succeeds or fails. The settings are process-wide globals, so the fixture resets them
 * around each of its tests, and the tests set odd values before a load to show that the load
 * itself changed them. Most cases work on one file in a temporary program folder. The last one
 * uses a disk that can be filled, to make a save fail halfway through the test.
 */
#include "records/settings_file.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "records/data_center.h"
#include "testing/full_disk.h"
#include "testing/temp_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace ratoxa;

namespace {

// Gives each test its own program folder and default globals. The reset on both sides keeps values
// from leaking into tests that do not use this fixture.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataCenter(); }
  void TearDown() override { ResetDataCenter(); }
  // The file is flushed and closed when f goes out of scope, so a load right after this call sees
  // the whole text. A failed ASSERT_TRUE returns only from this helper, not from the calling test.
  void write(const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Must stay declared before path: members are initialised in this order, and SystemFilePath()
  // has to be asked once the temporary folder is in place.
  TempProgramFolder folder;
  QString path = SystemFilePath();
};

}  // namespace

TEST_F(SettingsFileTest, TheFileLivesInTheProgramFolder) {
  EXPECT_EQ(path, folder.file("SystemFile.ini"));
}

TEST_F(SettingsFileTest, EmptyOrMissingFileGivesTheDefaults) {
  // The missing file comes first, because write() creates it and it then stays for the second
  // pass.
  for (bool exists : {false, true}) {
    if (exists) write("");
    // Values other than the defaults, so that the checks below prove LoadSettings assigns defaults
    // itself instead of leaving what SetUp put there.
    giTestType = 2;
    gstrHVolt = "x";
    gstrDevice = "y";
    giCommPort = 7;
    giBaudRate = 1;
    LoadSettings(path);
    EXPECT_EQ(giTestType, 0);
    EXPECT_EQ(giLine1, 0);
    EXPECT_EQ(giLine2, 0);
    EXPECT_EQ(gstrHVolt, "10.00");
    EXPECT_EQ(gstrLVolt, "0.400");
    EXPECT_EQ(gstrAdjustVolt, "50");
    EXPECT_EQ(gstrPointNum, "1");
    EXPECT_EQ(gstrTestUser, "");
    EXPECT_EQ(gstrTestAdd, "");
    EXPECT_EQ(gstrDevice, "");
    EXPECT_EQ(giCommStyle, 1);
    EXPECT_EQ(giCommPort, 1);
    EXPECT_EQ(BaudRateOf(giBaudRate), 9600);
  }
}

TEST_F(SettingsFileTest, TextsAreCutAndNonNumbersGiveTheDefault) {
  // One text covers several rules: section and key names match in any letter case ([restparam],
  // GSTRTESTUSER), blanks around a value are dropped, and each text has its own length limit.
  // 123456 is cut to 5 characters, 12345 to 4, 123 to 2 and the user name to 10.
  write("[SetParam]\r\ngiTestType=abc\r\ngiLine1=3\r\ngstrHVolt=123456\r\ngstrLVolt = 0.23 \r\n"
        "gstrAdjustVolt=12345\r\ngstrPointNum=123\r\n"
        "[restparam]\r\nGSTRTESTUSER=ABCDEFGHIJKL\r\ngstrDevice=T-1\r\n"
        "[Communication]\r\ngiCommPort=3\r\ngiBaudRate=x\r\n");
  LoadSettings(path);
  EXPECT_EQ(giTestType, 0);
  EXPECT_EQ(giLine1, 3);
  EXPECT_EQ(gstrHVolt, "12345");
  EXPECT_EQ(gstrLVolt, "0.23");
  EXPECT_EQ(gstrAdjustVolt, "1234");
  EXPECT_EQ(gstrPointNum, "12");
  EXPECT_EQ(gstrTestUser, "ABCDEFGHIJ");
  EXPECT_EQ(gstrDevice, "T-1");
  EXPECT_EQ(giCommPort, 3);
  // The setting holds a place in the speed table, not a speed: 6 is the default and stands for
  // 9600.
  EXPECT_EQ(giBaudRate, 6);
}

TEST_F(SettingsFileTest, GbkTextsAreCutAtACharacterBoundary) {
  // The limit counts GBK bytes, not characters. The seven characters take 14 bytes, and the first
  // five fill the 10 allowed.
  write(platform::toGbk(QString::fromUtf8("[RestParam]\r\ngstrTestAdd=一号变电站二号\r\n")));
  LoadSettings(path);
  EXPECT_EQ(gstrTestAdd, QString::fromUtf8("一号变电站"));  // 10 bytes
}

TEST_F(SettingsFileTest, SaveWritesEveryKeyInOrderAndReadsBack) {
  giTestType = 2;
  giLine1 = 1;
  giLine2 = 2;
  gstrHVolt = "35.00";
  gstrLVolt = "10.50";
  gstrAdjustVolt = "2.5";
  gstrPointNum = "5";
  gstrTestUser = "Li";
  gstrTestAdd = "Sub 3";
  gstrDevice = "T-7";
  giCommStyle = 0;
  giCommPort = 4;
  giBaudRate = 12;
  ASSERT_TRUE(SaveSettings(path));
  QByteArray text;
  ASSERT_TRUE(platform::readWholeFile(path, &text));
  // Compared byte for byte, so section order, key order, CRLF line ends and the lack of blanks
  // around "=" are all part of the format.
  EXPECT_EQ(text,
            QByteArray("[SetParam]\r\ngiTestType=2\r\ngiLine1=1\r\ngiLine2=2\r\ngstrHVolt=35.00\r\n"
                       "gstrLVolt=10.50\r\ngstrAdjustVolt=2.5\r\ngstrPointNum=5\r\n"
                       "[RestParam]\r\ngstrTestUser=Li\r\ngstrTestAdd=Sub 3\r\ngstrDevice=T-7\r\n"
                       "[Communication]\r\ngiCommStyle=0\r\ngiCommPort=4\r\ngiBaudRate=12\r\n"));
  // Clears the globals so that the values checked below can only have come from the file.
  ResetDataCenter();
  LoadSettings(path);
  EXPECT_EQ(giTestType, 2);
  EXPECT_EQ(giLine2, 2);
  EXPECT_EQ(gstrTestAdd, "Sub 3");
  EXPECT_EQ(giCommStyle, 0);
  EXPECT_EQ(giBaudRate, 12);
}

TEST_F(SettingsFileTest, SaveThatCannotWriteKeepsTheOldFile) {
  write("[SetParam]\r\ngiTestType=1\r\n");
  giTestType = 2;
  // The target folder does not exist, so the save has to report false and leave the file at path
  // alone.
  EXPECT_FALSE(SaveSettings(folder.file("missing-folder/SystemFile.ini")));
  // After the reset, 1 can only come from the old file: memory held 2 and the default is 0.
  ResetDataCenter();
  LoadSettings(path);
  EXPECT_EQ(giTestType, 1);
}

// A SystemFile.ini the program did not read at start-up (over the 1 MiB
// bound, or a named pipe) gives the defaults and is never rewritten with
// them: the save at shut-down fails and the file stays as it was.
TEST_F(SettingsFileTest, AFileThatWasNotReadIsNotRewritten) {
  // The valid port line stands before the filler, so a loader that used the first part of an
  // oversized file would give port 4 instead of the default 1. The filler alone is 2,200,000
  // bytes, against a bound of 1,048,576.
  const QByteArray big = "[Communication]\r\ngiCommPort=4\r\n" + QByteArray(2200 * 1000, ';') + "\r\n";
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "named pipe" : "2.2 MB file");
    // A fresh folder for each pass: mkfifo fails if the name is already taken.
    TempProgramFolder own;
    const QString file = own.file("SystemFile.ini");
    if (pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(big), big.size());
    }
    // Has to exist before the load, since it records the one message that LoadSettings shows about
    // the file.
    platform::MessageBoxRecorder boxes;
    LoadSettings(file);
    EXPECT_EQ(giCommPort, 1);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.lastText().contains("SystemFile.ini")) << boxes.lastText().toStdString();
    giCommPort = 3;
    EXPECT_FALSE(SaveSettings(file));
    if (pipe) {
      // A save that replaced the pipe would leave a regular file under this name, so the check is
      // that something exists and is still not a regular file.
      EXPECT_TRUE(QFileInfo(file).exists() && !QFileInfo(file).isFile());
    } else {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll() == big);
    }
  }
}

// Positions count from 1, hence rates[i - 1]. Any position outside 1 to 13 gives 57600, which
// differs from the 9600 that a file without a speed leads to.
TEST(BaudRates, TableAndFallback) {
  const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 43000, 56000, 57600, 115200, 256000};
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(BaudRateOf(i), rates[i - 1]) << i;
  EXPECT_EQ(BaudRateOf(0), 57600);
  EXPECT_EQ(BaudRateOf(14), 57600);
  EXPECT_EQ(BaudRateOf(-1), 57600);
  EXPECT_EQ(BaudRateOf(9), 43000);
  EXPECT_EQ(BaudRateCount(), 13);
}

TEST(SystemFileFullDisk, FailedSaveKeepsTheOldFile) {
  FullDisk disk;
  const QString path = disk.file("SystemFile.ini");
  giCommPort = 2;
  ASSERT_TRUE(SaveSettings(path));
  QByteArray before;
  ASSERT_TRUE(platform::readWholeFile(path, &before));
  giCommPort = 5;
  // Filled only after the first save, so a complete old file exists to compare with. The failed
  // save must leave its bytes unchanged, and loading then gives port 2, not the 5 still in memory.
  disk.fill();
  EXPECT_FALSE(SaveSettings(path));
  QByteArray after;
  ASSERT_TRUE(platform::readWholeFile(path, &after));
  EXPECT_EQ(after, before);
  LoadSettings(path);
  EXPECT_EQ(giCommPort, 2);
}
