/*
 * Checks how Config.ini is read and written, in a temporary program folder and on a disk that is
 * full. Expected values cover both the defaults and the atoi rules.
 */
#include "records/config_file.h"

#include "platform/atomic_file.h"
#include "testing/full_disk.h"
#include "testing/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace varnex;

namespace {

// A failed assertion leaves only this helper; the calling test goes on, marked as failed.
void put(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(platform::writeFileAtomically(path, bytes)); }

}  // namespace

TEST(ConfigFile, ReadsPortAndBaudOrKeepsDefaults) {
  TempProgramFolder folder;
  const QString path = configPath();
  EXPECT_TRUE(path.startsWith(folder.path()));
  EXPECT_TRUE(path.endsWith("/Config.ini"));

  PortSettings s = readConfig(path);  // missing file
  EXPECT_EQ(s.port, 1);
  EXPECT_EQ(s.baud, 19200);

  // A lone ";" gives 0 and 0, not the defaults, which apply only when there is no ";" at all. In
  // "1;19200;7" the baud rate stops at the second ";".
  const struct {
    QByteArray content;
    int port, baud;
  } cases[] = {
      {"3;9600", 3, 9600},   {"abc", 1, 19200},      {";", 0, 0},
      {" 12;115200\r\n", 12, 115200}, {"2;x", 2, 0}, {"1;19200;7", 1, 19200},
  };
  for (const auto& c : cases) {
    put(path, c.content);
    s = readConfig(path);
    EXPECT_EQ(s.port, c.port) << c.content.constData();
    EXPECT_EQ(s.baud, c.baud) << c.content.constData();
  }
}

TEST(ConfigFile, WritesOneLineWithoutLineEnd) {
  TempProgramFolder folder;
  ASSERT_TRUE(writeConfig(1, 19200));
  QByteArray bytes;
  ASSERT_TRUE(platform::readWholeFile(configPath(), &bytes));
  EXPECT_EQ(bytes, QByteArray("1;19200"));
  // Shorter than the first content, so leftover bytes of the old file would show.
  ASSERT_TRUE(writeConfig(4, 300));
  ASSERT_TRUE(platform::readWholeFile(configPath(), &bytes));
  EXPECT_EQ(bytes, QByteArray("4;300"));
  EXPECT_FALSE(writeConfig(1, 1, folder.path() + "/no/such/folder/Config.ini"));
}

TEST(ConfigFileFullDisk, FailedWriteKeepsTheOldPortSettings) {
  FullDisk disk;
  const QString path = disk.file("Config.ini");
  ASSERT_TRUE(writeConfig(3, 9600, path));
  // Filled only after the first write, which has to succeed to leave settings worth keeping.
  disk.fill();
  EXPECT_FALSE(writeConfig(4, 115200, path));
  const PortSettings s = readConfig(path);
  EXPECT_EQ(s.port, 3);
  EXPECT_EQ(s.baud, 9600);
}
