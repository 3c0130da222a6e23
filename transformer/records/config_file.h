// Config.ini beside the program: one line "%d;%d", the serial port number and
// the baud rate, with no line end. Written when the operator opens a serial
// port, read at start-up.
#pragma once

#include <QString>

namespace varnex {

struct PortSettings {
  int port = 1;
  int baud = 19200;
};

// The program folder with a trailing "/" (settings and data live there).
QString appFolder();
// appFolder() + "Config.ini".
QString configPath();

// Reads the file's first 1023 bytes. A missing file or one without ";" keeps
// the defaults; otherwise the numbers before and after the first ";" are read
// as C's atoi reads them (no digits give 0), with no range check.
PortSettings readConfig(const QString& path = configPath());
// Replaces the file (through a temporary file); false when it could not be
// written.
bool writeConfig(int port, int baud, const QString& path = configPath());

}  // namespace varnex
