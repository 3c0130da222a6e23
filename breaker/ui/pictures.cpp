/*
 * Paints each picture with QPainter at the moment it is asked for and hands it back by value, so
 * no image is loaded and no state is kept between calls. The lamp and sensor functions scale their
 * geometry from the requested size, while the program icon uses a fixed 32-pixel grid. Tool-bar
 * pictures take another path: the button's name selects a lambda laid out on a 24-unit grid, and
 * toolIcon passes it to ui::toolBarPicture. Later shapes cover earlier ones throughout, so the
 * order of the drawing calls is part of each picture.
 */
#include "pictures.h"

#include "ui/toolbar_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace brevik {

QPixmap LampPicture(int size, const QColor& colour, bool lit) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset of 1 leaves room for the outline, half of whose width falls outside the ellipse.
  const QRectF r(1, 1, size - 2, size - 2);
  // The highlight sits up and left of the middle: at size 24 the centre (12, 12) moves to (8, 8)
  // and the radius is 15. Points of the disc farther out than that take the end colour.
  QRadialGradient g(r.center() - QPointF(size / 6.0, size / 6.0), size / 1.6);
  // An unlit lamp ignores colour, so dark lamps of one size look alike whatever they show when
  // lit.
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
  // The bulb's middle is (0.5, 0.36) of the size, the same point the rays below turn about.
  p.drawEllipse(QRectF(s * 0.15, s * 0.05, s * 0.7, s * 0.62));
  // base
  p.setBrush(QColor(150, 150, 150));
  // The base starts at 0.66, just above the bulb's lower edge at 0.67, so no gap shows between
  // them.
  p.drawRect(QRectF(s * 0.33, s * 0.66, s * 0.34, s * 0.26));
  p.drawLine(QPointF(s * 0.33, s * 0.75), QPointF(s * 0.67, s * 0.75));
  p.drawLine(QPointF(s * 0.33, s * 0.84), QPointF(s * 0.67, s * 0.84));
  if (on) {
    p.setPen(QPen(QColor(0, 200, 0, 160), 2));
    // Rays are 45 degrees apart and start 0.38 from the middle, clear of the bulb's half width of
    // 0.35. Without save and restore, each turn would add its translation and rotation to the
    // previous one.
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
  // Kinds 0 to 5 are linear and 6 to 11 rotary; variant counts within the group. Kind 7 is
  // therefore rotary variant 1, with hue 7 * 29 = 203. For kinds up to 11 the hue reaches at most
  // 319, so no two share one.
  const bool rotary = kind >= 6;
  const int variant = kind % 6;
  const QColor body = QColor::fromHsv((kind * 29) % 360, 90, 200);
  if (!rotary) {
    // a linear sensor: body and rod, the rod's length by the variant
    const double bodyLen = w * (0.35 + 0.05 * (variant % 3));
    // Body lengths repeat after three variants but the rod grows with each: variants 0 and 3 both
    // have a body of 0.35 w, with rods of 0.15 w and 0.36 w.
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
    // A negative angle turns counter-clockwise on screen, as y points down. Variant 0 stands at 30
    // degrees above the horizontal, variant 2 at 70.
    p.rotate(-30 - 20 * variant);
    p.drawRect(QRectF(0, -h * 0.03, w * 0.35, h * 0.06));
    p.restore();
    // drawArc counts in sixteenths of a degree, so 90 * 16 is a quarter turn, from three o'clock
    // up to twelve. Its rectangle is in picture coordinates, hence the restore before it.
    if (variant >= 3) p.drawArc(QRectF(c.x() - r * 1.5, c.y() - r * 1.5, r * 3, r * 3), 0, 90 * 16);
  }
  p.setPen(QColor(20, 20, 20));
  QFont f = p.font();
  // An eighth of the height, 11 pixels for 90, but never below 9, so that small pictures keep a
  // readable caption.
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
  // drawPath fills open paths too, so the background's brush has to go before the curve is
  // stroked.
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  p.setPen(QPen(Qt::white, 2.5));
  p.drawLine(QPointF(6, 14), QPointF(14, 14));
  p.drawLine(QPointF(18, 20), QPointF(26, 20));
  return QIcon(pm);
}

