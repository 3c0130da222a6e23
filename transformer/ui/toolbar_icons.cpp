/*
 * Paints the icons in memory with QPainter instead of loading images: toolbarIcon looks its
 * command up in a table of colours and glyphs and draws a shaded tile, and treeNodeIcon draws one
 * small page for each icon mode. Both create a QPixmap, so the QGuiApplication has to exist before
 * either is called.
 */
#include "ui/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace varnex {
namespace {

struct Look {
  int command;
  QColor colour;
  const char* glyph;
};

const Look kLooks[] = {
    {32772, QColor(46, 125, 50), "入"},  {32773, QColor(21, 101, 192), "出"}, {32774, QColor(96, 125, 139), "存"},
    {32775, QColor(69, 90, 100), "印"},  {32778, QColor(239, 108, 0), "口"},  {32771, QColor(0, 137, 123), "连"},
    {32779, QColor(123, 31, 162), "设"}, {32776, QColor(198, 40, 40), "测"},  {32780, QColor(2, 119, 189), "搜"},
    {32777, QColor(97, 97, 97), "退"},
};

}  // namespace

QIcon toolbarIcon(int command) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  // Grey and a question mark remain for a command that the table lacks, so an unknown number still
  // gives a visible icon.
  QColor colour(120, 120, 120);
  QString glyph = QStringLiteral("?");
  for (const Look& l : kLooks)
    if (l.command == command) {
      colour = l.colour;
      glyph = QString::fromUtf8(l.glyph);
    }
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, 32);
  g.setColorAt(0, colour.lighter(140));
  g.setColorAt(1, colour.darker(115));
  p.setBrush(g);
  p.setPen(QPen(colour.darker(150), 1));
  // The half-pixel offset lets the one-pixel pen cover whole pixels: the left edge, centred on
  // 1.5, fills 1 to 2, and the right edge, at 1.5 + 29 = 30.5, fills 30 to 31.
  p.drawRoundedRect(QRectF(1.5, 1.5, 29, 29), 6, 6);
  QFont f = p.font();
  f.setPixelSize(18);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, glyph);
  return QIcon(pm);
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
