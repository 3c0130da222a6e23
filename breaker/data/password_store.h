// The system password of the unlock dialog. It is kept as a salted
// PBKDF2-SHA256 hash in a file only the user can read, in the user's
// configuration folder (platform::configFolder()/brevik/password); while no
// password is stored, the default password 6284 holds. The password itself
// is never stored, traced or logged.
#pragma once

#include <QString>

namespace brevik {

extern const char* const kDefaultPassword;  // "6284"

// Where the hash is kept.
QString PasswordFile();

// True when a password has been set (a readable, well-formed hash file).
bool HasStoredPassword();

// True when the typed text is the system password.
bool CheckPassword(const QString& typed);

// Stores a new password; false (and *error, when given, says why) when it
// could not be written, the old password then stays in force.
bool SetPassword(const QString& password, QString* error = nullptr);

// The line the file holds for a password: "pbkdf2-sha256$<iterations>$<salt
// base64>$<hash base64>"; and whether a password matches such a line.
QString HashPassword(const QString& password, int iterations = 100000);
bool PasswordMatches(const QString& password, const QString& storedLine);

}  // namespace brevik
