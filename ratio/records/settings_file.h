// SystemFile.ini beside the program: the test settings (SetParam), the
// record data that are not sent to the instrument (RestParam) and the link
// (Communication). Read once when the main window is created, written when
// it is destroyed.
#pragma once

#include <QString>

namespace ratoxa {

constexpr const char* kProgramName = "Ratoxa";

// The settings file's path in the program folder.
QString SystemFilePath();

// Reads the file into the settings globals; missing keys and non-numbers
// give the defaults, texts are cut to their maximum length.
void LoadSettings(const QString& path = SystemFilePath());

// Writes every settings global back, in a fixed order, through a temporary
// file; false when it could not be written (the old file is then kept).
bool SaveSettings(const QString& path = SystemFilePath());

// The port speed table: 1 300 ... 13 256000; any other index 57600.
int BaudRateOf(int index);

// The thirteen speeds in table order, as the link dialog lists them.
int BaudRateCount();

}  // namespace ratoxa
