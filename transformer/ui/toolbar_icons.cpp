#include "ui/toolbar_icons.h"

#include "ui/toolbar_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace varnex {
namespace {

const QColor kOutline(60, 60, 70);

// A sheet of paper with a folded corner.
void page(QPainter& p, const QRectF& r) {
  const double f = 6;
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - f, r.top());
  path.lineTo(r.right(), r.top() + f);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kOutline, 1));
  p.setBrush(Qt::white);
  p.drawPath(path);
  p.setBrush(QColor(215, 215, 220));
  QPolygonF fold;
  fold << QPointF(r.right() - f, r.top()) << QPointF(r.right() - f, r.top() + f)
       << QPointF(r.right(), r.top() + f);
  p.drawPolygon(fold);
  p.setPen(QPen(QColor(150, 150, 160), 1));
  for (double y = r.top() + 9; y < r.bottom() - 3; y += 4)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// A thick arrow from one point to the right.
void arrowRight(QPainter& p, double x0, double x1, double y, const QColor& colour) {
  QPolygonF a;
  a << QPointF(x0, y - 3) << QPointF(x1 - 7, y - 3) << QPointF(x1 - 7, y - 8) << QPointF(x1, y)
    << QPointF(x1 - 7, y + 8) << QPointF(x1 - 7, y + 3) << QPointF(x0, y + 3);
  p.setPen(QPen(colour.darker(150), 1));
  p.setBrush(colour);
  p.drawPolygon(a);
}

void drawImport(QPainter& p) {
  page(p, QRectF(11.5, 2.5, 18, 27));
  arrowRight(p, 1.5, 21, 17, QColor(46, 160, 60));
}

void drawExport(QPainter& p) {
  page(p, QRectF(2.5, 2.5, 18, 27));
  arrowRight(p, 10, 30.5, 17, QColor(30, 110, 200));
}

void drawSave(QPainter& p) {
  p.setPen(QPen(QColor(20, 30, 70), 1));
  p.setBrush(QColor(50, 80, 160));
  p.drawRoundedRect(QRectF(3.5, 3.5, 25, 25), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(9.5, 3.5, 13, 9));
  p.setBrush(QColor(200, 200, 210));
  p.drawRect(QRectF(8.5, 18.5, 15, 10));
}

void drawPrint(QPainter& p) {
  page(p, QRectF(8.5, 2.5, 15, 12));
  p.setPen(QPen(kOutline, 1));
  p.setBrush(QColor(165, 165, 180));
  p.drawRoundedRect(QRectF(2.5, 12.5, 27, 11), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(8.5, 20.5, 15, 9));
  p.drawLine(QPointF(11, 24), QPointF(21, 24));
  p.drawLine(QPointF(11, 27), QPointF(18, 27));
  p.setBrush(QColor(0, 190, 0));
  p.drawEllipse(QPointF(25.5, 16), 1.3, 1.3);
}

// A nine-pin serial plug on its cable.
void drawPort(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 50), 3));
  p.drawLine(QPointF(16, 23), QPointF(16, 31));
  p.setPen(QPen(QColor(40, 40, 50), 1));
  p.setBrush(QColor(175, 180, 190));
  p.drawRoundedRect(QRectF(1.5, 5.5, 29, 18), 3, 3);
  QPainterPath d;
  d.moveTo(5, 9);
  d.lineTo(27, 9);
  d.lineTo(24, 20);
  d.lineTo(8, 20);
  d.closeSubpath();
  p.setBrush(QColor(70, 70, 85));
  p.drawPath(d);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(240, 200, 60));
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(8.5 + i * 3.75, 12.5), 1.3, 1.3);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10.4 + i * 3.75, 16.8), 1.3, 1.3);
}

// Two links of a chain, closed.
void drawConnect(QPainter& p) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0, 120, 100), 4));
  p.drawRoundedRect(QRectF(3, 10, 16, 12), 6, 6);
  p.setPen(QPen(QColor(0, 170, 140), 4));
  p.drawRoundedRect(QRectF(13, 10, 16, 12), 6, 6);
}

