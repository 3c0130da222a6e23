// The recent-file list OldFile.dat beside the program: one full file name per
// line (GBK, CR LF), most recent first, at most five.
#pragma once

#include <QString>
#include <QStringList>

namespace brevik {

constexpr int kMaxRecentFiles = 5;

extern QStringList gRecentFiles;

// AppPath + "OldFile.dat".
QString RecentFilesPath();

// Reads the list (at most five names; blank lines skipped); a missing file
// gives an empty list.
void LoadRecentFiles();
void LoadRecentFiles(const QString& path);

// Puts the name first, moving it there when the list holds it already
// (names compare exactly: file names are case-sensitive here), and drops the
// oldest beyond five.
void AddRecentFile(const QString& name);

// Writes the list (through a temporary file and a rename) and empties it;
// false when it could not be written. A name that the file's encoding
// cannot carry is left out rather than stored broken.
bool SaveRecentFiles();
bool SaveRecentFiles(const QString& path);

}  // namespace brevik
