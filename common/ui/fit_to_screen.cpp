#include "ui/fit_to_screen.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace ui {

namespace {

// Fits the window again once its frame differs from the one last fitted.
class FrameWatch : public QObject {
 public:
  FrameWatch(QWidget* w, std::function<void()> fit) : QObject(w), window_(w), fit_(std::move(fit)) {
    w->installEventFilter(this);
    refit();
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // A window manager frames a window without always moving it: the frame
    // shows by the time the window is shown, moved, painted or activated.
    const QEvent::Type t = e->type();
    const bool seen = t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint ||
                      t == QEvent::WindowActivate;
    if (seen && !pending_ && window_->isVisible() && frameMargins(window_) != fitted_) {
      // Not in the middle of a paint: once the events in hand are done.
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        refit();
      });
    }
    return false;
  }

 private:
  void refit() {
    fitted_ = frameMargins(window_);
    fit_();
  }

  QWidget* window_;
  std::function<void()> fit_;
  QMargins fitted_;
  bool pending_ = false;
};

void fitFixedSize(QWidget* w, const QSize& wanted, bool centre) {
  const QScreen* screen = w->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins m = frameMargins(w);
  const QSize size = wanted.boundedTo(area.size().shrunkBy(m)).expandedTo(QSize(1, 1));
  if (w->size() != size) w->setFixedSize(size);
  QRect frame(w->frameGeometry().topLeft(), size.grownBy(m));
  if (centre) frame.moveCenter(area.center());
  const QPoint place = placeWithin(area, frame.size(), frame.topLeft());
  if (place != w->frameGeometry().topLeft()) w->move(place);  // moves the frame
}

}  // namespace

QMargins frameMargins(const QWidget* w) {
  if (w->isVisible()) {
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
  }
  return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
}

QPoint placeWithin(const QRect& area, const QSize& frame, const QPoint& want) {
  const auto place = [](int at, int low, int room, int length) {
    return std::max(low, std::min(at, low + room - length));
  };
  return {place(want.x(), area.left(), area.width(), frame.width()),
          place(want.y(), area.top(), area.height(), frame.height())};
}

void keepFitted(QWidget* window, std::function<void()> fit) { new FrameWatch(window, std::move(fit)); }

void keepFixedSizeFitted(QWidget* window, const QSize& wanted) {
  auto first = std::make_shared<bool>(true);
  keepFitted(window, [window, wanted, first] {
    fitFixedSize(window, wanted, *first);
    *first = false;
  });
}

}  // namespace ui
