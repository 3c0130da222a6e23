#include "records/password_store.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "records/helpers.h"
#include "testing/full_disk.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace brevik {
namespace {

TEST(PasswordStore, DefaultUntilSetThenOnlyTheNewOne) {
  TempProgramFolder folder;
  EXPECT_FALSE(HasStoredPassword());
  EXPECT_TRUE(CheckPassword("6284"));
  EXPECT_FALSE(CheckPassword("6285"));
  EXPECT_FALSE(CheckPassword(""));

  QStringList trace;
  SetLogSink([&](const QString& s) { trace << s; });
  ASSERT_TRUE(SetPassword(QString::fromUtf8("新密码42")));
  SetLogSink(nullptr);
  EXPECT_TRUE(HasStoredPassword());
  EXPECT_TRUE(CheckPassword(QString::fromUtf8("新密码42")));
  EXPECT_FALSE(CheckPassword("6284"));
  EXPECT_FALSE(CheckPassword(QString::fromUtf8("新密码4")));
  EXPECT_TRUE(trace.isEmpty());

  // Neither the password nor anything reversible of it is in the file.
  QByteArray stored;
  ASSERT_TRUE(platform::readWholeFile(PasswordFile(), &stored));
  EXPECT_FALSE(stored.contains(QString::fromUtf8("新密码42").toUtf8()));
  EXPECT_FALSE(stored.contains(platform::toGbk(QString::fromUtf8("新密码42"))));
  EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
  EXPECT_EQ(QFileInfo(PasswordFile()).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                 QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

// The password file is the owner's alone from the moment it has its name:
// its mode is never changed after it appears in its folder (inotify sees no
// attribute change of it), and it ends readable and writable by the owner
// only; so does a file that an older run left readable by others.
TEST(PasswordStore, TheFileIsTheOwnersAloneFromTheStart) {
  TempProgramFolder folder;
  const QString dir = QFileInfo(PasswordFile()).absolutePath();
  const QString name = QFileInfo(PasswordFile()).fileName();
  ASSERT_TRUE(QDir().mkpath(dir));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir).constData(), IN_ATTRIB | IN_CREATE | IN_MOVED_TO),
            0);
  ASSERT_TRUE(SetPassword("1111"));
  QStringList named, changed;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      const QString file = e->len ? QFile::decodeName(e->name) : QString();
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) named << file;
      if ((e->mask & IN_ATTRIB) && file == name) changed << file;
      p += sizeof(inotify_event) + e->len;
    }
  }
  ::close(watch);
  EXPECT_TRUE(named.contains(name)) << named.join(' ').toStdString();
  EXPECT_TRUE(changed.isEmpty());
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFileInfo(PasswordFile()).permissions() & others, QFileDevice::Permissions());
  EXPECT_TRUE(CheckPassword("1111"));

  ASSERT_TRUE(QFile::setPermissions(PasswordFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ASSERT_TRUE(SetPassword("2222"));
  EXPECT_EQ(QFileInfo(PasswordFile()).permissions() & others, QFileDevice::Permissions());
  EXPECT_TRUE(CheckPassword("2222"));
}

// A first password that cannot be written leaves no file behind: no empty
// file that a later start would call damaged.
TEST(PasswordStore, AFirstPasswordOnAFullDiskLeavesNoFile) {
  FullDisk disk;
  platform::MessageBoxRecorder boxes;
  disk.fill();
  QString error;
  EXPECT_FALSE(SetPassword("1111", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(PasswordFile()));
  EXPECT_TRUE(CheckPassword("6284"));
  EXPECT_EQ(boxes.count(), 0);
  disk.release();
  EXPECT_TRUE(SetPassword("1111"));
  EXPECT_TRUE(CheckPassword("1111"));
}

TEST(PasswordStore, SaltedAndDamagedFilesFallBackToTheDefault) {
  TempProgramFolder folder;
  const QString a = HashPassword("6284", 1000), b = HashPassword("6284", 1000);
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_TRUE(PasswordMatches("6284", a, 1000));
  EXPECT_TRUE(PasswordMatches("6284", b, 1000));
  EXPECT_FALSE(PasswordMatches("6284x", a, 1000));
  EXPECT_FALSE(PasswordMatches("6284", a));  // not the stored iteration count
  for (const char* bad : {"", "6284", "pbkdf2-sha256$0$AAAA$AAAA", "md5$1$a$b",
                          "pbkdf2-sha256$99999999999$AAAA$AAAA"})
    EXPECT_FALSE(PasswordMatches("6284", bad)) << bad;
  QDir().mkpath(QFileInfo(PasswordFile()).absolutePath());
  ASSERT_TRUE(platform::writeFileAtomically(PasswordFile(), "garbage"));
  EXPECT_FALSE(HasStoredPassword());
  EXPECT_TRUE(CheckPassword("6284"));
}

TEST(PasswordStore, AFailedSaveIsReported) {
  TempProgramFolder folder;
  ASSERT_TRUE(SetPassword("1111"));
  // Make the store's folder unwritable by putting a file where it should be.
  const QString dir = QFileInfo(PasswordFile()).absolutePath();
  QFile::remove(PasswordFile());
  QDir().rmdir(dir);
  ASSERT_TRUE(platform::writeFileAtomically(dir, "not a folder"));
  QString error;
  EXPECT_FALSE(SetPassword("2222", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(CheckPassword("2222"));
}

// A stored line that is not in the form we write is reported once as damaged
// and the default password holds, as with no file; a good file afterwards is
// believed again.
TEST(PasswordStore, DamagedLineIsReportedOnceAndTheDefaultHolds) {
  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
  ASSERT_TRUE(SetPassword("1111"));
  QByteArray good;
  ASSERT_TRUE(platform::readWholeFile(PasswordFile(), &good));
  const QList<QByteArray> parts = good.trimmed().split('$');
  ASSERT_EQ(parts.size(), 4);
  const QByteArray salt = parts[2], hash = parts[3];
  struct Case {
    const char* what;
    QByteArray line;
  };
  const Case cases[] = {
      {"cut short", good.left(good.size() / 2)},
      {"one iteration", "pbkdf2-sha256$1$" + salt + "$" + hash},
      {"ten million iterations", "pbkdf2-sha256$10000000$" + salt + "$" + hash},
      {"short salt", "pbkdf2-sha256$100000$" + QByteArray(8, 'A').toBase64() + "$" + hash},
      {"long hash", "pbkdf2-sha256$100000$" + salt + "$" + QByteArray(48, 'h').toBase64()},
      {"not base64", "pbkdf2-sha256$100000$" + salt + "$" + hash.left(hash.size() - 4) + "!!!!"},
      {"over a kilobyte", good + QByteArray(2000, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.clear();
    ASSERT_TRUE(platform::writeFileAtomically(PasswordFile(), c.line));
    EXPECT_FALSE(HasStoredPassword());
    EXPECT_TRUE(CheckPassword("6284"));
    EXPECT_FALSE(CheckPassword("1111"));
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("系统密码文件已损坏，恢复为默认密码！"));
  }
  boxes.clear();
  ASSERT_TRUE(platform::writeFileAtomically(PasswordFile(), good));
  EXPECT_TRUE(CheckPassword("1111"));
  EXPECT_FALSE(CheckPassword("6284"));
  QFile::remove(PasswordFile());
  EXPECT_TRUE(CheckPassword("6284"));
  EXPECT_EQ(boxes.count(), 0);  // a deleted file is no damage
}

// A full disk while a new password is set: the save fails and the old
// password stays in force.
TEST(PasswordStore, FullDiskKeepsTheOldPassword) {
  FullDisk disk;
  ASSERT_TRUE(SetPassword("1111"));
  disk.fill();
  QString error;
  EXPECT_FALSE(SetPassword("2222", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(CheckPassword("1111"));
  EXPECT_FALSE(CheckPassword("2222"));
  EXPECT_FALSE(CheckPassword("6284"));
  disk.release();
  EXPECT_TRUE(SetPassword("2222"));
  EXPECT_TRUE(CheckPassword("2222"));
}

}  // namespace
}  // namespace brevik
