/*
 * Checks that settings kept in process-wide globals and in gTestRecord survive a trip through
 * Zud.ini, and that an absent, odd or unreadable file leads to defined values. The fixture puts
 * the globals back to defaults around each test. Tests that compare loaded values first move the
 * globals away from what they expect, or put differing values in the file, so that a load which
 * does nothing shows up. The later tests cover what a save must leave alone: foreign sections, and
 * a file that the load refused.
 */
#include "records/settings.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "records/program_state.h"
#include "records/record_keys.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace brevik {
namespace {

// The folder member is constructed before SetUp and destroyed after TearDown, so InitProgramState
// and both resets run while the temporary program folder exists. The globals outlive the fixture,
// hence the reset on both sides.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitProgramState();
    ResetSettings();
    gTestRecord = DefaultTestRecord();
  }
  void TearDown() override {
    ResetSettings();
    gTestRecord = DefaultTestRecord();
  }
  QString path() const { return folder.file("Zud.ini"); }
  TempProgramFolder folder;
};

// Gives every kept record field a distinct value that is not its default.
struct Scribble {
  // Shared by the three numbering methods and raised before use, so the first field visited gets
  // 1. Flags do not advance it.
  int n = 0;
  void title(const char*, TTitleText& t) { t.setText(QString::fromUtf8("题%1").arg(++n)); }
  // Stays within 100 to 199, so the cast to a byte loses nothing.
  void u8(const char*, uint8_t& b) { b = static_cast<uint8_t>(100 + (++n % 100)); }
  // The first possible value is 70013, already above 65535, so a field cut to 16 bits on the way
  // would not compare equal.
  void i32(const char*, int32_t& v) { v = 70000 + (++n) * 13; }
  void boolean(const char*, bool& b) { b = !b; }
};

TEST_F(SettingsTest, FreshInstallationGivesTheDefaults) {
  ASSERT_FALSE(QFile::exists(path()));
  // Spoil some globals and record fields first: with no file, the load itself has to write the
  // defaults over them.
  gbCommMode = false;
  Comm = "COM9";
  gTestRecord.iTimeDisplay[3] = 1;
  gTestRecord.iOperateMode = 4;
  LoadSettings();
  EXPECT_TRUE(gbCommMode);  // USB
  EXPECT_EQ(Comm, QStringLiteral("COM1"));
  EXPECT_EQ(CommRate, 57600);
  EXPECT_TRUE(gbChinese);
  EXPECT_EQ(FrmStyle, 0);
  EXPECT_EQ(giLRAdjust, 15);
  EXPECT_EQ(giTopAdjust, 0);
  EXPECT_EQ(red, 192);
  EXPECT_EQ(green, 192);
  EXPECT_EQ(blue, 192);
  EXPECT_FALSE(gZhuXin);
  EXPECT_EQ(gbSystemEntryNum, 3);
  EXPECT_EQ(gTestRecord, DefaultTestRecord());
  // Literal values pin the defaults themselves; the comparison above would still hold if
  // DefaultTestRecord changed.
  EXPECT_EQ(gTestRecord.iTestMode, 2);
  EXPECT_EQ(gTestRecord.iOperateMode, 0);
  EXPECT_EQ(gTestRecord.iM3TestTime, 3);
  for (uint8_t d : gTestRecord.iTimeDisplay) EXPECT_EQ(d, 0);
}

