// How the programs' grids draw their cells, as the original string grids
// did: a raised cell (button colour, a white edge left and top, a black one
// right and bottom, the text centred 2 pixels left of the middle) for
// headings and number columns, and a data cell (window colour, or white on
// the selection colour when selected or focused, the text centred).
#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

void DrawRaisedCell(QPainter* p, const QRect& r, const QString& text, const QPalette& pal, const QFont& font);
void DrawDataCell(QPainter* p, const QStyleOptionViewItem& option, const QString& text);
