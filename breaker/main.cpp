// Brevik, the breaker analyzer: the application and its language, the main
// window, the message loop.
#include "app_language.h"
#include "frm_main.h"

#include "data/program_state.h"
#include "data/settings.h"
#include "platform/smoke_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevik"));
  // No display name: Qt would add it to every window and box caption, whose
  // texts are given whole. Qt's own buttons and dialogs speak the language
  // of the settings.
  brevik::InitProgramState();
  brevik::LoadSettings();
  brevik::InstallQtTranslations(brevik::gbChinese);
  int rc = 0;
  {
    brevik::TFrmMain w;
    w.show();
    platform::quitAfterDelayIfAsked();
    rc = app.exec();
  }
  return rc;
}
