// How the record grids draw their cells: data cells centred, white on the
// selection colour when selected; the number column and the header row
// raised, with a white edge on the left and top and a black one on the right
// and bottom, the text centred 2 pixels left of the middle.
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

namespace ratoxa {

class TGridCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TRaisedHeader : public QHeaderView {
 public:
  explicit TRaisedHeader(QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override;
};

}  // namespace ratoxa
