// Named hand-offs between threads and windows, the way the programs' window
// messages worked: a message number (WM_USER + n), two parameters and, where
// bytes travel with it, a payload. "Sent" messages are handled before the
// sender goes on (the sender blocks when it is on another thread); "posted"
// ones are queued. A window receives them in QObject::event() as a
// WindowMessage event.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QtGlobal>

#include <atomic>

class QObject;

namespace platform {

constexpr int WM_USER = 0x0400;

class WindowMessage : public QEvent {
 public:
  WindowMessage(int message, quintptr wParam, qintptr lParam, QByteArray payload = {});
  static QEvent::Type typeFor(int message);
  static const WindowMessage* from(const QEvent* e);  // null when e is no window message

  int message;
  quintptr wParam;
  qintptr lParam;
  QByteArray payload;
};

// Delivers the message to target and returns once it has been handled. From
// another thread the caller blocks until the target's thread handled it, or
// until *abort turns true (then false is returned and the message may still be
// handled later); false too when target is null or was destroyed first.
bool sendWindowMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0,
                       const QByteArray& payload = {}, const std::atomic<bool>* abort = nullptr);

// Queues the message for target's thread and returns at once.
void postWindowMessage(QObject* target, int message, quintptr wParam = 0, qintptr lParam = 0,
                       const QByteArray& payload = {});

}  // namespace platform
