#include "platform/smoke_quit.h"

#include "platform/message_box.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// The buttons' texts as the box would show them in the program's language
// (Qt's own texts, translated when the program installed Qt's translations).
QString buttonTexts(int buttons) {
  static const std::pair<int, const char*> kTexts[] = {
      {platform::MbOk, "OK"},        {platform::MbCancel, "Cancel"}, {platform::MbYes, "&Yes"},
      {platform::MbNo, "&No"},       {platform::MbRetry, "Retry"},   {platform::MbAbort, "Abort"},
      {platform::MbIgnore, "Ignore"}};
  QStringList texts;
  for (const auto& [b, text] : kTexts)
    if (buttons & b) texts << QCoreApplication::translate("QPlatformTheme", text);
  return texts.join(QLatin1Char('/'));
}

// A start-up check runs with nobody at the screen: every message box is
// answered with its default button and written to stderr instead of waiting,
// with its caption and buttons: "message box [caption] text (确定)".
void answerBoxesForSmokeRun() {
  if (!qEnvironmentVariableIsSet("SUITE_QUIT_AFTER_MS")) return;
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest& r) {
    std::fprintf(stderr, "message box [%s] %s (%s)\n", qPrintable(r.caption), qPrintable(r.text),
                 qPrintable(buttonTexts(r.buttons ? r.buttons : platform::MbOk)));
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
