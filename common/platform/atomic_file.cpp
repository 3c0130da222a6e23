#include "platform/atomic_file.h"

#include "platform/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <QMutex>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<qint64> writeRoom{-1};

// Takes up to `wanted` bytes of the test room; all of them when no room is set.
qint64 takeRoom(qint64 wanted) {
  qint64 room = writeRoom.load();
  while (room >= 0) {
    const qint64 granted = qMin(room, wanted);
    if (writeRoom.compare_exchange_weak(room, room - granted)) return granted;
  }
  return wanted;
}

// Syncs the folder so the rename itself survives a power cut; a folder that
// cannot be synced (some filesystems refuse) does not fail the save.
void syncFolder(const QString& path) {
  const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

namespace testing {
void setWriteRoomForTesting(qint64 bytes) {
  writeRoom.store(bytes < 0 ? -1 : bytes);
}
}  // namespace testing

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  auto fail = [error](QSaveFile& f, const QString& why) {
    if (error) *error = why.isEmpty() ? QStringLiteral("write failed") : why;
    f.cancelWriting();
    return false;
  };
  QSaveFile f(path);
  // Unbuffered: QSaveFile's commit() does not notice a failed flush of its
  // buffer, so a full disk would leave an empty file reported as saved.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = f.errorString();
    return false;
  }
  const qint64 allowed = takeRoom(bytes.size());
  qint64 done = 0;
  while (done < allowed) {
    const qint64 n = f.write(bytes.constData() + done, allowed - done);
    if (n <= 0) return fail(f, f.errorString());
    done += n;
  }
  if (done != bytes.size()) return fail(f, QString::fromLocal8Bit(std::strerror(ENOSPC)));
  if (!f.flush()) return fail(f, f.errorString());
  // commit() ignores a failed sync; a delayed write error shows only here.
  if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS)
    return fail(f, QString::fromLocal8Bit(std::strerror(errno)));
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  syncFolder(path);
  return true;
}

bool readWholeFile(const QString& path, QByteArray* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  QByteArray b = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return false;
  }
  *out = b;
  return true;
}

bool readWholeFile(const QString& path, QByteArray* out, qint64 maxBytes, bool* tooLarge, QString* error) {
  if (tooLarge) *tooLarge = false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // Read one byte past the bound so a file that grows while it is read, or a
  // device that reports no size, is caught as well.
  QByteArray b = f.read(maxBytes + 1);
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return false;
  }
  if (b.size() > maxBytes) {
    if (tooLarge) *tooLarge = true;
    if (error) *error = QStringLiteral("file larger than %1 bytes").arg(maxBytes);
    return false;
  }
  *out = b;
  return true;
}

bool readSettingsFile(const QString& path, QByteArray* out, bool* tooLarge) {
  bool large = false;
  const bool ok = readWholeFile(path, out, kSettingsFileLimit, &large);
  if (tooLarge) *tooLarge = large;
  if (!large) return ok;
  static QMutex lock;
  static QSet<QString> told;
  {
    QMutexLocker hold(&lock);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (told.contains(key)) return false;
    told.insert(key);
  }
  qWarning("%s is larger than %lld bytes and was not read; defaults apply", qPrintable(path),
           static_cast<long long>(kSettingsFileLimit));
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    messageBox(nullptr,
               QString::fromUtf8("文件过大（超过 1 MiB），未读取，使用默认设置：\n") +
                   QDir::toNativeSeparators(path),
               QCoreApplication::applicationName(), MsgIcon::Warning);
  return false;
}

}  // namespace platform
