/*
 * Keeps the recent names in gRecentFiles between a load and a save. Saving empties that list, so
 * load again before adding names, or the next save writes the new ones alone.
 */
#include "records/recent_files.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "records/program_state.h"

namespace brevik {

QStringList gRecentFiles;

QString RecentFilesPath() {
  if (AppPath.isEmpty()) InitProgramState();
  return AppPath + QStringLiteral("OldFile.dat");
}

void LoadRecentFiles() { LoadRecentFiles(RecentFilesPath()); }

void LoadRecentFiles(const QString& path) {
  gRecentFiles.clear();
  QByteArray bytes;
  if (!platform::readSettingsFile(path, &bytes)) return;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    const QString name = platform::fromGbk(line);
    // Also skips the empty piece after the final line break; of duplicates the first, most recent,
    // stays.
    if (name.trimmed().isEmpty() || gRecentFiles.contains(name)) continue;
    gRecentFiles << name;
    if (gRecentFiles.size() == kMaxRecentFiles) break;
  }
}

void AddRecentFile(const QString& name) {
  gRecentFiles.removeAll(name);
  gRecentFiles.prepend(name);
  while (gRecentFiles.size() > kMaxRecentFiles) gRecentFiles.removeLast();
}

bool SaveRecentFiles() { return SaveRecentFiles(RecentFilesPath()); }

bool SaveRecentFiles(const QString& path) {
  QByteArray out;
  for (const QString& name : gRecentFiles) {
    const QByteArray gbk = platform::toGbk(name);
    // Converting back exposes characters GBK cannot hold.
    if (platform::fromGbk(gbk) != name) continue;
    out += gbk + "\r\n";
  }
  // Emptied before the write, so a failed save loses the list in memory too.
  gRecentFiles.clear();
  return platform::writeFileAtomically(path, out);
}

}  // namespace brevik
