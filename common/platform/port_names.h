// Serial port names as the programs' settings hold them ("COM3", "\\.\COM12",
// "\\?\COM1", or a device path) mapped to the device to open. "COMn" maps to
// /dev/ttyS<n-1> unless the table says otherwise: entries "COMn=/dev/..." in
// the section [Ports] of ports.ini in the configuration folder, and, taking
// precedence, the environment variable SUITE_PORTS ("COM3=/dev/pts/4;COM4=...").
#pragma once

#include <QString>

namespace platform {

// The device path, or an empty text when the name names no port.
QString devicePathForPort(const QString& name);

// "COM%d".
QString portNameForNumber(int number);

// The port number of a "COMn" name (any of the prefixes above), or 0.
int portNumberOf(const QString& name);

}  // namespace platform
