// Brevik: start-up. The windows land with their issues; for now the main
// window opens with its title and closes.
#include "platform/smoke_quit.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brevik"));
  QMainWindow w;
  w.setObjectName(QStringLiteral("MainWindow"));
  w.setWindowTitle(QString::fromUtf8("Kelvo高压开关动特性测试仪"));
  w.resize(800, 600);
  w.show();
  platform::quitAfterDelayIfAsked();
  return app.exec();
}
