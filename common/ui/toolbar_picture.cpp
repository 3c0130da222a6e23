/*
 * Paints a toolbar picture through the caller's callback and derives the disabled look from the
 * same pixels, so one drawing serves both states.
 */
#include "ui/toolbar_picture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace ui {

QIcon toolBarPicture(int size, const std::function<void(QPainter&)>& draw) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  QIcon icon(pm);
  QImage grey = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      const QColor c = grey.pixelColor(x, y);
      const int g = qGray(c.rgb());
      // Lifts greys into 100 to 227: opaque red 220 has grey 75 and becomes 137 at alpha 127.
      grey.setPixelColor(x, y, QColor(g / 2 + 100, g / 2 + 100, g / 2 + 100, c.alpha() / 2));
    }
  icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
  return icon;
}

}  // namespace ui
