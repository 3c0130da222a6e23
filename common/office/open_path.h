// Shows a file or a folder with the desktop's handler for it (a document in
// its word processor or spreadsheet program, a folder in the file manager),
// as the programs do at the end of an export. The path goes to the desktop
// as a file URL; no shell command is built.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace office {

// True when the desktop took the request.
bool openPath(const QString& path);

// Replaces what openPath does (an empty handler restores the desktop's).
using OpenPathHandler = std::function<bool(const QString& path)>;
void setOpenPathHandler(OpenPathHandler handler);

// For tests: while it lives, openPath records the paths and starts nothing.
class OpenPathRecorder {
 public:
  OpenPathRecorder();   // installs itself
  ~OpenPathRecorder();  // restores the desktop's handler
  OpenPathRecorder(const OpenPathRecorder&) = delete;
  OpenPathRecorder& operator=(const OpenPathRecorder&) = delete;

  const QStringList& paths() const { return paths_; }
  void setResult(bool ok) { result_ = ok; }

 private:
  QStringList paths_;
  bool result_ = true;
};

}  // namespace office
