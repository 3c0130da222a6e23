// Record texts: item and wiring mode of imported and uploaded texts, keys,
// the ".txt" rule, suggested file names, and record files read and written.
#include "records/record_files.h"

#include "platform/text_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace varnex;

namespace {
QString u(const char* t) {
  return QString::fromUtf8(t);
}
}  // namespace

// Item 8 and mode 4 are what a text gets when no rule matches. Import knows the wiring words
// written with 形 and upload those with 型, so "D型分相" gives mode 4 on import but 2 on upload; only
// 三相三线 counts for both.
TEST(RecordTexts, ItemAndModeOfImportedAndUploadedTexts) {
  struct Case {
    const char* text;
    int item, importMode, uploadMode;
  } cases[] = {
      {"误    差\r\n负载损耗", 1, 4, 4},  // the first rule wins, whatever else the text holds
      {"短路阻抗\r\n星形分相", 1, 1, 4},
      {"测试容量: 100", 2, 4, 4},
      {"容量分析\r\nD形分相", 2, 2, 4},
      {"空载电流", 4, 4, 4},
      {"空载损耗\r\nD型分相", 4, 4, 2},  // 型 as the instrument writes it: a mode only for the upload
      {"三相三线", 8, 3, 3},
      {"星型分相", 8, 4, 1},
      {"误   差", 8, 4, 4},  // three blanks are no match
      {"", 8, 4, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(importedItem(u(c.text)), c.item) << c.text;
    EXPECT_EQ(importedMode(u(c.text)), c.importMode) << c.text;
    EXPECT_EQ(uploadedMode(u(c.text)), c.uploadMode) << c.text;
  }
}

TEST(RecordTexts, AnUploadedReplyGivesItsKeyOrNothing) {
  tagDATA r;
  // The type comes from the argument, the key from between 第 and 条, and the mode from the wiring
  // line. The stored text is the reply with the item's heading line put in front.
  ASSERT_TRUE(recordFromUpload(4, u("第12条\r\nD型分相\r\n空载电流:1.2A\r\n"), &r));
  EXPECT_EQ(r.nType, 4);
  EXPECT_EQ(r.nMode, 2);
  EXPECT_EQ(r.strKey, "12");
  EXPECT_EQ(r.strText, u("空载损耗\r\n第12条\r\nD型分相\r\n空载电流:1.2A\r\n"));
  // Shared by the three failing calls, so the last check covers a key left behind by any of them.
  tagDATA none;
  EXPECT_FALSE(recordFromUpload(4, u("第12\r\n"), &none));
  EXPECT_FALSE(recordFromUpload(4, u("第条"), &none));  // an empty key
  EXPECT_FALSE(recordFromUpload(4, QString(), &none));
  EXPECT_TRUE(none.strKey.isEmpty());
}

TEST(RecordTexts, TxtRuleAndSuggestedNames) {
  struct Case {
    const char* in;
    const char* out;
  } paths[] = {
      {"/d/a.txt", "/d/a.txt"},
      {"/d/a", "/d/a.txt"},
      {"/d/a.txt.bak", "/d/a.txt.bak.txt"},
      {"/d/a.txt/b.txt", "/d/a.txt/b.txt"},
      {"/d/a.TXT", "/d/a.TXT.txt"},
  };
  // Only the very end of the path counts, and case matters: "a.TXT" still gets ".txt" appended.
  for (const Case& c : paths) EXPECT_EQ(withTxtExtension(u(c.in)), u(c.out)) << c.in;
  EXPECT_EQ(cleanFileName(u("12/3\t\r\n4")), "1234");
  EXPECT_EQ(cleanFileName(u("当前数据")), u("当前数据"));
  // Dots stay and only the slash goes, which leaves a single file name without a folder part.
  EXPECT_EQ(cleanFileName("../x"), "..x");
}

TEST(RecordFiles, WrittenAsGbkAndReadBackWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("r.txt");
  QString text = u("空载损耗\r\n第1条\r\n");
  for (int i = 0; i < 200; ++i) text += u("空载电流:%1A\r\n").arg(i);  // longer than 1023 bytes
  QString error;
  ASSERT_TRUE(writeRecordFile(path, text, &error)) << error.toStdString();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), platform::toGbk(text));
  QString back;
  ASSERT_TRUE(readRecordFile(path, &back, &error));
  EXPECT_EQ(back, text);

  EXPECT_FALSE(readRecordFile(dir.filePath("missing.txt"), &back, &error));
  EXPECT_TRUE(error.contains("missing.txt"));
  // A named pipe (an open would wait for a writer for ever) and a folder
  // cannot be opened as record files.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.txt")).constData(), 0644), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.txt"));
  for (const char* name : {"pipe.txt", "folder.txt"}) {
    EXPECT_FALSE(readRecordFile(dir.filePath(name), &back, &error)) << name;
    EXPECT_EQ(error, u("无法打开文件 %1").arg(dir.filePath(name)));
  }
  QFile big(dir.filePath("big.txt"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.write(QByteArray(kMaxRecordFileBytes + 1, 'a'));
  big.close();
  EXPECT_FALSE(readRecordFile(big.fileName(), &back, &error));
  EXPECT_TRUE(error.contains(u("太大")));
  EXPECT_FALSE(writeRecordFile(dir.filePath("no/such/x.txt"), text, &error));
  EXPECT_TRUE(error.contains("x.txt"));
}
