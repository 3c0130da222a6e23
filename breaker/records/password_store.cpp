#include "records/password_store.h"

#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "records/program_state.h"
#include "records/test_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace brevik {

const char* const kDefaultPassword = "6284";

namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// The stored line: "pbkdf2-sha256$" + iterations + '$' + salt + '$' + hash, a
// few dozen bytes; anything much longer is not one.
constexpr qint64 kMaxStoredBytes = 1024;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                            iterations, kHashBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (int i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Strict base64 of exactly `bytes` bytes.
bool decodes(const QString& text, int bytes, QByteArray* out = nullptr) {
  const auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.size() != bytes || r.decoded.toBase64() != text.toLatin1()) return false;
  if (out) *out = r.decoded;
  return true;
}

// A line in the form HashPassword writes with this iteration count.
bool wellFormed(const QString& line, int iterations) {
  const QStringList parts = line.split(QLatin1Char('$'));
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  return parts[1] == QString::number(iterations) && iterations >= 1 && decodes(parts[2], kSaltBytes) &&
         decodes(parts[3], kHashBytes);
}

// Tells the operator once about each damaged file seen by this process.
void reportDamaged(const QByteArray& bytes) {
  static QMutex lock;
  static QByteArray reported;
  static bool any = false;
  {
    QMutexLocker hold(&lock);
    if (any && reported == bytes) return;
    reported = bytes;
    any = true;
  }
  platform::messageBox(nullptr,
                       LangText("系统密码文件已损坏，恢复为默认密码！",
                                "The password file is damaged; the default password applies!"),
                       ProductTitle(), platform::MsgIcon::Warning);
}

// The stored line in our form, or empty when there is none; a file that is
// there but holds something else is reported as damaged and counts as none.
QString readStoredLine() {
  QByteArray bytes;
  bool tooLarge = false;
  if (!platform::readWholeFile(PasswordFile(), &bytes, kMaxStoredBytes, &tooLarge)) {
    if (tooLarge) reportDamaged(QByteArray("too large"));
    return QString();
  }
  const QString line = QString::fromLatin1(bytes).trimmed();
  if (wellFormed(line, kPasswordIterations)) return line;
  reportDamaged(bytes);
  return QString();
}

}  // namespace

QString PasswordFile() { return platform::configFolder() + QStringLiteral("/brevik/password"); }

QString HashPassword(const QString& password, int iterations) {
  QByteArray salt(kSaltBytes, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(iterations)
      .arg(QString::fromLatin1(salt.toBase64()))
      .arg(QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool PasswordMatches(const QString& password, const QString& line, int iterations) {
  if (!wellFormed(line, iterations)) return false;
  const QStringList parts = line.split(QLatin1Char('$'));
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
  return sameBytes(derive(password, salt, parts[1].toInt()), hash);
}

bool HasStoredPassword() { return !readStoredLine().isEmpty(); }

bool CheckPassword(const QString& typed) {
  const QString line = readStoredLine();
  if (line.isEmpty()) return typed == QLatin1String(kDefaultPassword);
  return PasswordMatches(typed, line);
}

bool ClearPassword(QString* error) {
  QFile f(PasswordFile());
  if (!f.exists() || f.remove()) return true;
  if (error) *error = f.errorString();
  return false;
}

bool SetPassword(const QString& password, QString* error) {
  const QString path = PasswordFile();
  const QString dir = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(dir)) {
    if (error) *error = QStringLiteral("cannot create %1").arg(dir);
    return false;
  }
  QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The file is the owner's alone before the line goes in: a first password
  // file is made owner-only by the atomic write, and an older one, whose mode
  // the write keeps, is narrowed to the owner first.
  if (QFileInfo::exists(path) &&
      !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    if (error) *error = QStringLiteral("cannot make %1 private").arg(path);
    return false;
  }
  return platform::writeFileAtomically(path, HashPassword(password).toLatin1() + '\n', error, 0600);
}

}  // namespace brevik