// Three sliders set to their places.
void drawSettings(QPainter& p) {
  p.setPen(QPen(QColor(90, 90, 100), 2));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(8 + 8 * i, 3), QPointF(8 + 8 * i, 29));
  p.setPen(QPen(QColor(80, 20, 110), 1));
  p.setBrush(QColor(150, 70, 200));
  const double knob[3] = {19, 9, 23};
  for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(3.5 + 8 * i, knob[i] - 3, 9, 6), 1.5, 1.5);
}

// A measuring instrument's dial, its needle well up the scale.
void drawTest(QPainter& p) {
  p.setPen(QPen(QColor(40, 40, 50), 1));
  p.setBrush(QColor(70, 75, 90));
  p.drawRoundedRect(QRectF(1.5, 3.5, 29, 25), 4, 4);
  p.setBrush(QColor(250, 250, 240));
  p.drawRoundedRect(QRectF(4.5, 6.5, 23, 15), 2, 2);
  const QPointF c(16, 21);
  p.setPen(QPen(QColor(40, 40, 50), 1));
  for (int k = 0; k <= 6; ++k) {
    const double a = M_PI * (0.85 - 0.7 * k / 6.0);
    p.drawLine(c + QPointF(std::cos(a) * 10, -std::sin(a) * 10),
               c + QPointF(std::cos(a) * 12.5, -std::sin(a) * 12.5));
  }
  p.setPen(QPen(QColor(210, 30, 30), 1.6));
  const double a = M_PI * 0.32;
  p.drawLine(c, c + QPointF(std::cos(a) * 12, -std::sin(a) * 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 30, 30));
  p.drawEllipse(QPointF(8, 25), 1.6, 1.6);
  p.setBrush(QColor(40, 40, 50));
  p.drawEllipse(QPointF(24, 25), 1.6, 1.6);
}

// A magnifying glass over the stored records.
void drawSearch(QPainter& p) {
  for (int i = 2; i >= 0; --i) {
    p.setPen(QPen(kOutline, 1));
    p.setBrush(i == 0 ? QColor(255, 255, 245) : QColor(220, 220, 205));
    p.drawRect(QRectF(2.5 + i * 3, 2.5 + i * 2, 16, 20));
  }
  p.setPen(QPen(QColor(40, 40, 50), 3.5));
  p.drawLine(QPointF(23, 23), QPointF(29.5, 29.5));
  p.setPen(QPen(QColor(40, 40, 50), 2));
  p.setBrush(QColor(190, 225, 255, 210));
  p.drawEllipse(QPointF(18, 18), 7, 7);
}

// A door with the way out.
void drawExit(QPainter& p) {
  p.setPen(QPen(QColor(90, 60, 30), 1));
  p.setBrush(QColor(160, 110, 60));
  p.drawRect(QRectF(4.5, 2.5, 15, 27));
  p.setBrush(QColor(240, 200, 60));
  p.drawEllipse(QPointF(16.5, 16), 1.4, 1.4);
  arrowRight(p, 12, 31, 16, QColor(210, 40, 40));
}

}  // namespace

QIcon toolbarIcon(int command) {
  static const struct {
    int command;
    void (*draw)(QPainter&);
  } kPictures[] = {
      {32772, drawImport},  {32773, drawExport},   {32774, drawSave}, {32775, drawPrint},  {32778, drawPort},
      {32771, drawConnect}, {32779, drawSettings}, {32776, drawTest}, {32780, drawSearch}, {32777, drawExit},
  };
  for (const auto& picture : kPictures)
    if (picture.command == command) return ui::toolBarPicture(32, picture.draw);
  return QIcon();
}

QIcon treeNodeIcon() {
  QIcon icon;
  for (bool selected : {false, true}) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(selected ? QColor(255, 204, 64) : QColor(230, 230, 230));
    p.drawRect(QRectF(2.5, 1.5, 10, 13));
    p.drawLine(QPointF(5, 5), QPointF(10, 5));
    p.drawLine(QPointF(5, 8), QPointF(10, 8));
    p.drawLine(QPointF(5, 11), QPointF(9, 11));
    icon.addPixmap(pm, selected ? QIcon::Selected : QIcon::Normal);
  }
  return icon;
}

}  // namespace varnex
