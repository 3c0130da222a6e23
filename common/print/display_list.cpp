/*
 * Builds pages of drawing items and replays them through a QPainter. The item functions fill only
 * the fields their kind uses and leave the rest at the defaults; paintItems picks the draw call by
 * kind, so a kind and its fields must agree. DisplayListReport holds the finished pages and hands
 * them to paintItems one at a time, without changing them, so a page can be painted repeatedly.
 */
#include "print/display_list.h"

#include <QPainter>
#include <QPen>

#include <utility>

namespace print {

Item textItem(const QRectF& box, const QString& text, const TextStyle& style, int align, bool clip) {
  Item i;
  i.kind = Item::Kind::Text;
  i.rect = box;
  i.text = text;
  i.style = style;
  i.align = align;
  i.clip = clip;
  return i;
}

Item lineItem(const QPointF& from, const QPointF& to, qreal width, const QColor& pen) {
  Item i;
  i.kind = Item::Kind::Line;
  // Both ends go into points, which lets paintItems draw a line and a polyline with the same code.
  i.points = QPolygonF({from, to});
  i.penWidth = width;
  i.pen = pen;
  return i;
}

Item boxItem(const QRectF& rect, qreal width, const QColor& pen, const QColor& fill) {
  Item i;
  i.kind = Item::Kind::Rect;
  i.rect = rect;
  i.penWidth = width;
  i.pen = pen;
  i.fill = fill;
  return i;
}

Item polylineItem(const QPolygonF& points, qreal width, const QColor& pen) {
  Item i;
  i.kind = Item::Kind::Polyline;
  i.points = points;
  i.penWidth = width;
  i.pen = pen;
  return i;
}

bool Item::operator==(const Item& o) const {
  // A field added to Item must be compared here too, or items that differ only in it count as
  // equal.
  return kind == o.kind && rect == o.rect && text == o.text && align == o.align && clip == o.clip &&
         style == o.style && points == o.points && pen == o.pen && penWidth == o.penWidth && fill == o.fill;
}

void paintItems(QPainter& painter, const Page& page) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const Item& item : page) {
    switch (item.kind) {
      case Item::Kind::Text: {
        painter.setFont(reportFont(item.style.face, item.style.pixelSize, item.style.bold));
        painter.setPen(item.style.color);
        int flags = item.align;
        // Qt cuts text off at its box unless TextDontClip is set, hence the inverted test.
        if (!item.clip) flags |= Qt::TextDontClip;
        painter.drawText(item.rect, flags, item.text);
        break;
      }
      case Item::Kind::Line:
      case Item::Kind::Polyline: {
        QPen pen(item.pen, item.penWidth);
        // A flat cap ends the stroke exactly at its end points; QPen's default square cap would
        // add half the pen width, 1 pixel at each end for width 2.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(item.points);
        break;
      }
      case Item::Kind::Rect: {
        // Alpha 0 drops the outline, and likewise the fill below; a pen width of 0 still draws a
        // hairline.
        painter.setPen(item.pen.alpha() == 0 ? QPen(Qt::NoPen) : QPen(item.pen, item.penWidth));
        painter.setBrush(item.fill.alpha() == 0 ? QBrush(Qt::NoBrush) : QBrush(item.fill));
        painter.drawRect(item.rect);
        break;
      }
    }
  }
  painter.restore();
}

DisplayListReport::DisplayListReport(QString title, std::vector<Page> pages, QSizeF pageSize)
    : title_(std::move(title)), pages_(std::move(pages)), pageSize_(pageSize) {}

void DisplayListReport::paintPage(QPainter& painter, int index) const {
  // Tested before the cast, since a negative index would turn into a huge size_t.
  if (index < 0 || index >= pageCount()) return;
  paintItems(painter, pages_[static_cast<size_t>(index)]);
}

}  // namespace print
