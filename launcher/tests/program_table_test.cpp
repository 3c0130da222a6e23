#include "records/program_table.h"
#include "link/program_start.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using lantora::ProgramTable;

namespace {

// The parent folders come first because opening a file for writing does not create them. The
// owner's execute bit sets this file apart from the plain ones that the tests expect to be
// skipped.
void MakeExecutable(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The lambda holds its own copy of the map and so stays usable after this call. A name outside the
// map gives a null QString, which stands for an unset variable.
ProgramTable::Environment Env(std::map<QString, QString> vars) {
  return [vars](const QString& name) {
    auto it = vars.find(name);
    return it == vars.end() ? QString() : it->second;
  };
}

}  // namespace

TEST(ProgramTable, EachProgramDefaultsToItsNameBesideTheLauncher) {
  QTemporaryDir dir;
  ProgramTable t(dir.path(), Env({}), QString());
  for (const QString& name : lantora::ProgramNames()) EXPECT_EQ(t.programPath(name), dir.path() + "/" + name);
  EXPECT_TRUE(t.programPath("Lantora").isEmpty());  // not a button
  EXPECT_TRUE(t.programPath("../etc/passwd").isEmpty());
}

TEST(ProgramTable, TheEnvironmentWinsOverTheIniFileWhichWinsOverTheDefault) {
  QTemporaryDir dir;
  QFile ini(dir.filePath("Lantora.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Brevik is also set in the environment and Varnex is in neither place, so each level of
  // precedence has a program that shows it.
  ini.write(
      "[Programs]\r\nsorvani = /opt/sorvani/Sorvani\r\nPellix=tools/Pellix\r\nBrevik=/ini/Brevik\r\n"
      "Calculator=/usr/local/bin/mycalc\r\n");
  ini.close();
  ProgramTable t(dir.path(), Env({{"LANTORA_BREVIK", "/env/Brevik"}}), QString());
  EXPECT_EQ(t.programPath("Brevik"), "/env/Brevik");
  EXPECT_EQ(t.programPath("Sorvani"), "/opt/sorvani/Sorvani");       // key case does not matter
  EXPECT_EQ(t.programPath("Pellix"), dir.path() + "/tools/Pellix");  // relative to the launcher
  EXPECT_EQ(t.programPath("Varnex"), dir.path() + "/Varnex");
  EXPECT_EQ(t.calculatorPath(), "/usr/local/bin/mycalc");
}

TEST(ProgramTable, TheCalculatorIsTheFirstKnownOneInAnAbsolutePathFolder) {
  QTemporaryDir dir;
  MakeExecutable(dir.filePath("a/xcalc"));
  MakeExecutable(dir.filePath("b/kcalc"));
  MakeExecutable(dir.filePath("c/gnome-calculator"));
  QFile plain(dir.filePath("b/gnome-calculator"));  // not executable
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString cwdRelative = QDir::current().relativeFilePath(dir.filePath("c"));
  ASSERT_TRUE(QDir::isRelativePath(cwdRelative));
  // The entries are relative c, an empty one, a and b. Folder a comes before b but holds only
  // xcalc; kcalc in b still wins, so the order of names outranks the order of folders.
  const QString path = cwdRelative + "::" + dir.filePath("a") + ":" + dir.filePath("b");
  // gnome-calculator is first by name, but only a relative entry has it.
  EXPECT_EQ(lantora::FindOnPath(lantora::CalculatorNames(), path), dir.filePath("b/kcalc"));
  EXPECT_EQ(ProgramTable(dir.path(), Env({}), path).calculatorPath(), dir.filePath("b/kcalc"));
  // Only a relative and an empty entry remain, so nothing is found although folder c holds a
  // calculator.
  EXPECT_TRUE(lantora::FindOnPath(lantora::CalculatorNames(), cwdRelative + ":").isEmpty());
  EXPECT_TRUE(ProgramTable(dir.path(), Env({}), QString()).calculatorPath().isEmpty());
}

TEST(RunProgram, StartsAnExecutableInItsFolderWithNoArgumentsAndSkipsWhatIsMissing) {
  QTemporaryDir dir;
  MakeExecutable(dir.filePath("bin/Brevik"));
  QFile plain(dir.filePath("bin/NotAProgram"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  QDir().mkpath(dir.filePath("bin/AFolder"));
  struct Call {
    QString program;
    QStringList args;
    QString folder;
  };
  std::vector<Call> calls;
  lantora::ProgramStarter start = [&](const QString& p, const QStringList& a, const QString& f) {
    calls.push_back({p, a, f});
    return true;
  };
  EXPECT_TRUE(lantora::RunProgram(start, dir.filePath("bin/Brevik")));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].program, dir.filePath("bin/Brevik"));
  EXPECT_TRUE(calls[0].args.isEmpty());
  EXPECT_EQ(calls[0].folder, dir.filePath("bin"));
  for (const QString& missing :
       {dir.filePath("bin/Sorvani"), dir.filePath("bin/NotAProgram"), dir.filePath("bin/AFolder"), QString()})
    EXPECT_FALSE(lantora::RunProgram(start, missing)) << qPrintable(missing);
  // Still one call: the missing, plain, folder and empty paths were refused before the starter was
  // reached.
  EXPECT_EQ(calls.size(), 1u);
  // A start that fails is reported as such.
  EXPECT_FALSE(lantora::RunProgram([](const QString&, const QStringList&, const QString&) { return false; },
                                   dir.filePath("bin/Brevik")));
}
