/*
 * Turns a text into pages of positioned one-line text items. It splits the text into paragraphs,
 * wraps those wider than the space between the margins, then deals the lines onto pages at a fixed
 * line height. Measuring, wrapping and painting all take their font from layout.style.
 */
#include "print/plain_text_report.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

namespace print {

std::shared_ptr<DisplayListReport> plainTextReport(const QString& title, const QString& text,
                                                   const PlainTextLayout& layout) {
  const QFont font = reportFont(layout.style.face, layout.style.pixelSize, layout.style.bold);
  const QFontMetricsF metrics(font);
  // Margins larger than the page would make the width or height negative, so both are kept at 1 or
  // more.
  const qreal width = std::max<qreal>(1, layout.pageSize.width() - 2 * layout.margin);
  const qreal height = std::max<qreal>(1, layout.pageSize.height() - 2 * layout.margin);
  // With the default style the pitch is at least 20 pixels (14 * 1.4 = 19.6, rounded up), so the
  // 971 pixels between the margins hold at most 48 lines.
  const qreal lineHeight = std::max<qreal>(
      1, std::ceil(std::max(metrics.lineSpacing(), layout.style.pixelSize * layout.lineFactor)));
  const int linesPerPage = std::max(1, static_cast<int>(height / lineHeight));

  // Every printed line: a paragraph of the text, or the part of a long one
  // that fits the width.
  QStringList lines;
  QString body = text;
  body.replace('\t', QStringLiteral("    "));
  // CR LF stands first in the pattern so that it counts as one line end, not as two with an empty
  // line between.
  const QStringList paragraphs = body.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (const QString& paragraph : paragraphs) {
    if (paragraph.isEmpty() || metrics.horizontalAdvance(paragraph) <= width) {
      lines << paragraph;
      continue;
    }
    QTextLayout wrap(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    wrap.setTextOption(option);
    wrap.beginLayout();
    for (QTextLine line = wrap.createLine(); line.isValid(); line = wrap.createLine()) {
      // The width decides where the line breaks, so it must be set before the start and length are
      // read.
      line.setLineWidth(width);
      lines << paragraph.mid(line.textStart(), line.textLength());
    }
    wrap.endLayout();
  }
  // A text that ends with a line end has no further line to print.
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();

  std::vector<Page> pages;
  Page page;
  int onPage = 0;
  for (const QString& line : lines) {
    // Tested before a line is placed, so a text that exactly fills a page adds no empty page after
    // it.
    if (onPage == linesPerPage) {
      pages.push_back(std::move(page));
      page = Page();
      onPage = 0;
    }
    if (!line.isEmpty())
      page.push_back(textItem(QRectF(layout.margin, layout.margin + onPage * lineHeight, width, lineHeight),
                              line, layout.style, Qt::AlignLeft | Qt::AlignVCenter));
    ++onPage;
  }
  pages.push_back(std::move(page));
  return std::make_shared<DisplayListReport>(title, std::move(pages), layout.pageSize);
}

}  // namespace print
