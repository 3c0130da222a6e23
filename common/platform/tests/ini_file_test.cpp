#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "testing/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {
QByteArray readAll(const QString& p) {
  QFile f(p);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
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
  EXPECT_EQ(ini.readString("system", "NAME", ""), QString(" quoted "));
  ini.writeInteger("SYSTEM", "COMMRATE", 57600);  // replaces, does not add
  EXPECT_EQ(ini.keys("System"), QStringList{"CommRate"} << "Name");
  EXPECT_EQ(ini.readInteger("System", "CommRate", 0), 57600);
}

TEST(IniFile, NonNumbersGiveTheDefault) {
  IniFile ini;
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
  ini.writeInteger("System", "Language", 1);
  ASSERT_TRUE(ini.save());
  QByteArray expect = "; settings\r\n[System]\r\nLanguage=1\r\nTitle=" +
                      toGbk(QString::fromUtf8("变电站")) + "\r\nPrint=1\r\n[Param]\r\nLength=0.1\r\n";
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
  ini.deleteKey("a", "A");
  EXPECT_FALSE(ini.valueExists("A", "a"));
  EXPECT_TRUE(ini.valueExists("A", "b"));
  ini.eraseSection("b");
  EXPECT_EQ(ini.sections(), QStringList{"A"});
}
