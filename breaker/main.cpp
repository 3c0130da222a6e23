// Brevik, the breaker analyzer: the application and its language, the main
// window, the message loop.
#include "frm_main.h"

#include "platform/app_setup.h"
#include "platform/smoke_quit.h"
#include "records/program_state.h"
#include "records/settings.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The name first (no display name: captions stay whole), with Qt's own
  // buttons and dialogs in Chinese, the default language, for what the
  // settings' read has to say; then in the language of the settings.
  platform::setUpApplication(QStringLiteral("Brevik"));
  brevik::InitProgramState();
  brevik::LoadSettings();
  platform::installQtTranslations(brevik::gbChinese);
  int rc = 0;
  {
    brevik::TFrmMain w;
    w.show();
    platform::quitAfterDelayIfAsked();
    rc = app.exec();
  }
  return rc;
}
