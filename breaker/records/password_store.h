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

// The iteration count of every stored hash.
constexpr int kPasswordIterations = 100000;

// True when a password has been set (a readable hash file in the form
// HashPassword writes). A file that holds anything else (cut short, another
// iteration count, salt or hash size) is reported to the operator once as
// damaged and then counts as no file: the default password holds.
bool HasStoredPassword();

// True when the typed text is the system password.
bool CheckPassword(const QString& typed);

// Stores a new password; false (and *error, when given, says why) when it
// could not be written, the old password then stays in force.
bool SetPassword(const QString& password, QString* error = nullptr);

// Removes the stored password, so that the default holds again; false (and
// *error says why) when it could not be removed.
bool ClearPassword(QString* error = nullptr);

// The line the file holds for a password: "pbkdf2-sha256$<iterations>$<salt
// base64>$<hash base64>"; and whether a password matches such a line.
QString HashPassword(const QString& password, int iterations = kPasswordIterations);
bool PasswordMatches(const QString& password, const QString& storedLine,
                     int iterations = kPasswordIterations);

}  // namespace brevik
