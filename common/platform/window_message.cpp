/*
 * Carries numbered messages to objects as Qt events. A send on the target's own thread is
 * delivered directly; from another thread it is queued there while the sender waits on a
 * semaphore. A post is only queued.
 */
#include "platform/window_message.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace platform {
namespace {

// Window message numbers are folded into Qt's user event range.
constexpr int kFirstType = QEvent::User + 1;

}  // namespace

WindowMessage::WindowMessage(int message_, quintptr wParam_, qintptr lParam_, QByteArray payload_)
    : QEvent(typeFor(message_)), message(message_), wParam(wParam_), lParam(lParam_),
      payload(std::move(payload_)) {}

QEvent::Type WindowMessage::typeFor(int message) {
  // WM_USER + 100 is 1124 and gives type 1001 + 1124 = 2125. Numbers 0x8000 apart share a type, so
  // receivers compare the message field.
  return static_cast<QEvent::Type>(kFirstType + (message & 0x7FFF));
}

const WindowMessage* WindowMessage::from(const QEvent* e) {
  if (!e || e->type() < kFirstType || e->type() > kFirstType + 0x7FFF) return nullptr;
  return dynamic_cast<const WindowMessage*>(e);
}

bool sendWindowMessage(QObject* target, int message, quintptr wParam, qintptr lParam,
                       const QByteArray& payload, const std::atomic<bool>* abort) {
  if (!target) return false;
  // Waiting here would deadlock, as this thread would have to run the queued call itself.
  if (QThread::currentThread() == target->thread()) {
    WindowMessage ev(message, wParam, lParam, payload);
    QCoreApplication::sendEvent(target, &ev);
    return true;
  }
  // Shared, because an aborted sender may return before the queued call releases it.
  auto done = std::make_shared<QSemaphore>(0);
  QPointer<QObject> guard(target);
  bool queued = QMetaObject::invokeMethod(
      target,
      [guard, done, message, wParam, lParam, payload] {
        if (guard) {
          WindowMessage ev(message, wParam, lParam, payload);
          QCoreApplication::sendEvent(guard.data(), &ev);
        }
        done->release();
      },
      Qt::QueuedConnection);
  if (!queued) return false;
  while (!done->tryAcquire(1, 10)) {
    if (abort && abort->load()) return false;
    // A destroyed target's queued call is dropped, so the semaphore would never be released.
    if (!guard) return false;
  }
  return true;
}

void postWindowMessage(QObject* target, int message, quintptr wParam, qintptr lParam,
                       const QByteArray& payload) {
  if (!target) return;
  // Qt's event queue takes ownership and deletes the event.
  QCoreApplication::postEvent(target, new WindowMessage(message, wParam, lParam, payload));
}

}  // namespace platform
