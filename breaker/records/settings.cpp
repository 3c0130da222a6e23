#include "records/settings.h"

#include "platform/ini_file.h"
#include "records/helpers.h"
#include "records/program_state.h"
#include "records/record_keys.h"

namespace brevik {

bool gbCommMode = true;
QString Comm = QStringLiteral("COM1");
int FrmStyle = 0;
int CommRate = 57600;
int giLRAdjust = 15;
int giTopAdjust = 0;
uint8_t red = 192, green = 192, blue = 192;
bool gZhuXin = false;
int gbSystemEntryNum = 3;
bool gbChinese = true;

const char* const kSettingsSection = "Common";

namespace {

// The keys of Zud.ini in file order; V as in record_keys.h plus
// text(key, QString&) and integer(key, int&).
template <class V>
void VisitSettingsKeys(TDataTableType& r, V& v) {
  v.boolean("gbCommMode", gbCommMode);
  v.text("Comm", Comm);
  v.integer("FrmStyle", FrmStyle);
  v.integer("CommRate", CommRate);
  v.integer("giLRAdjust", giLRAdjust);
  v.integer("giTopAdjust", giTopAdjust);
  v.u8("red", red);
  v.u8("green", green);
  v.u8("blue", blue);
  v.boolean("gZhuXin", gZhuXin);
  VisitRecordTitleKeys(r, v);
  VisitRecordParameterKeys(r, v);
  v.integer("gbSystemEntryNum", gbSystemEntryNum);
  v.boolean("gbChinese", gbChinese);
}

// Each read takes the field's present value (its default) as the default.
struct Reader {
  const platform::IniFile& ini;
  QString section = QString::fromLatin1(kSettingsSection);
  void boolean(const char* k, bool& b) { b = ini.readBool(section, QLatin1String(k), b); }
  void text(const char* k, QString& s) { s = ini.readString(section, QLatin1String(k), s); }
  void integer(const char* k, int& n) { n = ini.readInteger(section, QLatin1String(k), n); }
  void i32(const char* k, int32_t& n) { n = ini.readInteger(section, QLatin1String(k), n); }
  // A byte field keeps the low byte of the number, as a byte assignment does.
  void u8(const char* k, uint8_t& b) {
    b = static_cast<uint8_t>(ini.readInteger(section, QLatin1String(k), b));
  }
  void title(const char* k, TTitleText& t) {
    if (ini.valueExists(section, QLatin1String(k)))
      t.setText(ini.readString(section, QLatin1String(k), QString()));
  }
};

struct Writer {
  platform::IniFile& ini;
  QString section = QString::fromLatin1(kSettingsSection);
  void boolean(const char* k, bool& b) { ini.writeBool(section, QLatin1String(k), b); }
  void text(const char* k, QString& s) { ini.writeString(section, QLatin1String(k), s); }
  void integer(const char* k, int& n) { ini.writeInteger(section, QLatin1String(k), n); }
  void i32(const char* k, int32_t& n) { ini.writeInteger(section, QLatin1String(k), n); }
  void u8(const char* k, uint8_t& b) { ini.writeInteger(section, QLatin1String(k), b); }
  void title(const char* k, TTitleText& t) { ini.writeString(section, QLatin1String(k), t.text()); }
};

}  // namespace

QString SettingsFile() {
  if (AppPath.isEmpty()) InitProgramState();
  return AppPath + QStringLiteral("Zud.ini");
}

void ResetSettings() {
  gbCommMode = true;
  Comm = QStringLiteral("COM1");
  FrmStyle = 0;
  CommRate = 57600;
  giLRAdjust = 15;
  giTopAdjust = 0;
  red = green = blue = 192;
  gZhuXin = false;
  gbSystemEntryNum = 3;
  gbChinese = true;
}

void LoadSettings() { LoadSettings(SettingsFile()); }

void LoadSettings(const QString& path) {
  platform::IniFile ini(path);
  ResetSettings();
  // Every kept field starts from its default; bTimeBase and the test date
  // are not kept in the file and stay as they are.
  TDataTableType fresh = DefaultTestRecord();
  fresh.bTimeBase = gTestRecord.bTimeBase;
  fresh.TestDate = gTestRecord.TestDate;
  gTestRecord = fresh;
  Reader reader{ini};
  VisitSettingsKeys(gTestRecord, reader);
}

bool SaveSettings() { return SaveSettings(SettingsFile()); }

bool SaveSettings(const QString& path) {
  platform::IniFile ini(path);
  Writer writer{ini};
  VisitSettingsKeys(gTestRecord, writer);
  return ini.saveAs(path);
}

}  // namespace brevik
