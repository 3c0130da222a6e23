#include "platform/atomic_file.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <QMutex>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

QString systemError(int code) {
  return QString::fromLocal8Bit(std::strerror(code));
}

bool fail(QString* error, const QString& why) {
  if (error) *error = why.isEmpty() ? QStringLiteral("write failed") : why;
  return false;
}

QByteArray folderOf(const QByteArray& file) {
  const qsizetype slash = file.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : file.left(slash);
}

// Syncs the folder so the rename itself survives a power cut; a folder that
// cannot be synced (some filesystems refuse) does not fail the save.
void syncFolder(const QByteArray& folder) {
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A save's temporary file is the target's name, ".tmp-" and six letters or
// digits. The save holds an exclusive lock on it from its creation until it
// is renamed, so one that is not locked was left by a save that never ended.
constexpr char kTempMark[] = ".tmp-";
constexpr int kTempMarkLength = sizeof(kTempMark) - 1;
constexpr int kTempRandom = 6;

bool isTempName(const char* name) {
  const size_t n = std::strlen(name);
  const size_t tail = kTempMarkLength + kTempRandom;
  if (n <= tail || std::memcmp(name + n - tail, kTempMark, kTempMarkLength) != 0) return false;
  for (size_t i = n - kTempRandom; i < n; ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

QByteArray tempNameFor(const QByteArray& target) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray name = target + kTempMark;
  for (int i = 0; i < kTempRandom; ++i)
    name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(kLetters) - 1))];
  return name;
}

// Removes the temporary files that saves of this user left in the folder and
// that no save is writing.
void removeLeftovers(const QByteArray& folder) {
  DIR* dir = ::opendir(folder.constData());
  if (!dir) return;
  const int dfd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (!isTempName(e->d_name)) continue;
    struct stat named;
    if (::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held;
    if (::fstat(fd, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dfd, e->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

// The file a save to `path` replaces: its symlinks followed to their end (a
// link that leads nowhere yet leads to a new file). False for a file that is
// there and is no regular file.
bool resolveTarget(const QByteArray& path, QByteArray* target, bool* exists, unsigned* mode, QString* error) {
  QByteArray at = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(at.constData(), &st) != 0) {
      if (errno != ENOENT) return fail(error, systemError(errno));
      *target = at;
      *exists = false;
      return true;
    }
    if (S_ISLNK(st.st_mode)) {
      char link[PATH_MAX];
      const ssize_t n = ::readlink(at.constData(), link, sizeof link);
      if (n <= 0 || n == static_cast<ssize_t>(sizeof link))
        return fail(error, systemError(n < 0 ? errno : ENAMETOOLONG));
      QByteArray next(link, n);
      if (!next.startsWith('/') && at.contains('/')) next = folderOf(at) + '/' + next;
      at = next;
      continue;
    }
    if (!S_ISREG(st.st_mode)) return fail(error, notRegularFileText());
    *target = at;
    *exists = true;
    *mode = st.st_mode & 07777;
    return true;
  }
  return fail(error, systemError(ELOOP));
}

}  // namespace

namespace testing {
void setWriteRoomForTesting(qint64 bytes) {
  writeRoom.store(bytes < 0 ? -1 : bytes);
}
}  // namespace testing

QString notRegularFileText() {
  return QString::fromUtf8("不是普通文件");
}

PendingFile::PendingFile(const QString& path, unsigned newFileMode)
    : path_(path), newFileMode_(newFileMode) {}

PendingFile::~PendingFile() {
  if (fd_ < 0) return;
  ::unlink(temp_.constData());
  ::close(fd_);
}

QString PendingFile::temporaryPath() const {
  return QFile::decodeName(temp_);
}

bool PendingFile::open(QString* error) {
  if (fd_ >= 0) return true;
  if (path_.isEmpty()) return fail(error, systemError(ENOENT));
  if (!resolveTarget(QFile::encodeName(path_), &target_, &targetExists_, &targetMode_, error)) return false;
  if (targetExists_ && ::access(target_.constData(), W_OK) != 0) return fail(error, systemError(errno));
  removeLeftovers(folderOf(target_));
  for (int tries = 0; tries < 100; ++tries) {
    const QByteArray name = tempNameFor(target_);
    // Kept private until the target's own mode is given to it at commit; a
    // new file has its own mode at once.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(targetExists_ ? 0600 : newFileMode_ & 07777));
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(error, systemError(errno));
    }
    // Another save's clean-up may have taken the name before the lock held it.
    struct stat held, named;
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      fd_ = fd;
      temp_ = name;
      return true;
    }
    ::close(fd);
  }
  return fail(error, systemError(EEXIST));
}

