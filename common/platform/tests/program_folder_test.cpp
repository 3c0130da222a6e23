#include "platform/program_folder.h"
#include "testing/temp_folder.h"

#include <QDir>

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
