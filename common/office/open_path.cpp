/*
 * Opens paths through one replaceable process-wide handler, falling back to the desktop when none
 * is set.
 */
#include "office/open_path.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace office {

namespace {

OpenPathHandler& handler() {
  static OpenPathHandler h;
  return h;
}

}  // namespace

bool openPath(const QString& path) {
  if (handler()) return handler()(path);
  // The file URL needs an absolute path; a relative one is resolved against the current directory.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void setOpenPathHandler(OpenPathHandler h) {
  handler() = std::move(h);
}

OpenPathRecorder::OpenPathRecorder() {
  // The handler captures this, so the recorder must stay at one address.
  setOpenPathHandler([this](const QString& path) {
    paths_ << path;
    return result_;
  });
}

OpenPathRecorder::~OpenPathRecorder() {
  setOpenPathHandler({});
}

}  // namespace office
