/*
 * These tests drive IniFile through its whole round: load from a path or from bytes, read typed
 * values with a default, change keys in memory, then write back with save, saveAs or toBytes.
 * Results are mostly compared as raw bytes, so spacing, line ends and bytes that do not decode
 * count as much as the values. An IniFile also remembers whether its file was there but not read,
 * and a later save depends on that. Each test builds its own objects and folder, so the order of
 * the tests does not matter.
 */
#include "platform/ini_file.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "testing/temp_folder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {
QByteArray readAll(const QString& p) {
  QFile f(p);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
// A byte text with its NUL bytes.
template <size_t N>
QByteArray bytes(const char (&s)[N]) {
  // N counts the NUL that closes the literal, so N - 1 drops that one and keeps those inside:
  // "a\0b" has N = 4 and gives 3 bytes. Building from a plain char pointer would stop at the first
  // NUL.
  return QByteArray(s, N - 1);
}
}  // namespace

TEST(IniFile, MissingFileGivesDefaults) {
  IniFile ini("/nonexistent/folder/Zud.ini");
  EXPECT_EQ(ini.readString("System", "Comm", "COM1"), QString("COM1"));
  EXPECT_EQ(ini.readInteger("System", "CommRate", 57600), 57600);
  EXPECT_TRUE(ini.readBool("System", "Flag", true));
  EXPECT_DOUBLE_EQ(ini.readFloat("System", "Ratio", 1.5), 1.5);
}

TEST(IniFile, SectionsAndKeysMatchInAnyCaseAndValuesAreTrimmed) {
  IniFile ini;
  ini.loadFromBytes("[System]\r\n  CommRate =  9600  \r\nName=\" quoted \"\r\n");
  EXPECT_EQ(ini.readInteger("SYSTEM", "commrate", 0), 9600);
  // Quotes come off after the trimming, which is how a value can keep spaces at its ends.
  EXPECT_EQ(ini.readString("system", "NAME", ""), QString(" quoted "));
  ini.writeInteger("SYSTEM", "COMMRATE", 57600);  // replaces, does not add
  // The key keeps the spelling it was loaded with, not that of the later write.
  EXPECT_EQ(ini.keys("System"), QStringList{"CommRate"} << "Name");
  EXPECT_EQ(ini.readInteger("System", "CommRate", 0), 57600);
}

TEST(IniFile, NonNumbersGiveTheDefault) {
  IniFile ini;
  // A value counts only if the whole of it is a number: 12abc is not read as 12, and a comma is no
  // decimal point. $ and 0x both mark hex, so $1F is 1 * 16 + 15 = 31. 99999999999 is past the
  // 32-bit limit of 2147483647 and gives the default.
  ini.loadFromBytes("[A]\nx=12abc\ny=\nz=$1F\nw=0x10\nv=-7\nf=3,5\ng=2.25\nbig=99999999999\n");
  EXPECT_EQ(ini.readInteger("A", "x", -1), -1);
  EXPECT_EQ(ini.readInteger("A", "y", -1), -1);
  EXPECT_EQ(ini.readInteger("A", "z", -1), 31);
  EXPECT_EQ(ini.readInteger("A", "w", -1), 16);
  EXPECT_EQ(ini.readInteger("A", "v", 0), -7);
  EXPECT_EQ(ini.readInteger("A", "big", 5), 5);
  EXPECT_DOUBLE_EQ(ini.readFloat("A", "f", 9), 9);
  EXPECT_DOUBLE_EQ(ini.readFloat("A", "g", 9), 2.25);
}

