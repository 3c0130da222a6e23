// Ratoxa, the transformer turns-ratio tester.
#include "platform/app_setup.h"
#include "platform/smoke_quit.h"
#include "ui/frm_main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::setUpApplication(QStringLiteral("Ratoxa"));  // Chinese standard dialogs
  ratoxa::TFrmMain w;
  w.show();
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
