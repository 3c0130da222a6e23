// Brevik, the breaker analyzer: the application with its title, the main
// window, the message loop.
#include "frm_main.h"

#include "data/test_record.h"
#include "platform/smoke_quit.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevik"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(brevik::kApplicationTitle));
  int rc = 0;
  {
    brevik::TFrmMain w;
    w.show();
    platform::quitAfterDelayIfAsked();
    rc = app.exec();
  }
  return rc;
}
