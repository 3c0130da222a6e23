// Where a program keeps its settings and data: beside its executable, as the
// instrument programs always did; when that folder cannot be written (an
// installed copy), the same layout under $XDG_DATA_HOME/<program>/. The
// environment variable SUITE_PROGRAM_DIR overrides both (tests run in a
// temporary folder).
#pragma once

#include <QString>

namespace platform {

// The folder, created when missing, without a trailing slash.
QString programFolder(const QString& programName);

// programFolder(programName) + "/" + relative.
QString programFile(const QString& programName, const QString& relative);

// The user's configuration folder for the suite ($XDG_CONFIG_HOME/fieldtest,
// or SUITE_CONFIG_DIR): the port table and the stores that replace the
// registry live there.
QString configFolder();

}  // namespace platform
