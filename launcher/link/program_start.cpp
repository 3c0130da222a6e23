#include "link/program_start.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace lantora {

bool StartDetached(const QString& program, const QStringList& args, const QString& workingFolder) {
  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  p.setWorkingDirectory(workingFolder);
  p.setStandardInputFile(QProcess::nullDevice());
  return p.startDetached();
}

bool RunProgram(const ProgramStarter& start, const QString& path) {
  const QFileInfo fi(path);
  if (path.isEmpty() || !fi.isFile() || !fi.isExecutable()) {
    std::fprintf(stderr, "Lantora: no program at %s\n",
                 qPrintable(path.isEmpty() ? QStringLiteral("(none)") : path));
    return false;
  }
  if (!start || !start(fi.absoluteFilePath(), {}, fi.absolutePath())) {
    std::fprintf(stderr, "Lantora: could not start %s\n", qPrintable(fi.absoluteFilePath()));
    return false;
  }
  return true;
}

}  // namespace lantora
