// Varnex, the transformer parameter tester.
#include "platform/app_setup.h"
#include "platform/smoke_quit.h"
#include "ui/main_frame.h"
#include "ui/varnex_app.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::setUpApplication(QStringLiteral("Varnex"));  // Chinese standard dialogs
  // Declared after app, so it is destroyed first, while Qt still exists. When InitInstance()
  // fails, main returns 1 without entering the event loop.
  varnex::VarnexApp theApp;
  if (!theApp.InitInstance()) return 1;
  QObject::connect(theApp.m_pMainWnd.get(), &QObject::destroyed, &app, &QApplication::quit);
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