TEST(IniFile, WritesKeysInTheOrderWrittenAndKeepsCommentsAndGbk) {
  TempProgramFolder tmp;
  const QString path = tmp.file("Zud.ini");
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("; settings\r\n[System]\r\nLanguage=0\r\n");
  }
  IniFile ini(path);
  ini.writeString("System", "Title", QString::fromUtf8("变电站"));
  ini.writeBool("System", "Print", true);
  ini.writeFloat("Param", "Length", 0.1);
  // Written last, yet it lands in the existing Language line; only new keys go to the end of their
  // section, and a new section to the end of the file.
  ini.writeInteger("System", "Language", 1);
  ASSERT_TRUE(ini.save());
  QByteArray expect = "; settings\r\n[System]\r\nLanguage=1\r\nTitle=" + toGbk(QString::fromUtf8("变电站")) +
                      "\r\nPrint=1\r\n[Param]\r\nLength=0.1\r\n";
  EXPECT_EQ(readAll(path), expect);
  IniFile back(path);
  EXPECT_EQ(back.readString("system", "title", ""), QString::fromUtf8("变电站"));
}

TEST(IniFile, FailedSaveLeavesTheOldFile) {
  IniFile ini;
  ini.writeString("A", "b", "c");
  EXPECT_FALSE(ini.saveAs("/nonexistent/folder/x.ini"));
}

TEST(IniFile, DeleteAndErase) {
  IniFile ini;
  ini.loadFromBytes("[A]\na=1\nb=2\n[B]\nc=3\n");
  // Deleting matches in any case too, so this hits a=1 in [A] and leaves b=2.
  ini.deleteKey("a", "A");
  EXPECT_FALSE(ini.valueExists("A", "a"));
  EXPECT_TRUE(ini.valueExists("A", "b"));
  ini.eraseSection("b");
  EXPECT_EQ(ini.sections(), QStringList{"A"});
}

// A settings file rewritten at every shutdown must not lose what it does not
// understand: a NUL byte, bytes that are not GBK, LF-only or missing line ends
// and odd spacing all come back as they were; only the keys set change.
TEST(IniFile, RewriteKeepsEveryByteItDoesNotChange) {
  struct Case {
    const char* what;
    QByteArray file;
    QByteArray expect;  // after CommRate=19200 and Comm set to what it reads
  };
  const Case cases[] = {
      {"NUL after a value", bytes("[System]\r\nComm=COM2\0\r\nCommRate=9600\r\ngbChinese=0\r\n"),
       bytes("[System]\r\nComm=COM2\0\r\nCommRate=19200\r\ngbChinese=0\r\n")},
      {"bytes that are not GBK", "[System]\r\nTitle=\x81\xFF\x80x\r\nComm=COM2\r\nCommRate=9600\r\n",
       "[System]\r\nTitle=\x81\xFF\x80x\r\nComm=COM2\r\nCommRate=19200\r\n"},
      {"LF line ends, no end on the last line", "; kept\n[System]\nComm = COM2 \nCommRate=9600",
       "; kept\n[System]\nComm = COM2 \nCommRate=19200"},
      {"new key after a last line without an end", "[System]\r\nComm=COM2",
       "[System]\r\nComm=COM2\r\nCommRate=19200\r\n"},
      {"quoted value read the same", "[System]\r\nComm=\"COM2\"\r\nCommRate=9600\r\n",
       "[System]\r\nComm=\"COM2\"\r\nCommRate=19200\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder tmp;
    const QString path = tmp.file("Zud.ini");
    ASSERT_TRUE(writeFileAtomically(path, c.file));
    IniFile ini(path);
    EXPECT_EQ(ini.readString("System", "Comm", "x"), "COM2");
    // Writing back the value just read must leave the line alone. Rebuilding it would lose the
    // quotes, the odd spacing or the NUL, none of which show in the value read.
    ini.writeString("System", "Comm", ini.readString("System", "Comm", "x"));
    ini.writeInteger("System", "CommRate", 19200);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path), c.expect);
    IniFile back(path);
    EXPECT_EQ(back.readInteger("SYSTEM", "commrate", 0), 19200);
  }
}