TEST_F(SettingsTest, EveryKeyRoundTrips) {
  Scribble s;
  VisitRecordTitleKeys(gTestRecord, s);
  VisitRecordParameterKeys(gTestRecord, s);
  // Assigned after the visitors have run, so 4321 is what gets saved whatever they put there.
  gTestRecord.iTestResAdd = 4321;
  gbCommMode = false;
  Comm = "/dev/ttyUSB0";
  FrmStyle = 2;
  CommRate = 115200;
  giLRAdjust = -4;
  giTopAdjust = 9;
  red = 1;
  green = 2;
  blue = 255;
  gZhuXin = true;
  gbSystemEntryNum = 1;
  gbChinese = false;
  const TDataTableType saved = gTestRecord;
  ASSERT_TRUE(SaveSettings());

  // Without this reset the checks below would pass on the values still in memory.
  ResetSettings();
  gTestRecord = DefaultTestRecord();
  LoadSettings();
  EXPECT_EQ(gTestRecord, saved);
  EXPECT_EQ(gTestRecord.iTestResAdd, 4321);
  EXPECT_FALSE(gbCommMode);
  EXPECT_EQ(Comm, QStringLiteral("/dev/ttyUSB0"));
  EXPECT_EQ(FrmStyle, 2);
  EXPECT_EQ(CommRate, 115200);
  EXPECT_EQ(giLRAdjust, -4);
  EXPECT_EQ(giTopAdjust, 9);
  EXPECT_EQ(red, 1);
  EXPECT_EQ(green, 2);
  EXPECT_EQ(blue, 255);
  EXPECT_TRUE(gZhuXin);
  EXPECT_EQ(gbSystemEntryNum, 1);
  EXPECT_FALSE(gbChinese);
}

TEST_F(SettingsTest, KeysAreWrittenInFileOrderAsNumbersAndFlags) {
  ASSERT_TRUE(SaveSettings());
  platform::IniFile ini(path());
  // List equality compares position as well as name, so a new, renamed or moved key has to be
  // changed here at the same place.
  const QStringList expected = {
      "gbCommMode", "Comm", "FrmStyle", "CommRate", "giLRAdjust", "giTopAdjust", "red", "green",
      "blue", "gZhuXin", "strSetXHGG", "strSetZZDW", "strSetCCBH", "iSetY", "iSetM", "iSetD",
      "strSetSYDD", "strSetSYDW", "strSetSYRY", "strSetSYYQ", "strSetBZ", "iTestMode",
      "bSubTestMode", "SampleRate", "InterPowerMode", "iTimeInterval", "iM3TestTime",
      "iMaxSpeedMode", "iDuanKouShu", "iResSetUp", "iTestResLength", "iTestResDistance",
      "iTestResAdd", "iOutSddyS", "iSpeedPage", "iTT11", "iTT12", "iTT2", "iSS11", "iSS12", "iSS2",
      "iPP11", "iPP12", "iPP21", "iPP22", "iSourceMode", "iSetVoltage", "iOperateMode",
      "iOpenTime", "iCloseTime", "iOpenCloseDelay", "iCloseOpenDelay", "iOpenCloseOpenDelay1",
      "iOpenCloseOpenDelay2", "iCloseOpenCloseDelay1", "iCloseOpenCloseDelay2",
      "iM1StartVoltage", "iM1StopVoltage", "iM1VoltageOffset", "iM1TimeOffset", "iLowVolTrig",
      "iTrigModeVoltage", "iTrigModeCurrent", "iTrigModeSensor", "iTrigModeCloseOpen",
      "iTrigCurrent", "iTimeDisplay1", "iTimeDisplay2", "iTimeDisplay3", "iTimeDisplay4",
      "iTimeDisplay5", "iTimeDisplay6", "iTimeDisplay7", "iTimeDisplay8", "iTimeDisplay9",
      "iTimeDisplay10", "iTimeDisplay11", "iTimeDisplay12", "iSwitchTimeDisplay",
      "iAllDistanceDisplay", "iOpenDistanceDisplay", "iOverDistanceDisplay",
      "iExcessDistanceDisplay", "iReboundDistanceDisplay", "iSpeedDisplay", "iMaxSpeedDisplay",
      "iPushThreePhase", "gbSystemEntryNum", "gbChinese"};
  EXPECT_EQ(ini.sections(), QStringList{"Common"});
  EXPECT_EQ(ini.keys("Common"), expected);
  EXPECT_EQ(ini.readString("Common", "gbCommMode", ""), "1");
  EXPECT_EQ(ini.readString("Common", "gbChinese", ""), "1");
  EXPECT_EQ(ini.readString("Common", "bSubTestMode", ""), "0");
  EXPECT_EQ(ini.readString("Common", "CommRate", ""), "57600");
  EXPECT_EQ(ini.readString("Common", "Comm", ""), "COM1");
  // The time base is a record field too, but it is not kept among the settings.
  EXPECT_FALSE(ini.valueExists("Common", "bTimeBase"));
}

