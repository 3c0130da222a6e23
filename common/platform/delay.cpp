/*
 * Waits by running a nested event loop that a timer ends, so other handlers of the program may run
 * before the call returns.
 */
#include "platform/delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace platform {

void delayMs(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents();
    return;
  }
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool waitUntil(const std::function<bool()>& done, int ms, int stepMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // One last look, since the condition may have come true during the final step.
    if (t.elapsed() >= ms) return done();
    delayMs(stepMs);
  }
  return true;
}

}  // namespace platform
