/*
 * Turns a chosen path into an export target, ties an error cause to its file, and passes busy
 * steps on to an optional window.
 */
#include "report_content.h"

#include "platform/progress.h"

#include <QDir>
#include <QFileInfo>

namespace brevik {

QString ExportTarget(const QString& chosen, const QString& suffix) {
  const QFileInfo info(chosen);
  QString name = info.fileName();
  // The first dot cuts, so "a.b.xls" with ".xlsx" becomes "a.xlsx".
  const int dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  return QDir(info.absolutePath()).filePath(name + suffix);
}

QString CauseAt(const QString& path, const QString& cause) {
  if (cause.contains(path)) return cause;
  return path + QStringLiteral(": ") + cause;
}

bool BusyStep(platform::ProgressReporter* busy, int count, int process) {
  return busy && busy->step(count, process);
}

}  // namespace brevik