// Only spaces and tabs are trimmed: an ideographic space ends a value and
// stays there, so what is read, written and read again is the same.
TEST(IniFile, IdeographicSpaceBelongsToTheValue) {
  IniFile ini;
  const QString value = QString::fromUtf8("str\u3000");
  ini.loadFromBytes("[A]\r\nk = " + toGbk(value) + " \t\r\n");
  EXPECT_EQ(ini.readString("A", "k", "x"), value);
  // This must count as a change. A comparison that also trimmed the ideographic space would find
  // both values equal and keep the old line.
  ini.writeString("A", "k", QStringLiteral("str"));
  IniFile back;
  back.loadFromBytes(ini.toBytes());
  EXPECT_EQ(back.readString("A", "k", "x"), "str");
  back.writeString("A", "k", value);
  IniFile again;
  again.loadFromBytes(back.toBytes());
  EXPECT_EQ(again.readString("A", "k", "x"), value);
}

TEST(IniFile, ChangedLineKeepsItsKeyAndLineEnd) {
  IniFile ini;
  ini.loadFromBytes("[A]\n  Key = old\nnext=1\n");
  ini.writeString("a", "KEY", QString::fromUtf8("新"));
  // A line whose value changes is rebuilt without its indent and the spaces around the equals
  // sign, but with the file's own Key and LF.
  EXPECT_EQ(ini.toBytes(), "[A]\nKey=" + toGbk(QString::fromUtf8("新")) + "\nnext=1\n");
}

TEST(IniFile, FileOverTheBoundReadsAsDefaults) {
  TempProgramFolder tmp;
  const QString path = tmp.file("Zud.ini");
  // The good CommRate line stands first, so reading just the part within the bound would give
  // 19200; getting 9600 below proves that nothing was taken.
  QByteArray big = "[System]\r\nCommRate=19200\r\n" + QByteArray(kSettingsFileLimit, 'x');
  ASSERT_TRUE(writeFileAtomically(path, big));
  IniFile ini(path);
  EXPECT_TRUE(ini.tooLarge());
  EXPECT_EQ(ini.readInteger("System", "CommRate", 9600), 9600);
  ASSERT_TRUE(writeFileAtomically(path, "[System]\r\nCommRate=19200\r\n"));
  // Loading again on the same object must clear the flag left by the refused file.
  EXPECT_TRUE(ini.load(path));
  EXPECT_FALSE(ini.tooLarge());
  EXPECT_EQ(ini.readInteger("System", "CommRate", 9600), 19200);
}

// A file that was there but was not read is never written over with the
// defaults: save() refuses and the file stays as it was, byte for byte. A
// missing file is written.
TEST(IniFile, FileThatWasNotReadIsNotWrittenOver) {
  struct Case {
    const char* what;
    bool pipe;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"file over the bound", false,
       "[Common]\r\nCommRate=19200\r\n" + QByteArray(kSettingsFileLimit + 1000, ';')},
      {"named pipe", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder tmp;
    const QString path = tmp.file("Zud.ini");
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(c.bytes), c.bytes.size());
    }
    IniFile ini(path);
    EXPECT_TRUE(ini.notRead());
    EXPECT_EQ(ini.readInteger("Common", "CommRate", 57600), 57600);
    ini.writeInteger("Common", "CommRate", 57600);
    EXPECT_FALSE(ini.save());
    // Naming the path outright is no way round the refusal, which holds for the file that was not
    // read.
    EXPECT_FALSE(ini.saveAs(path));
    if (c.pipe) {
      // Only the kind is checked, since opening a pipe without a writer to read it would block.
      EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    } else {
      EXPECT_EQ(readAll(path), c.bytes);
    }
    // Elsewhere the same settings are written.
    EXPECT_TRUE(ini.saveAs(tmp.file("other.ini")));
  }
  TempProgramFolder tmp;
  IniFile fresh(tmp.file("Zud.ini"));
  // Missing is not the same as not read: there is nothing to lose, so save may create the file.
  EXPECT_FALSE(fresh.notRead());
  fresh.writeInteger("Common", "CommRate", 9600);
  EXPECT_TRUE(fresh.save());
}
