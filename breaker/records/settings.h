// The operator's settings, kept in Zud.ini beside the program (section
// Common), and the record fields the same file keeps.
#pragma once

#include <QString>

#include <cstdint>

namespace brevik {

extern bool gbCommMode;      // link mode: USB when true, RS-232 when false
extern QString Comm;         // serial port name ("COM1", or a device path)
extern int FrmStyle;         // window style
extern int CommRate;         // serial speed
extern int giLRAdjust;       // left-right layout adjustment
extern int giTopAdjust;      // top layout adjustment
extern uint8_t red, green, blue;  // chart background colour
extern bool gZhuXin;         // contact curves drawn as bars
extern int gbSystemEntryNum; // number-of-breaks choice of the guarded dialog
extern bool gbChinese;       // Chinese texts

extern const char* const kSettingsSection;  // "Common"

// AppPath + "Zud.ini".
QString SettingsFile();

// Puts the settings above (not the record) back to their defaults.
void ResetSettings();

// Reads every key into the settings and into gTestRecord; a missing file or
// key, or a value that is not a number, gives the default. Title texts are
// cut to 13 bytes of GBK at a character boundary. bTimeBase and the test date
// are not touched.
void LoadSettings();
void LoadSettings(const QString& path);

// Writes the same keys back in the same order (other keys of the file stay);
// false when the file could not be written (it is then left as it was).
bool SaveSettings();
bool SaveSettings(const QString& path);

}  // namespace brevik
