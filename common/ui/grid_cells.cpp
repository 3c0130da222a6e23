/*
 * Paints single grid cells with the caller's painter, whose pen and font each function saves and
 * restores so that they don't carry over into the next cell.
 */
#include "grid_cells.h"

#include <QPainter>
#include <QStyleOptionViewItem>

void DrawRaisedCell(QPainter* p, const QRect& r, const QString& text, const QPalette& pal, const QFont& font) {
  p->save();
  p->fillRect(r, pal.color(QPalette::Button));
  p->setPen(Qt::white);
  p->drawLine(r.topLeft(), r.bottomLeft());
  p->drawLine(r.topLeft(), r.topRight());
  // Black comes after white, so the top right and bottom left corners, which both colours share,
  // end up black.
  p->setPen(Qt::black);
  p->drawLine(r.topRight(), r.bottomRight());
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->setFont(font);
  p->setPen(pal.color(QPalette::ButtonText));
  p->drawText(r.translated(-2, 0), Qt::AlignCenter, text);
  p->restore();
}

void DrawDataCell(QPainter* p, const QStyleOptionViewItem& option, const QString& text) {
  // Either state is enough: a focused cell is highlighted even when it isn't selected.
  const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
  p->save();
  p->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base));
  p->setPen(selected ? Qt::white : Qt::black);
  p->setFont(option.font);
  if (!text.isEmpty()) p->drawText(option.rect, Qt::AlignCenter, text);
  p->restore();
}
