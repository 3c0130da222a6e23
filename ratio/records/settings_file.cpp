/*
 * Carries the settings globals to and from three sections of an ini file. LoadSettings and
 * SaveSettings name the same keys separately, so a new setting has to be added to both under the
 * same section and name. The defaults given on loading repeat those of data_center.cpp and have to
 * be kept in step with them. The port speed is stored as a table index, which BaudRateOf turns
 * into a rate.
 */
#include "records/settings_file.h"

#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"
#include "records/data_center.h"

namespace ratoxa {
namespace {

const QString kSetParam = QStringLiteral("SetParam");
const QString kRestParam = QStringLiteral("RestParam");
const QString kCommunication = QStringLiteral("Communication");

const int kBaudRates[13] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 43000, 56000, 57600, 115200, 256000};

// The texts were short strings of a fixed byte length in the file's code page.
QString cut(const QString& text, int maxLength) {
  // maxLength counts GBK bytes, in which a Chinese character takes two: a limit of 10 holds ten
  // ASCII letters or five Chinese characters.
  return platform::fromGbk(platform::toGbkCut(text, maxLength));
}

QString readText(const platform::IniFile& ini, const QString& section, const char* key, const char* def,
                 int maxLength) {
  // The default passes through the same cut, so it has to fit the limit too; "10.00" just fills
  // its 5 bytes.
  return cut(ini.readString(section, QLatin1String(key), QLatin1String(def)), maxLength);
}

}  // namespace

QString SystemFilePath() {
  return platform::programFile(QLatin1String(kProgramName), QStringLiteral("SystemFile.ini"));
}

void LoadSettings(const QString& path) {
  platform::IniFile ini(path);
  // Integers are kept as read, without a range check. Later lookups cover odd values themselves:
  // WindingCode falls back to Z, BaudRateOf to 57600 and WorkTypeText to an empty text.
  giTestType = ini.readInteger(kSetParam, QStringLiteral("giTestType"), 0);
  giLine1 = ini.readInteger(kSetParam, QStringLiteral("giLine1"), 0);
  giLine2 = ini.readInteger(kSetParam, QStringLiteral("giLine2"), 0);
  gstrHVolt = readText(ini, kSetParam, "gstrHVolt", "10.00", 5);
  gstrLVolt = readText(ini, kSetParam, "gstrLVolt", "0.400", 5);
  gstrAdjustVolt = readText(ini, kSetParam, "gstrAdjustVolt", "50", 4);
  gstrPointNum = readText(ini, kSetParam, "gstrPointNum", "1", 2);
  gstrTestUser = readText(ini, kRestParam, "gstrTestUser", "", 10);
  gstrTestAdd = readText(ini, kRestParam, "gstrTestAdd", "", 10);
  gstrDevice = readText(ini, kRestParam, "gstrDevice", "", 10);
  giCommStyle = ini.readInteger(kCommunication, QStringLiteral("giCommStyle"), 1);
  giCommPort = ini.readInteger(kCommunication, QStringLiteral("giCommPort"), 1);
  giBaudRate = ini.readInteger(kCommunication, QStringLiteral("giBaudRate"), 6);
}

bool SaveSettings(const QString& path) {
  platform::IniFile ini(path);  // keeps whatever else the file holds
  ini.writeInteger(kSetParam, QStringLiteral("giTestType"), giTestType);
  ini.writeInteger(kSetParam, QStringLiteral("giLine1"), giLine1);
  ini.writeInteger(kSetParam, QStringLiteral("giLine2"), giLine2);
  // Texts are written as they stand in memory; the length limits are applied when they are read.
  ini.writeString(kSetParam, QStringLiteral("gstrHVolt"), gstrHVolt);
  ini.writeString(kSetParam, QStringLiteral("gstrLVolt"), gstrLVolt);
  ini.writeString(kSetParam, QStringLiteral("gstrAdjustVolt"), gstrAdjustVolt);
  ini.writeString(kSetParam, QStringLiteral("gstrPointNum"), gstrPointNum);
  ini.writeString(kRestParam, QStringLiteral("gstrTestUser"), gstrTestUser);
  ini.writeString(kRestParam, QStringLiteral("gstrTestAdd"), gstrTestAdd);
  ini.writeString(kRestParam, QStringLiteral("gstrDevice"), gstrDevice);
  ini.writeInteger(kCommunication, QStringLiteral("giCommStyle"), giCommStyle);
  ini.writeInteger(kCommunication, QStringLiteral("giCommPort"), giCommPort);
  ini.writeInteger(kCommunication, QStringLiteral("giBaudRate"), giBaudRate);
  // Success or failure is known from save() alone; the write calls above report nothing here.
  return ini.save();
}

int BaudRateOf(int index) {
  // Table indexes start at 1 and the array at 0, so 6 reads kBaudRates[5], 9600. Index 0 or 14
  // gives 57600, the same speed as entry 11.
  if (index >= 1 && index <= 13) return kBaudRates[index - 1];
  return 57600;
}

// The 13 also stands in the array size and in the bound of BaudRateOf; a speed added to the table
// changes all three.
int BaudRateCount() { return 13; }

}  // namespace ratoxa