TEST_F(SettingsTest, BadValuesGiveDefaultsAndLongTitlesAreCut) {
  QByteArray text =
      "[common]\r\n"
      "CommRate=fast\r\n"
      "ITESTMODE=3\r\n"
      "iM3TestTime=  \r\n"
      "red=300\r\n"
      "strSetXHGG=ZW32-12/T630-20kA\r\n";
  // Titles are stored as GBK, two bytes for each of these Chinese characters. The text is 1 + 10 x
  // 2 = 21 bytes; the cut at 13 keeps the letter and six whole characters.
  text += "strSetBZ=" + platform::toGbk(QString::fromUtf8("a真空断路器真空断路器")) + "\r\n";
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  LoadSettings();
  EXPECT_EQ(CommRate, 57600);
  EXPECT_EQ(gTestRecord.iTestMode, 3);  // keys match without regard to case
  EXPECT_EQ(gTestRecord.iM3TestTime, 3);
  // 300 & 0xFF is 44, so an oversized number wraps and does not fall back to the default 192.
  EXPECT_EQ(red, 300 & 0xFF);  // kept as a byte
  EXPECT_EQ(gTestRecord.strSetXHGG.text(), QStringLiteral("ZW32-12/T630-"));
  EXPECT_EQ(gTestRecord.strSetBZ.text(), QString::fromUtf8("a真空断路器真"));
  EXPECT_EQ(gTestRecord.strSetBZ.len, 13);
}

TEST_F(SettingsTest, OtherKeysOfTheFileStayAndAFailedSaveIsReported) {
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Other]\r\nx=1\r\n[Common]\r\nComm=COM4\r\n");
  f.close();
  LoadSettings();
  EXPECT_EQ(Comm, QStringLiteral("COM4"));
  ASSERT_TRUE(SaveSettings());
  platform::IniFile ini(path());
  EXPECT_EQ(ini.readInteger("Other", "x", 0), 1);
  // The parent folder does not exist, so the file cannot be created there.
  EXPECT_FALSE(SaveSettings(folder.file("missing-folder/Zud.ini")));
}

// A Zud.ini the program did not read at start-up (over the 1 MiB bound, or a
// named pipe) gives the defaults and is never rewritten with them: the save
// at shut-down fails (the window then says the settings were not saved) and
// the file stays as it was, byte for byte.
TEST_F(SettingsTest, AFileThatWasNotReadIsNotRewritten) {
  // The settings at the head differ from the defaults, so reading even the first part of the file
  // would show in CommRate or gbCommMode.
  const QByteArray big =
      "[Common]\r\ngbCommMode=0\r\nCommRate=19200\r\n" + QByteArray(2200 * 1000, ';') + "\r\n";
  for (bool pipe : {false, true}) {
    SCOPED_TRACE(pipe ? "named pipe" : "2.2 MB file");
    TempProgramFolder own;
    const QString zud = own.file("Zud.ini");
    if (pipe) {
      // Opening a pipe for reading normally blocks until a writer appears, and there is none here:
      // a loader that simply opened it would hang the test.
      ASSERT_EQ(::mkfifo(QFile::encodeName(zud).constData(), 0644), 0);
    } else {
      QFile f(zud);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(big), big.size());
    }
    platform::MessageBoxRecorder boxes;
    LoadSettings(zud);
    EXPECT_EQ(CommRate, 57600);
    EXPECT_TRUE(gbCommMode);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.lastText().contains("Zud.ini")) << boxes.lastText().toStdString();
    // Gives the save a value that differs from both the defaults and the file.
    CommRate = 9600;
    EXPECT_FALSE(SaveSettings(zud));
    if (pipe) {
      // Still present and still not a regular file: a save that renamed a new file over the pipe
      // would fail here.
      EXPECT_TRUE(QFileInfo(zud).exists() && !QFileInfo(zud).isFile());
    } else {
      QFile f(zud);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
      EXPECT_TRUE(f.readAll() == big);
    }
    // QDir::System is needed for the pipe to be listed, and QDir::Hidden reveals dot files; a
    // temporary file left by the refused save would appear as a second entry.
    EXPECT_EQ(QDir(own.path()).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"Zud.ini"});
  }
}

}  // namespace
}  // namespace brevik
