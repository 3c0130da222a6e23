#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>
#include <cerrno>

namespace platform {
namespace {

bool writableFolder(const QString& dir) {
  QFileInfo fi(dir);
  return fi.isDir() && ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}

bool sharedLibrary(const QString& name) {
  return name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

// Links each read-only entry of exeDir into dataDir that dataDir lacks. With
// onlyShipped, only the folders and id tables the build ships (Lang/, Model/,
// *.ids): the settings and records a program left beside itself are not
// linked, since a save through the link would change them.
void linkShippedFiles(const QString& exeDir, const QString& dataDir, bool onlyShipped = false) {
  const QFileInfoList entries =
      QDir(exeDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    if (entry.isFile() && (entry.isExecutable() || sharedLibrary(name))) continue;
    if (onlyShipped && !entry.isDir() && !name.endsWith(QLatin1String(".ids"))) continue;
    const QString link = dataDir + QLatin1Char('/') + name;
    const QFileInfo there(link);
    if (there.isSymLink() && !there.exists())
      QFile::remove(link);  // its target has gone
    else if (there.exists() || there.isSymLink())
      continue;  // the user's own, or linked already
    QFile::link(entry.absoluteFilePath(), link);
  }
}

}  // namespace

QString fallbackProgramFolder(const QString& programName, const QString& exeDir) {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.local/share";
  const QString dir = QDir::cleanPath(base + "/" + programName);
  QDir().mkpath(dir);
  if (!exeDir.isEmpty() && QDir::cleanPath(exeDir) != dir) linkShippedFiles(QDir::cleanPath(exeDir), dir);
  return dir;
}

QString programFolder(const QString& programName) {
  // SUITE_PROGRAM_DIR_<PROGRAM>: a folder of this program's own (the run
  // command's simulation), with the files shipped beside the program linked in.
  const QByteArray own = "SUITE_PROGRAM_DIR_" + programEnvironmentSuffix().toLatin1();
  const QString ownDir = qEnvironmentVariable(own.constData());
  if (!ownDir.isEmpty()) {
    const QString dir = QDir::cleanPath(ownDir);
    QDir().mkpath(dir);
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!exeDir.isEmpty() && QDir::cleanPath(exeDir) != dir)
      linkShippedFiles(QDir::cleanPath(exeDir), dir, true);
    return dir;
  }
  const QByteArray forced = qgetenv("SUITE_PROGRAM_DIR");
  if (!forced.isEmpty()) {
    QString dir = QDir::cleanPath(QString::fromLocal8Bit(forced));
    QDir().mkpath(dir);
    return dir;
  }
  QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  if (!exeDir.isEmpty() && writableFolder(exeDir)) return QDir::cleanPath(exeDir);
  return fallbackProgramFolder(programName, exeDir);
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

QString programEnvironmentSuffix() {
  // glibc's name of the running executable: also right before a QApplication
  // exists and inside a library.
  QString name = QString::fromLocal8Bit(program_invocation_short_name);
  for (QChar& c : name) c = (c.isLetterOrNumber() && c.unicode() < 128) ? c.toUpper() : QChar('_');
  return name;
}

QString programEnvironment(const char* name) {
  const QByteArray own = QByteArray(name) + '_' + programEnvironmentSuffix().toLatin1();
  if (qEnvironmentVariableIsSet(own.constData())) return qEnvironmentVariable(own.constData());
  return qEnvironmentVariable(name);
}

}  // namespace platform
