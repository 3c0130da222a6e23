#include "platform/smoke_quit.h"

#include <QCoreApplication>
#include <QTimer>

namespace platform {

void quitAfterDelayIfAsked() {
  bool ok = false;
  int ms = qEnvironmentVariableIntValue("SUITE_QUIT_AFTER_MS", &ok);
  if (ok && ms >= 0) QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
}

}  // namespace platform
