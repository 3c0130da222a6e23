// Where a program keeps its settings and data: beside its executable, as the
// instrument programs always did; when that folder cannot be written (an
// installed copy), the same layout under $XDG_DATA_HOME/<program>/, where the
// read-only files installed beside the executable (Lang/, Model/, id tables)
// appear as links, so the program finds them by the same relative paths. The
// environment variable SUITE_PROGRAM_DIR_<PROGRAM> (see programEnvironment),
// else SUITE_PROGRAM_DIR, overrides both (tests run in a
// temporary folder).
#pragma once

#include <QString>

namespace platform {

// The folder, created when missing, without a trailing slash.
QString programFolder(const QString& programName);

// The folder under $XDG_DATA_HOME (or ~/.local/share) that stands in for
// exeDir when exeDir cannot be written: created when missing, with a link to
// each file and folder of exeDir that it lacks, except programs and shared
// libraries. A file of the user's own of the same name is kept; a link whose
// target has gone is made again.
QString fallbackProgramFolder(const QString& programName, const QString& exeDir);

// programFolder(programName) + "/" + relative.
QString programFile(const QString& programName, const QString& relative);

// The user's configuration folder for the suite ($XDG_CONFIG_HOME/fieldtest,
// or SUITE_CONFIG_DIR): the port table and the stores that replace the
// registry live there.
QString configFolder();

// The value of the environment variable `name` for this program: the variable
// `name`_<PROGRAM> wins when it is set, where <PROGRAM> is the executable's
// file name in capitals ("SUITE_PORTS_VARNEX" for Varnex), so that programs
// started with one environment (by the launcher) can each be pointed at their
// own simulated instrument.
QString programEnvironment(const char* name);
// The suffix used for this program: "VARNEX" for the executable Varnex
// (letters and digits kept, upper-cased; any other character becomes '_').
QString programEnvironmentSuffix();

}  // namespace platform
