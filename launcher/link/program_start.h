// Starting a program from the launcher: by path and argument list, detached
// (the launcher neither waits for it nor watches it), in the program's own
// folder, never through a shell. Tests put a recorder in its place.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace lantora {

// Starts program with args in workingFolder; true when the process started.
using ProgramStarter =
    std::function<bool(const QString& program, const QStringList& args, const QString& workingFolder)>;

bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder);

// Starts the program at path with no arguments in its folder. A missing
// file, or one that cannot be started, is reported by one line on stderr
// naming the path; the operator sees nothing. False when nothing started.
bool RunProgram(const ProgramStarter& start, const QString& path);

}  // namespace lantora
