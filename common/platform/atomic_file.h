// Files are written whole or not at all: to a temporary file in the same
// folder, written unbuffered, synced, then renamed over the old one.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// False when any byte could not be written or synced (a full disk, a
// read-only folder); the old file is then untouched and *error, when given,
// says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Reads a whole file; false when it could not be opened or read.
bool readWholeFile(const QString& path, QByteArray* out, QString* error = nullptr);

// Reads a whole file of at most maxBytes; false when it could not be opened
// or read, or when it is larger (*tooLarge is then set, and nothing is read).
bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, bool* tooLarge,
                   QString* error = nullptr);

// The bound on settings, id, recent-file, translation and password files: a
// larger file is refused rather than read for seconds at start-up.
constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// A settings, id, recent-file, translation or password file, read whole up to
// kSettingsFileLimit. A larger file reads as a missing one (the caller's
// defaults apply) and is reported once per file in this process: a warning
// box where the program has windows, a log line otherwise.
bool readSettingsFile(const QString& path, QByteArray* out, bool* tooLarge = nullptr);

namespace testing {
// Lets at most `bytes` more bytes be written by writeFileAtomically in this
// process, as a disk with that much room left would; a negative value (the
// default) lifts the limit. For tests where a small filesystem cannot be
// mounted.
void setWriteRoomForTesting(qint64 bytes);
}  // namespace testing

}  // namespace platform
