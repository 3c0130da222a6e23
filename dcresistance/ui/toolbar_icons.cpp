#include "ui/toolbar_icons.h"

#include "ui/toolbar_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvex {

namespace {

void drawSave(QPainter& p) {
  p.setBrush(QColor(40, 80, 160));
  p.drawRoundedRect(4, 4, 24, 24, 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(9, 5, 14, 9);
  p.setBrush(QColor(200, 200, 200));
  p.drawRect(8, 18, 16, 9);
}

void drawPrint(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawRect(9, 3, 14, 10);
  p.setBrush(QColor(90, 90, 100));
  p.drawRoundedRect(3, 12, 26, 12, 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(8, 20, 16, 9);
  p.drawLine(11, 23, 21, 23);
  p.drawLine(11, 26, 19, 26);
}

void drawPort(QPainter& p) {
  p.setBrush(QColor(70, 70, 80));
  QPainterPath d;
  d.moveTo(3, 9);
  d.lineTo(29, 9);
  d.lineTo(25, 23);
  d.lineTo(7, 23);
  d.closeSubpath();
  p.drawPath(d);
  p.setBrush(QColor(230, 200, 60));
  // Five pins above four, 3.75 apart; the lower row starts 2 further right, so its pins sit
  // roughly between the upper ones.
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(8.5 + i * 3.75, 13.5), 1.3, 1.3);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10.5 + i * 3.75, 18.5), 1.3, 1.3);
}

void drawConnect(QPainter& p) {
  QPen pen(QColor(30, 120, 60), 3.5);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // The two links overlap between x = 14 and x = 18, which makes them look joined.
  p.drawRoundedRect(QRectF(3, 11, 15, 10), 5, 5);
  p.drawRoundedRect(QRectF(14, 11, 15, 10), 5, 5);
}

void drawThermometer(QPainter& p) {
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(13, 3, 6, 20), 3, 3);
  p.setBrush(QColor(210, 40, 40));
  p.drawEllipse(QPointF(16, 25), 5, 5);
  // Drawn after the bulb and down to y = 24, so the column runs into the bulb, whose top is at y =
  // 20.
  p.drawRect(QRectF(14.5, 10, 3, 14));
  for (int y = 6; y < 22; y += 4) p.drawLine(20, y, 23, y);
}

void drawRecords(QPainter& p) {
  // Counts down so that the front sheet, i = 0, is painted last and covers the others.
  for (int i = 2; i >= 0; --i) {
    p.setBrush(i == 0 ? QColor(250, 250, 235) : QColor(220, 220, 200));
    p.drawRect(5 + i * 3, 4 + i * 2, 18, 22);
  }
  for (int y = 10; y < 24; y += 4) p.drawLine(8, y, 19, y);
}

void drawExit(QPainter& p) {
  p.setBrush(QColor(150, 100, 60));
  p.drawRect(5, 3, 14, 26);
  // Set after the door is drawn, so the red outlines the arrow alone.
  QPen pen(QColor(200, 30, 30), 3);
  p.setPen(pen);
  p.drawLine(14, 16, 28, 16);
  p.drawLine(23, 11, 28, 16);
  p.drawLine(23, 21, 28, 16);
}

}  // namespace

QIcon toolbarIcon(int number) {
  return ui::toolBarPicture(32, [number](QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    switch (number) {
      case 132:
        drawPort(p);
        break;
      case 133:
        drawThermometer(p);
        break;
      case 134:
        drawExit(p);
        break;
      case 135:
        drawRecords(p);
        break;
      case 138:
        drawConnect(p);
        break;
      case 139:
        drawSave(p);
        break;
      case 140:
        drawPrint(p);
        break;
      default:
        break;
    }
  });
}

}  // namespace quorvex
