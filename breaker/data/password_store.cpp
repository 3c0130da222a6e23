/*
 * Keeps one password as a salted PBKDF2 line in a file under the configuration folder and checks
 * typed passwords against it. SetPassword writes what HashPassword builds; CheckPassword reads the
 * line back, tests its form and derives the hash again with the line's own salt and iteration
 * count. No password state is held in memory, so a change in the file counts from the next check.
 */
#include "data/password_store.h"

#include "platform/atomic_file.h"
#include "platform/program_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace brevik {

const char* const kDefaultPassword = "6284";

namespace {

// Must stay a multiple of 4, since the salt is filled as whole 32-bit words.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds the work a stored line can demand, as the count is read from the file.
constexpr int kMaxIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered by OR, so one unequal byte anywhere leaves diff nonzero while the
  // loop still runs to the end.
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

QString readStoredLine() {
  QByteArray bytes;
  // A failed read gives an empty string, which wellFormed rejects because it splits into one part
  // instead of four. Trimming removes the newline SetPassword appends.
  if (!platform::readWholeFile(PasswordFile(), &bytes)) return QString();
  return QString::fromLatin1(bytes).trimmed();
}

bool wellFormed(const QString& line) {
  const QStringList parts = line.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  return ok && iterations >= 1 && iterations <= kMaxIterations &&
         !QByteArray::fromBase64(parts[2].toLatin1()).isEmpty() &&
         QByteArray::fromBase64(parts[3].toLatin1()).size() == kHashBytes;
}

}  // namespace

QString PasswordFile() { return platform::configFolder() + QStringLiteral("/brevik/password"); }

QString HashPassword(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  // Base64 contains neither $ nor %, so the fields split cleanly again and the salt cannot be
  // taken for a place marker by the next arg call.
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()))
      .arg(QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool PasswordMatches(const QString& password, const QString& line) {
  if (!wellFormed(line)) return false;
  const QStringList parts = line.split(QLatin1Char('$'));
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
  // The count comes from the line, so lines written with different iteration counts can still be
  // checked.
  return sameBytes(derive(password, salt, parts[1].toInt()), hash);
}

bool HasStoredPassword() { return wellFormed(readStoredLine()); }

bool CheckPassword(const QString& typed) {
  const QString line = readStoredLine();
  if (!wellFormed(line)) return typed == QLatin1String(kDefaultPassword);
  return PasswordMatches(typed, line);
}

bool SetPassword(const QString& password, QString* error) {
  const QString path = PasswordFile();
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("cannot create %1").arg(dir);
    return false;
  }
  // The folder is narrowed to its owner before the file is written; the owner needs the execute
  // bit to reach files inside it.
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (!platform::writeFileAtomically(path, HashPassword(password).toLatin1() + '\n', error)) return false;
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

}  // namespace brevik
