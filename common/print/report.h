// The report interface of the print layer. A report paints each of its pages
// with QPainter in the page's own pixel space: (0, 0) is the top-left corner
// of the paper and pageSize() its bottom-right corner, 96 pixels to the inch
// (A4 portrait is 794 x 1123). The renderer (print/renderer.h) maps that space
// onto a printer page, a preview page or a PDF page, so one paintPage serves
// all three and the report never sees device pixels.
//
// Rules for paintPage:
// - size fonts in pixels (QFont::setPixelSize, or print::reportFont), never in
//   points: points would be scaled twice on a high-resolution printer;
// - paint the same thing every time for the same index (a preview repaints
//   and a print from the preview paints again);
// - leave the painter's state as it was given (save/restore).
#pragma once

#include <QSizeF>
#include <QString>

class QPainter;

namespace print {

// A4 portrait at 96 dpi, in page pixels.
constexpr int kA4Width = 794;
constexpr int kA4Height = 1123;

class Report {
 public:
  virtual ~Report() = default;

  // Caption of the preview window and document name of a print job.
  virtual QString title() const = 0;
  // At least 1 for a report that prints anything.
  virtual int pageCount() const = 0;
  // Every page has this size; the renderer scales it to fit the paper.
  virtual QSizeF pageSize() const { return QSizeF(kA4Width, kA4Height); }
  // Paints page `index` (0 .. pageCount() - 1).
  virtual void paintPage(QPainter& painter, int index) const = 0;
};

}  // namespace print
