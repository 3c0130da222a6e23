#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace brevik {

QPixmap LampPicture(int size, const QColor& colour, bool lit) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(1, 1, size - 2, size - 2);
  QRadialGradient g(r.center() - QPointF(size / 6.0, size / 6.0), size / 1.6);
  const QColor base = lit ? colour : QColor(60, 60, 60);
  g.setColorAt(0, lit ? base.lighter(170) : QColor(110, 110, 110));
  g.setColorAt(1, base.darker(lit ? 130 : 160));
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(g);
  p.drawEllipse(r);
  return pm;
}

QPixmap PowerLampPicture(bool on, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  // bulb
  QRadialGradient g(QPointF(s * 0.42, s * 0.35), s * 0.45);
  g.setColorAt(0, on ? QColor(200, 255, 200) : QColor(230, 230, 230));
  g.setColorAt(1, on ? QColor(0, 170, 0) : QColor(130, 130, 130));
  p.setBrush(g);
  p.setPen(QPen(QColor(50, 50, 50), 1));
  p.drawEllipse(QRectF(s * 0.15, s * 0.05, s * 0.7, s * 0.62));
  // base
  p.setBrush(QColor(150, 150, 150));
  p.drawRect(QRectF(s * 0.33, s * 0.66, s * 0.34, s * 0.26));
  p.drawLine(QPointF(s * 0.33, s * 0.75), QPointF(s * 0.67, s * 0.75));
  p.drawLine(QPointF(s * 0.33, s * 0.84), QPointF(s * 0.67, s * 0.84));
  if (on) {
    p.setPen(QPen(QColor(0, 200, 0, 160), 2));
    for (int k = 0; k < 8; ++k) {
      p.save();
      p.translate(s * 0.5, s * 0.36);
      p.rotate(k * 45);
      p.drawLine(QPointF(s * 0.38, 0), QPointF(s * 0.47, 0));
      p.restore();
    }
  }
  return pm;
}

QPixmap SensorPicture(int kind, int width, int height) {
  QPixmap pm(width, height);
  pm.fill(QColor(245, 245, 240));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  const double w = width, h = height;
  const bool rotary = kind >= 6;
  const int variant = kind % 6;
  const QColor body = QColor::fromHsv((kind * 29) % 360, 90, 200);
  if (!rotary) {
    // a linear sensor: body and rod, the rod's length by the variant
    const double bodyLen = w * (0.35 + 0.05 * (variant % 3));
    const double rodLen = w * (0.15 + 0.07 * variant);
    const double y = h * 0.42;
    p.setBrush(body);
    p.drawRoundedRect(QRectF(w * 0.08, y - h * 0.12, bodyLen, h * 0.24), 4, 4);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(w * 0.08 + bodyLen, y - h * 0.035, rodLen, h * 0.07));
    p.drawEllipse(QPointF(w * 0.08 + bodyLen + rodLen, y), h * 0.05, h * 0.05);
    if (variant >= 3) {  // mounted on a bracket
      p.drawLine(QPointF(w * 0.1, y + h * 0.12), QPointF(w * 0.1, y + h * 0.28));
      p.drawLine(QPointF(w * 0.05, y + h * 0.28), QPointF(w * 0.3, y + h * 0.28));
    }
  } else {
    // a rotary sensor: a disc with a shaft and an arm at its own angle
    const QPointF c(w * 0.4, h * 0.42);
    const double r = h * (0.2 + 0.02 * (variant % 3));
    p.setBrush(body);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(190, 190, 190));
    p.drawEllipse(c, r * 0.25, r * 0.25);
    p.save();
    p.translate(c);
    p.rotate(-30 - 20 * variant);
    p.drawRect(QRectF(0, -h * 0.03, w * 0.35, h * 0.06));
    p.restore();
    if (variant >= 3) p.drawArc(QRectF(c.x() - r * 1.5, c.y() - r * 1.5, r * 3, r * 3), 0, 90 * 16);
  }
  p.setPen(QColor(20, 20, 20));
  QFont f = p.font();
  f.setPixelSize(std::max(9, height / 8));
  p.setFont(f);
  p.drawText(QRectF(0, h * 0.74, w, h * 0.24), Qt::AlignCenter,
             QStringLiteral("%1 %2").arg(rotary ? QStringLiteral("R") : QStringLiteral("L")).arg(kind));
  return pm;
}

QIcon ProgramIcon() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(30, 60, 130));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, 32, 32), 5, 5);
  QPainterPath curve;
  curve.moveTo(3, 26);
  curve.cubicTo(12, 26, 14, 8, 22, 8);
  curve.lineTo(29, 8);
  p.setPen(QPen(QColor(120, 220, 255), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.setPen(QPen(Qt::white, 2.5));
  p.drawLine(QPointF(6, 14), QPointF(14, 14));
  p.drawLine(QPointF(18, 20), QPointF(26, 20));
  return QIcon(pm);
}

}  // namespace brevik
