/*
 * Draws the record grids by handing an item's or header section's text to shared cell routines:
 * column 0 and the horizontal header get the raised look, the other columns the plain data look.
 */
#include "ui/grid_drawing.h"

#include "grid_cells.h"

#include <QPainter>

namespace ratoxa {

void TGridCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QString text = index.data(Qt::DisplayRole).toString();
  if (index.column() == 0) {
    DrawRaisedCell(p, option.rect, text, option.palette, option.font);
    return;
  }
  DrawDataCell(p, option, text);
}

TRaisedHeader::TRaisedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setSectionResizeMode(QHeaderView::Interactive);
  setHighlightSections(false);
}

void TRaisedHeader::paintSection(QPainter* p, const QRect& rect, int logicalIndex) const {
  // A header can be painted before a model is attached; its sections are then drawn with empty
  // text.
  const QString text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  DrawRaisedCell(p, rect, text, palette(), font());
}

}  // namespace ratoxa
