// A report as a list of drawing items per page, in page pixels: texts in a
// box with an alignment, lines, rectangles and polylines. A report that is
// laid out by plain code (and tested as data) builds its pages as display
// lists; DisplayListReport paints them. It holds a copy of everything, so a
// preview or a print made from it never reads the program's data again.
//
//   print::Page page;
//   page.push_back(print::textItem({0, 20, 794, 26}, "Ratoxa 1.1",
//                                    {print::Face::Sans, 19, true}, Qt::AlignHCenter | Qt::AlignTop));
//   page.push_back(print::lineItem({38, 116}, {756, 116}));
//   auto report = std::make_shared<print::DisplayListReport>("Ratoxa", std::vector<print::Page>{page});
#pragma once

#include "print/report.h"
#include "print/report_fonts.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

namespace print {

struct TextStyle {
  Face face = Face::Sans;
  qreal pixelSize = 13;
  bool bold = false;
  QColor color = Qt::black;
  bool operator==(const TextStyle& o) const {
    return face == o.face && pixelSize == o.pixelSize && bold == o.bold && color == o.color;
  }
};

struct Item {
  enum class Kind { Text, Line, Rect, Polyline };

  Kind kind = Kind::Text;
  // Text: the box the text is aligned in. Rect: the rectangle.
  QRectF rect;
  // Text only.
  QString text;
  int align = Qt::AlignLeft | Qt::AlignTop;  // Qt::Alignment flags, plus Qt::TextWordWrap
  bool clip = false;                         // false: a text wider than its box runs on past it
  TextStyle style;
  // Line: two points; Polyline: every point.
  QPolygonF points;
  // Pen of lines, rectangles and polylines; width in page pixels (0: hairline).
  QColor pen = Qt::black;
  qreal penWidth = 1;
  // Rect only; transparent: not filled.
  QColor fill = Qt::transparent;

  bool operator==(const Item& o) const;
  bool operator!=(const Item& o) const { return !(*this == o); }
};

// The items, made with their defaults filled in.
Item textItem(const QRectF& box, const QString& text, const TextStyle& style = {},
              int align = Qt::AlignLeft | Qt::AlignTop, bool clip = false);
Item lineItem(const QPointF& from, const QPointF& to, qreal width = 1, const QColor& pen = Qt::black);
Item boxItem(const QRectF& rect, qreal width = 1, const QColor& pen = Qt::black,
             const QColor& fill = Qt::transparent);
Item polylineItem(const QPolygonF& points, qreal width = 1, const QColor& pen = Qt::black);

using Page = std::vector<Item>;

// Paints one page's items in order (later items over earlier ones).
void paintItems(QPainter& painter, const Page& page);

class DisplayListReport : public Report {
 public:
  DisplayListReport(QString title, std::vector<Page> pages, QSizeF pageSize = QSizeF(kA4Width, kA4Height));

  QString title() const override { return title_; }
  int pageCount() const override { return static_cast<int>(pages_.size()); }
  QSizeF pageSize() const override { return pageSize_; }
  void paintPage(QPainter& painter, int index) const override;

  const std::vector<Page>& pages() const { return pages_; }

 private:
  QString title_;
  std::vector<Page> pages_;
  QSizeF pageSize_;
};

}  // namespace print
