/*
 * Runs the password store through its states: nothing stored, a password set, a damaged file and a
 * save that cannot succeed. Each test creates its TempProgramFolder before touching the store and
 * starts with no stored password. HasStoredPassword and CheckPassword are asked separately,
 * because the default password must pass while nothing valid is stored.
 */
#include "data/helpers.h"
#include "data/password_store.h"
#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace brevik {
namespace {

TEST(PasswordStore, DefaultUntilSetThenOnlyTheNewOne) {
  TempProgramFolder folder;
  EXPECT_FALSE(HasStoredPassword());
  EXPECT_TRUE(CheckPassword("6284"));
  EXPECT_FALSE(CheckPassword("6285"));
  EXPECT_FALSE(CheckPassword(""));

  // The sink collects whatever is logged while the password is being set, and the trace must stay
  // empty. It is taken off again before trace goes out of scope, since the lambda holds it by
  // reference.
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
  // The GBK form has other bytes than the UTF-8 one for the Chinese characters, so the search
  // above would not find it.
  EXPECT_FALSE(stored.contains(platform::toGbk(QString::fromUtf8("新密码42"))));
  EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
  EXPECT_EQ(QFileInfo(PasswordFile()).permissions() &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                 QFileDevice::WriteOther),
            QFileDevice::Permissions());
}

TEST(PasswordStore, SaltedAndDamagedFilesFallBackToTheDefault) {
  TempProgramFolder folder;
  const QString a = HashPassword("6284", 1000), b = HashPassword("6284", 1000);
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_TRUE(PasswordMatches("6284", a));
  EXPECT_TRUE(PasswordMatches("6284", b));
  EXPECT_FALSE(PasswordMatches("6284x", a));
  // None of these may match: an empty string, the bare password, a zero count, another scheme
  // name, and a count of 99999999999, which does not fit in 32 bits.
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
  // The file has to go first, as rmdir removes only an empty folder; then the folder's path is
  // free for a plain file.
  QFile::remove(PasswordFile());
  QDir().rmdir(dir);
  ASSERT_TRUE(platform::writeFileAtomically(dir, "not a folder"));
  QString error;
  EXPECT_FALSE(SetPassword("2222", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(CheckPassword("2222"));
}

}  // namespace
}  // namespace brevik
