// The DC-resistance tester's Config.ini: one line "port;baud" as the C
// library reads numbers (leading blanks and digits, 0 when there are none).
#pragma once

#include <QByteArray>

namespace quorvex {

// Reads the two numbers of the line into *port and *baud; a text without
// ';' leaves both as they are. A number too large for an int saturates.
void ParseConfigText(const QByteArray& text, int* port, int* baud);

}  // namespace quorvex
