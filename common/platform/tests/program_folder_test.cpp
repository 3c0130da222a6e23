#include "platform/program_folder.h"
#include "testing/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolder, EnvironmentOverridesAndFilesGoInside) {
  TempProgramFolder tmp;
  EXPECT_EQ(platform::programFolder("Brevik"), QDir::cleanPath(tmp.path()));
  EXPECT_EQ(platform::programFile("Brevik", "Zud.ini"), QDir::cleanPath(tmp.path()) + "/Zud.ini");
  EXPECT_TRUE(QDir(platform::configFolder()).exists());
}

TEST(ProgramFolder, UnwritableExecutableFolderFallsBackToXdgData) {
  // The test executable's folder is writable; an unset override gives it.
  QByteArray saved = qgetenv("SUITE_PROGRAM_DIR");
  qunsetenv("SUITE_PROGRAM_DIR");
  QString dir = platform::programFolder("Brevik");
  EXPECT_FALSE(dir.isEmpty());
  EXPECT_TRUE(QDir(dir).exists());
  if (!saved.isEmpty()) qputenv("SUITE_PROGRAM_DIR", saved);
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Sets an environment variable for one test.
class EnvVar {
 public:
  EnvVar(const char* name, const QString& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value.toLocal8Bit());
  }
  ~EnvVar() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace

// An installed copy: the programs' folder holds programs, libraries and
// read-only files and cannot be written; the program's writable folder under
// $XDG_DATA_HOME must still find the read-only files by the same paths.
TEST(ProgramFolder, TheFallbackFolderFindsTheReadOnlyFilesInstalledBesideTheProgram) {
  QTemporaryDir tmp;
  const QString installed = tmp.filePath("prefix/lib/fieldtest");
  writeFile(installed + "/Brevik", "program", true);
  writeFile(installed + "/libBrantz.so", "library");
  writeFile(installed + "/Brantz.ids", "1a2b:3c4d\n");
  writeFile(installed + "/Lang/Chinese.lang", "[Translations]\n");
  writeFile(installed + "/Model/Model.pat", "template");
  writeFile(installed + "/Gone.txt", "soon removed");
  EnvVar xdg("XDG_DATA_HOME", tmp.filePath("data"));

  // The user already keeps a file of the same name as an installed one.
  writeFile(tmp.filePath("data/Brevik/Brantz.ids"), "own ids\n");
  const QString dir = platform::fallbackProgramFolder("Brevik", installed);
  EXPECT_EQ(dir, QDir::cleanPath(tmp.filePath("data/Brevik")));
  EXPECT_EQ(readFile(dir + "/Lang/Chinese.lang"), "[Translations]\n");
  EXPECT_EQ(readFile(dir + "/Model/Model.pat"), "template");
  EXPECT_EQ(readFile(dir + "/Brantz.ids"), "own ids\n");
  EXPECT_FALSE(QFileInfo::exists(dir + "/Brevik"));  // programs and libraries stay where they are
  EXPECT_FALSE(QFileInfo::exists(dir + "/libBrantz.so"));
  // The folder itself is the program's own: new files go there, not beside the program.
  writeFile(dir + "/Zud.ini", "[Zud]\n");
  EXPECT_FALSE(QFileInfo::exists(installed + "/Zud.ini"));

  // A later start: an installed file that has gone leaves no dangling entry
  // to trip over once it comes back, and a new installed file is found.
  QFile::remove(installed + "/Gone.txt");
  writeFile(installed + "/English.lang", "new");
  EXPECT_EQ(platform::fallbackProgramFolder("Brevik", installed), dir);
  EXPECT_EQ(readFile(dir + "/English.lang"), "new");
  writeFile(installed + "/Gone.txt", "back");
  EXPECT_EQ(platform::fallbackProgramFolder("Brevik", installed), dir);
  EXPECT_EQ(readFile(dir + "/Gone.txt"), "back");
  EXPECT_EQ(readFile(dir + "/Zud.ini"), "[Zud]\n");
}

TEST(ProgramFolder, ARelativeXdgDataHomeIsIgnored) {
  QTemporaryDir home;
  EnvVar homeVar("HOME", home.path());
  EnvVar xdg("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(platform::fallbackProgramFolder("Brevik", QString()),
            QDir::cleanPath(home.path() + "/.local/share/Brevik"));
  EXPECT_FALSE(QFileInfo::exists("relative"));
}

// The run command's simulation gives each program a folder of its own, where
// the files shipped beside the program are found by the same paths.
TEST(ProgramFolder, TheProgramsOwnFolderWinsAndFindsTheShippedFiles) {
  QTemporaryDir own;
  TempProgramFolder shared;
  const QByteArray name = "SUITE_PROGRAM_DIR_" + platform::programEnvironmentSuffix().toLatin1();
  EnvVar var(name.constData(), own.filePath("sim/Plorn"));
  const QString dir = platform::programFolder("Plorn");
  EXPECT_EQ(dir, QDir::cleanPath(own.filePath("sim/Plorn")));
  EXPECT_TRUE(QDir(dir).exists());
  // Folders and id tables beside the program are linked; settings and
  // records left there are not (a save through a link would change them).
  const QString exeDir = QCoreApplication::applicationDirPath();
  QDir().mkpath(exeDir + "/ShippedForTest");
  writeFile(exeDir + "/ShippedForTest.ids", "1a2b:3c4d\n");
  writeFile(exeDir + "/LeftForTest.ini", "[x]\n");
  EnvVar again(name.constData(), own.filePath("sim/Other"));
  const QString other = platform::programFolder("Plorn");
  EXPECT_TRUE(QFileInfo(other + "/ShippedForTest").isSymLink());
  EXPECT_EQ(readFile(other + "/ShippedForTest.ids"), "1a2b:3c4d\n");
  EXPECT_FALSE(QFileInfo::exists(other + "/LeftForTest.ini"));
  QDir(exeDir + "/ShippedForTest").removeRecursively();
  QFile::remove(exeDir + "/ShippedForTest.ids");
  QFile::remove(exeDir + "/LeftForTest.ini");
  EXPECT_FALSE(QFileInfo::exists(dir + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
}
