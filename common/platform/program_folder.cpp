#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace platform {
namespace {

bool writableFolder(const QString& dir) {
  QFileInfo fi(dir);
  return fi.isDir() && ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

}  // namespace

QString programFolder(const QString& programName) {
  const QByteArray forced = qgetenv("SUITE_PROGRAM_DIR");
  if (!forced.isEmpty()) {
    QString dir = QDir::cleanPath(QString::fromLocal8Bit(forced));
    QDir().mkpath(dir);
    return dir;
  }
  QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  if (!exeDir.isEmpty() && writableFolder(exeDir)) return QDir::cleanPath(exeDir);
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  QString dir = QDir::cleanPath(base + "/" + programName);
  QDir().mkpath(dir);
  return dir;
}

QString programFile(const QString& programName, const QString& relative) {
  return programFolder(programName) + "/" + relative;
}

QString configFolder() {
  QString dir = qEnvironmentVariable("SUITE_CONFIG_DIR");
  if (dir.isEmpty()) {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + "/.config";
    dir = base + "/fieldtest";
  }
  dir = QDir::cleanPath(dir);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace platform
