#include "ui/screen_fit.h"

#include <QEvent>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace ratoxa {

namespace {

// The window's frame beyond its client area; none until a window manager
// (or the platform) has framed it.
QMargins frameOf(const QWidget* w) {
  const QRect f = w->frameGeometry();
  const QRect g = w->geometry();
  return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

void fit(QWidget* w, const QSize& wanted, bool centre) {
  const QScreen* screen = w->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins m = frameOf(w);
  const QSize size = wanted.boundedTo(area.size().shrunkBy(m)).expandedTo(QSize(1, 1));
  if (w->size() != size) w->setFixedSize(size);
  QRect frame(w->frameGeometry().topLeft(), size.grownBy(m));
  if (centre) frame.moveCenter(area.center());
  frame.moveLeft(qMax(area.left(), qMin(frame.left(), area.left() + area.width() - frame.width())));
  frame.moveTop(qMax(area.top(), qMin(frame.top(), area.top() + area.height() - frame.height())));
  if (frame.topLeft() != w->frameGeometry().topLeft()) w->move(frame.topLeft());  // moves the frame
}

// Fits the window again once its frame is known, then goes.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* w, const QSize& wanted) : QObject(w), window_(w), wanted_(wanted) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // A window manager frames a window without moving it (no move event):
    // the frame shows by the time the window is painted or activated.
    const QEvent::Type t = e->type();
    const bool seen =
        t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint || t == QEvent::WindowActivate;
    if (seen && !frameOf(window_).isNull()) {
      window_->removeEventFilter(this);
      // Not in the middle of a paint: once the events in hand are done.
      QTimer::singleShot(0, window_, [w = window_, wanted = wanted_] { fit(w, wanted, false); });
      deleteLater();
    }
    return false;
  }

 private:
  QWidget* window_;
  QSize wanted_;
};

}  // namespace

void FitToScreen(QWidget* window, const QSize& wanted) {
  fit(window, wanted, true);
  if (frameOf(window).isNull()) new FrameWatch(window, wanted);
}

}  // namespace ratoxa
