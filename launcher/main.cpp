// Lantora, the launcher: one window of picture buttons that start the suite's
// programs. It ends with code 0 when its window is closed.
#include "artwork/pictures.h"
#include "ui/lantora.h"

#include "platform/app_setup.h"
#include "platform/smoke_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::setUpApplication(QStringLiteral("Lantora"));  // Chinese standard dialogs
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(lantora::LauncherIcon(64))));
  lantora::Lantora w;
  w.show();
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
