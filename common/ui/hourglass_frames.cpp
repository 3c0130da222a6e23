#include "ui/hourglass_frames.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

std::vector<QPixmap> hourglassFrames() {
  std::vector<QPixmap> frames;
  for (int f = 0; f < 4; ++f) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Frame bars top and bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 72, 24));
    p.drawRect(6, 2, 20, 3);
    p.drawRect(6, 27, 20, 3);
    // Glass outline.
    QPainterPath glass;
    glass.moveTo(8, 5);
    glass.lineTo(24, 5);
    glass.lineTo(17, 16);
    glass.lineTo(24, 27);
    glass.lineTo(8, 27);
    glass.lineTo(15, 16);
    glass.closeSubpath();
    p.setBrush(QColor(225, 240, 250));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawPath(glass);
    // Sand: the top empties and the bottom fills from frame to frame.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 170, 40));
    const double top = 0.75 - 0.2 * f;  // share of the upper bulb still full
    const double yTop = 16 - 10 * top;
    QPainterPath upper;
    double half = 7 * top;
    upper.moveTo(16 - half, yTop);
    upper.lineTo(16 + half, yTop);
    upper.lineTo(16, 16);
    upper.closeSubpath();
    p.drawPath(upper);
    const double bottom = 0.2 + 0.2 * f;
    const double yBot = 27 - 10 * bottom;
    QPainterPath lower;
    double w = 8 * bottom + 1;
    lower.moveTo(16, yBot);
    lower.lineTo(16 + w, 27);
    lower.lineTo(16 - w, 27);
    lower.closeSubpath();
    p.drawPath(lower);
    p.drawRect(QRectF(15.5, 16, 1, yBot - 16));  // the falling stream
    p.end();
    frames.push_back(pm);
  }
  return frames;
}

}  // namespace ui
