/*
 * Paints a clickable picture from two copies of it: the source image, which stays untouched, and a
 * pixmap that resizeEvent rebuilds at the button's size. The enter and leave events record the
 * hover state and request a repaint, and paintEvent combines that flag with the pressed and focus
 * states. A press takes precedence over the hover tint.
 */
#include "ui/picture_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lantora {

PictureButton::PictureButton(const QString& objectName, const QImage& picture, const QString& accessibleText,
                             QWidget* parent)
    : QAbstractButton(parent), source_(picture), picture_(QPixmap::fromImage(picture)) {
  setObjectName(objectName);
  setText(accessibleText);
  setToolTip(accessibleText);
  setAccessibleName(accessibleText);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  resize(picture_.size());
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const bool down = isDown();
  p.drawPixmap(down ? QPoint(1, 1) : QPoint(0, 0), picture_);
  if (down)
    p.fillRect(rect(), QColor(0, 0, 0, 60));
  else if (hover_)
    p.fillRect(rect(), QColor(255, 255, 255, 40));
  if (hover_ || hasFocus()) {
    p.setPen(QPen(QColor(240, 170, 40), hasFocus() ? 3 : 2));
    p.setBrush(Qt::NoBrush);
    // At a width of 100 the outline runs along x = 1 and x = 98, so the 3-pixel focus pen covers 0
    // to 2 and 97 to 99 without being clipped.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

void PictureButton::resizeEvent(QResizeEvent*) {
  if (picture_.size() == size()) return;
  // Scaling starts from source_ each time, so repeated resizes do not add up their smoothing
  // losses.
  picture_ = QPixmap::fromImage(
      size() == source_.size() ? source_
                               : source_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void PictureButton::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

}  // namespace lantora
