#include "ui/grid_drawing.h"

#include <QPainter>

namespace ratoxa {

void DrawRaisedCell(QPainter* p, const QRect& r, const QString& text, const QPalette& pal, const QFont& font) {
  p->save();
  p->fillRect(r, pal.color(QPalette::Button));
  p->setPen(Qt::white);
  p->drawLine(r.topLeft(), r.bottomLeft());
  p->drawLine(r.topLeft(), r.topRight());
  p->setPen(Qt::black);
  p->drawLine(r.topRight(), r.bottomRight());
  p->drawLine(r.bottomLeft(), r.bottomRight());
  p->setFont(font);
  p->setPen(pal.color(QPalette::ButtonText));
  p->drawText(r.translated(-2, 0), Qt::AlignCenter, text);
  p->restore();
}

void TGridCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (index.column() == 0) {
    DrawRaisedCell(p, option.rect, text, option.palette, option.font);
    return;
  }
  const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
  p->save();
  p->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base));
  p->setPen(selected ? Qt::white : Qt::black);
  p->setFont(option.font);
  p->drawText(option.rect, Qt::AlignCenter, text);
  p->restore();
}

TRaisedHeader::TRaisedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setHighlightSections(false);
}

void TRaisedHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  DrawRaisedCell(p, rect, text, palette(), font());
}

}  // namespace ratoxa