bool PendingFile::commit(QString* error) {
  if (fd_ < 0) return fail(error, systemError(EBADF));
  // A delayed write error shows only here.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return fail(error, systemError(errno));
  if (targetExists_) ::fchmod(fd_, targetMode_);
  // What stands at the target now must still be a regular file, or nothing.
  struct stat st;
  if (::lstat(target_.constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail(error, notRegularFileText());
  if (::rename(temp_.constData(), target_.constData()) != 0) return fail(error, systemError(errno));
  ::close(fd_);
  fd_ = -1;
  syncFolder(folderOf(target_));
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, unsigned newFileMode) {
  PendingFile file(path, newFileMode);
  if (!file.open(error)) return false;
  const qint64 allowed = takeRoom(bytes.size());
  qint64 done = 0;
  while (done < allowed) {
    const ssize_t n = ::write(file.handle(), bytes.constData() + done, static_cast<size_t>(allowed - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(error, systemError(n < 0 ? errno : ENOSPC));
    done += n;
  }
  if (done != bytes.size()) return fail(error, systemError(ENOSPC));
  return file.commit(error);
}

bool openForReading(QFile& file, QString* error) {
  const QByteArray name = QFile::encodeName(file.fileName());
  struct stat st;
  if (::stat(name.constData(), &st) != 0) return fail(error, systemError(errno));
  if (!S_ISREG(st.st_mode)) return fail(error, notRegularFileText());
  // Not blocking, in case a pipe took the name meanwhile.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(error, systemError(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(error, notRegularFileText());
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return fail(error, file.errorString());
  }
  return true;
}

bool readWholeFile(const QString& path, QByteArray* out, QString* error) {
  QFile f(path);
  if (!openForReading(f, error)) return false;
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
  if (!openForReading(f, error)) return false;
  // Read one byte past the bound so a file that grows while it is read is
  // caught as well.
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

bool readSettingsFile(const QString& path, QByteArray* out, bool* tooLarge, bool* notRead) {
  bool large = false;
  QString why;
  const bool ok = readWholeFile(path, out, kSettingsFileLimit, &large, &why);
  if (tooLarge) *tooLarge = large;
  if (notRead) *notRead = false;
  if (ok) return true;
  // A missing file (a dangling link too) is a file of defaults, said nowhere.
  struct stat st;
  if (!large && ::stat(QFile::encodeName(path).constData(), &st) != 0 &&
      (errno == ENOENT || errno == ENOTDIR))
    return false;
  if (notRead) *notRead = true;
  static QMutex lock;
  static QSet<QString> told;
  {
    QMutexLocker hold(&lock);
    const QString key = QFileInfo(path).absoluteFilePath();
    if (told.contains(key)) return false;
    told.insert(key);
  }
  if (large)
    qWarning("%s is larger than %lld bytes and was not read; defaults apply", qPrintable(path),
             static_cast<long long>(kSettingsFileLimit));
  else
    qWarning("%s cannot be read (%s); defaults apply", qPrintable(path), qPrintable(why));
  // The operator is told in a box; a console program, which installs no real
  // box, has the warning above.
  messageBox(nullptr,
             (large ? QString::fromUtf8("文件过大（超过 1 MiB），未读取，使用默认设置：\n")
                    : QString::fromUtf8("文件无法读取（%1），使用默认设置：\n").arg(why)) +
                 QDir::toNativeSeparators(path),
             QCoreApplication::applicationName(), MsgIcon::Warning);
  return false;
}

}  // namespace platform
