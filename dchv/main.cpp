// Plorn: the DC high-voltage test program. All ten windows are made at
// start-up; the start window is the main window and closing it ends the run.
#include "platform/app_setup.h"
#include "platform/smoke_quit.h"
#include "ui/form1_start.h"
#include "ui/plorn.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::setUpApplication(QStringLiteral("Plorn"));  // Chinese standard dialogs
  // The windows are shown and hidden as the test goes; the program ends only
  // by its own close buttons.
  QApplication::setQuitOnLastWindowClosed(false);
  plorn::Plorn plorn;
  plorn.Form1->show();
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