namespace {

// A 24 x 24 tool-bar picture drawn by draw, with its disabled copy.
QIcon toolIcon(const std::function<void(QPainter&)>& draw) {
  return ui::toolBarPicture(24, draw);
}

// A white sheet with its top right corner folded over by 5 units; r must be larger than that both
// ways. The painter's pen and brush stay changed, so callers set their own afterwards.
void page(QPainter& p, const QRectF& r) {
  const double f = 5;
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - f, r.top());
  path.lineTo(r.right(), r.top() + f);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(70, 70, 90), 1));
  p.setBrush(Qt::white);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f));
  p.drawLine(QPointF(r.right() - f, r.top() + f), QPointF(r.right(), r.top() + f));
}

}  // namespace

// Names are compared exactly, including their mixed upper and lower case. A new button needs its
// own branch here, or it gets the empty icon at the end.
QIcon ToolBarIcon(const QString& button) {
  // The lambdas capture by reference, so they have to run before this function returns.
  const QColor ink(40, 60, 110);
  if (button == QLatin1String("tbnew"))
    return toolIcon([&](QPainter& p) {
      page(p, QRectF(5, 2.5, 14, 19));
      p.setPen(QPen(QColor(230, 160, 0), 2));
      p.drawLine(QPointF(15, 14), QPointF(21, 14));
      p.drawLine(QPointF(18, 11), QPointF(18, 17));
    });
  if (button == QLatin1String("tbopen"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(150, 100, 20), 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(2.5, 6.5, 17, 13));
      p.drawRect(QRectF(2.5, 4.5, 7, 2));
      QPolygonF lid;
      lid << QPointF(5.5, 10.5) << QPointF(22.5, 10.5) << QPointF(19.5, 19.5) << QPointF(2.5, 19.5);
      // The front flap goes on last, slanted over the back of the folder.
      p.setBrush(QColor(255, 225, 130));
      p.drawPolygon(lid);
    });
  if (button == QLatin1String("tbsave"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(20, 30, 70), 1));
      p.setBrush(QColor(50, 80, 160));
      p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7.5, 3.5, 9, 6));
      p.setBrush(QColor(200, 200, 210));
      p.drawRect(QRectF(6.5, 13.5, 11, 7));
    });
  if (button == QLatin1String("tbpreview"))
    return toolIcon([&](QPainter& p) {
      page(p, QRectF(3.5, 2.5, 13, 18));
      p.setPen(QPen(QColor(30, 30, 30), 2));
      // The lens is partly transparent, so the page shows through it.
      p.setBrush(QColor(200, 230, 255, 200));
      p.drawEllipse(QPointF(14, 13), 4.5, 4.5);
      p.drawLine(QPointF(17.5, 16.5), QPointF(21.5, 20.5));
    });
  if (button == QLatin1String("TbPrint"))
    return toolIcon([&](QPainter& p) {
      page(p, QRectF(7.5, 2.5, 10, 8));
      p.setPen(QPen(QColor(50, 50, 60), 1));
      p.setBrush(QColor(170, 170, 185));
      // The body hides the lower edge of the sheet behind it; the white output sheet is then laid
      // over the body.
      p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 2, 2);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 15.5, 11, 6));
      p.setBrush(QColor(0, 190, 0));
      p.drawEllipse(QPointF(18.5, 12), 1, 1);
    });
  if (button == QLatin1String("TBset"))
    return toolIcon([&](QPainter& p) {
      // three sliders
      p.setPen(QPen(QColor(90, 90, 100), 2));
      for (int i = 0; i < 3; ++i) p.drawLine(QPointF(6 + 6 * i, 3), QPointF(6 + 6 * i, 21));
      p.setPen(QPen(QColor(20, 40, 90), 1));
      p.setBrush(QColor(240, 140, 0));
      const double knob[3] = {14, 7, 17};
      // Each knob is centred on its slider: for i = 1 it spans x 9 to 15 around the line at 12,
      // and y 5 to 9 around 7.
      for (int i = 0; i < 3; ++i) p.drawRect(QRectF(3 + 6 * i, knob[i] - 2, 6, 4));
    });
  if (button == QLatin1String("tbTest"))
    return toolIcon([&](QPainter& p) {
      QPolygonF bolt;
      bolt << QPointF(14, 1.5) << QPointF(5, 13.5) << QPointF(11, 13.5) << QPointF(8, 22.5)
           << QPointF(19, 9.5) << QPointF(13, 9.5) << QPointF(16, 1.5);
      p.setPen(QPen(QColor(150, 70, 0), 1));
      p.setBrush(QColor(255, 200, 0));
      p.drawPolygon(bolt);
    });
  if (button == QLatin1String("TBpara"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(90, 90, 90), 1));
      p.drawLine(QPointF(3, 2), QPointF(3, 21));
      p.drawLine(QPointF(3, 21), QPointF(22, 21));
      QPainterPath c;
      c.moveTo(4, 18);
      c.cubicTo(9, 18, 10, 5, 15, 5);
      c.lineTo(21, 6);
      p.setPen(QPen(Qt::blue, 1.6));
      p.drawPath(c);
      p.setPen(QPen(QColor(200, 0, 0), 1.4));
      p.drawPolyline(QPolygonF() << QPointF(4, 9) << QPointF(11, 9) << QPointF(11, 12) << QPointF(21, 12));
    });
  if (button == QLatin1String("TBDataTable"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(60, 60, 80), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2.5, 3.5, 19, 17));
      p.setBrush(QColor(190, 205, 235));
      p.drawRect(QRectF(2.5, 3.5, 19, 4));
      // Three equal columns: 19 / 3 is about 6.33. Below the header, the remaining 13 units make
      // four rows of 3.25.
      for (int i = 1; i < 3; ++i) p.drawLine(QPointF(2.5 + 6.33 * i, 3.5), QPointF(2.5 + 6.33 * i, 20.5));
      for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2.5, 7.5 + 3.25 * i), QPointF(21.5, 7.5 + 3.25 * i));
    });
  if (button == QLatin1String("TBCoor"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(150, 150, 160), 1, Qt::DotLine));
      for (int i = 1; i <= 3; ++i) {
        p.drawLine(QPointF(4 + 4.5 * i, 2), QPointF(4 + 4.5 * i, 20));
        p.drawLine(QPointF(4, 20 - 4.5 * i), QPointF(22, 20 - 4.5 * i));
      }
      // The solid axes come after the dotted grid so that they lie on top of it.
      p.setPen(QPen(ink, 1.5));
      p.drawLine(QPointF(4, 2), QPointF(4, 20.5));
      p.drawLine(QPointF(3.5, 20), QPointF(22, 20));
    });
  if (button == QLatin1String("tbCali"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(40, 40, 50), 1));
      p.setBrush(QColor(90, 95, 110));
      p.drawRoundedRect(QRectF(4.5, 1.5, 15, 21), 2, 2);
      p.setBrush(QColor(190, 230, 190));
      p.drawRect(QRectF(6.5, 3.5, 11, 5));
      p.setBrush(QColor(235, 235, 235));
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(6.5 + 4 * c, 10.5 + 4 * r, 3, 3));
    });
  if (button == QLatin1String("TBKeyBoard"))
    return toolIcon([&](QPainter& p) {
      p.setPen(QPen(QColor(40, 40, 50), 1));
      p.setBrush(QColor(215, 215, 225));
      p.drawRoundedRect(QRectF(1.5, 6.5, 21, 12), 2, 2);
      p.setBrush(Qt::white);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c) p.drawRect(QRectF(3.5 + 3.8 * c, 8.5 + 3.2 * r, 2.4, 2.2));
      p.drawRect(QRectF(6.5, 15, 11, 2));
    });
  return QIcon();
}

}  // namespace brevik
