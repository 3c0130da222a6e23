// A program folder on a small filesystem of its own that a test can fill, to
// see what a save does when the disk is full. The test mounts a tmpfs under
// its own temporary folder (CI runs as root); where mounting is refused, the
// folder is an ordinary one and the write seam of platform::writeFileAtomically
// stands in for the full disk. The mount is taken down in the destructor.
#pragma once

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class FullDisk {
 public:
  // A filesystem of `size` bytes; SUITE_PROGRAM_DIR and SUITE_CONFIG_DIR
  // point into it while the object lives. SUITE_TEST_NO_MOUNT=1 forces the
  // seam.
  explicit FullDisk(qint64 size = 512 * 1024)
      : old_(qgetenv("SUITE_PROGRAM_DIR")),
        hadOld_(qEnvironmentVariableIsSet("SUITE_PROGRAM_DIR")),
        oldConfig_(qgetenv("SUITE_CONFIG_DIR")),
        hadOldConfig_(qEnvironmentVariableIsSet("SUITE_CONFIG_DIR")) {
    mountPoint_ = tmp_.path() + "/disk";
    QDir().mkpath(mountPoint_);
    if (qgetenv("SUITE_TEST_NO_MOUNT") != "1") {
      const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
      mounted_ = ::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                         options.constData()) == 0;
    }
    QDir().mkpath(mountPoint_ + "/config");
    qputenv("SUITE_PROGRAM_DIR", QFile::encodeName(mountPoint_));
    qputenv("SUITE_CONFIG_DIR", QFile::encodeName(mountPoint_ + "/config"));
  }
  ~FullDisk() {
    platform::testing::setWriteRoomForTesting(-1);
    if (fillerFd_ >= 0) ::close(fillerFd_);
    if (mounted_) ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    if (hadOld_)
      qputenv("SUITE_PROGRAM_DIR", old_);
    else
      qunsetenv("SUITE_PROGRAM_DIR");
    if (hadOldConfig_)
      qputenv("SUITE_CONFIG_DIR", oldConfig_);
    else
      qunsetenv("SUITE_CONFIG_DIR");
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // True on a real filesystem of its own, false under the seam.
  bool mounted() const { return mounted_; }
  QString path() const { return mountPoint_; }
  QString file(const QString& name) const { return mountPoint_ + "/" + name; }

  // Takes all room but about `leave` bytes (a tmpfs gives room in pages).
  void fill(qint64 leave = 0) {
    if (!mounted_) {
      platform::testing::setWriteRoomForTesting(leave);
      return;
    }
    const QByteArray name = QFile::encodeName(mountPoint_ + "/.filler");
    fillerFd_ = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fillerFd_ < 0) return;
    std::vector<char> block(4096, 'F');
    off_t size = 0;
    for (;;) {
      const ssize_t n = ::write(fillerFd_, block.data(), block.size());
      if (n <= 0) break;
      size += n;
    }
    if (leave > 0) ::ftruncate(fillerFd_, size > leave ? size - leave : 0);
  }

  // Gives the room back.
  void release() {
    platform::testing::setWriteRoomForTesting(-1);
    if (fillerFd_ >= 0) {
      ::ftruncate(fillerFd_, 0);
      ::close(fillerFd_);
      fillerFd_ = -1;
      ::unlink(QFile::encodeName(mountPoint_ + "/.filler").constData());
    }
  }

 private:
  QTemporaryDir tmp_;
  QString mountPoint_;
  bool mounted_ = false;
  int fillerFd_ = -1;
  QByteArray old_;
  bool hadOld_;
  QByteArray oldConfig_;
  bool hadOldConfig_;
};
