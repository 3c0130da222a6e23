#include "platform/smoke_quit.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

// A start-up check runs with nobody at the screen: every message box is
// answered with its default button and written to stderr instead of waiting.
void answerBoxesForSmokeRun() {
  if (!qEnvironmentVariableIsSet("SUITE_QUIT_AFTER_MS")) return;
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest& r) {
    std::fprintf(stderr, "message box [%s] %s\n", qPrintable(r.caption), qPrintable(r.text));
    if (r.defaultButton) return r.defaultButton;
    for (int b = 1; b <= platform::MbIgnore; b <<= 1)
      if (r.buttons & b) return b;
    return static_cast<int>(platform::MbOk);
  });
}

}  // namespace

// Installed as soon as the application object exists, before any window can
// raise a box.
Q_COREAPP_STARTUP_FUNCTION(answerBoxesForSmokeRun)

namespace platform {

void quitAfterDelayIfAsked() {
  bool ok = false;
  int ms = qEnvironmentVariableIntValue("SUITE_QUIT_AFTER_MS", &ok);
  if (ok && ms >= 0) QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
}

}  // namespace platform
