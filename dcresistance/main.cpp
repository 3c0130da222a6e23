// Quorvex, the three-channel magnetizing DC-resistance tester.
#include "ui/quorvex_app.h"

#include "platform/app_setup.h"
#include "platform/smoke_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::setUpApplication(QStringLiteral("Quorvex"));  // Chinese standard dialogs
  // Declared after app, so it is destroyed while the QApplication still exists. A failed
  // InitInstance() returns 1 without a call to ExitInstance().
  quorvex::CQuorvexApp theApp;
  if (!theApp.InitInstance()) return 1;
  platform::quitAfterDelayIfAsked();
  const int rc = app.exec();
  theApp.ExitInstance();
  return rc;
}
