// Ratoxa, the transformer turns-ratio tester.
#include "platform/smoke_quit.h"
#include "ui/frm_main.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ratoxa"));
  QApplication::setApplicationDisplayName(QStringLiteral("Ratoxa"));
  ratoxa::TFrmMain w;
  w.show();
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
