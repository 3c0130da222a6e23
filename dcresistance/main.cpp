// Quorvex, the three-channel magnetizing DC-resistance tester.
#include "ui/quorvex_app.h"

#include "platform/smoke_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvex"));
  quorvex::CQuorvexApp theApp;
  if (!theApp.InitInstance()) return 1;
  platform::quitAfterDelayIfAsked();
  const int rc = app.exec();
  theApp.ExitInstance();
  return rc;
}
