// Setup.ini beside the program: the port name is on its second line (GBK);
// the first line is not read.
#pragma once

#include <QByteArray>
#include <QString>

namespace plorn {

// The port name the file names: the first nine characters of the second
// line, or the whole line (trimmed) when it is a device path. False, with
// *name unchanged, when the file has no second line; false too when the
// name is blank (*name then holds it).
bool SetupPortName(const QByteArray& bytes, QString* name);

}  // namespace plorn
