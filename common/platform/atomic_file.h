// Files are written whole or not at all: to a temporary file in the same
// folder, flushed, then renamed over the old one.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// False when any step failed (a full disk, a read-only folder); the old file
// is then untouched and *error, when given, says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a whole file; false when it could not be opened or read.
bool readWholeFile(const QString& path, QByteArray* out, QString* error = nullptr);

}  // namespace platform
