/*
 * Paints a report's pages onto paged devices through one shared loop, used by both printing and
 * PDF output, and keeps the printer the program shares. For each target the paper is expressed in
 * painter coordinates, a transform fits the report page onto it, and the report then paints in its
 * own pixels. Printing picks range and copies from the printer's settings, while the PDF is built
 * in a buffer and checked before it goes to disk.
 */
#include "print/renderer.h"

#include "platform/atomic_file.h"
#include "print/report.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace print {
namespace {

std::unique_ptr<QPrinter>& printerSlot() {
  static std::unique_ptr<QPrinter> printer;
  return printer;
}

void freeSharedPrinter() {
  printerSlot().reset();
}

QString tr(const char* text) {
  return QString::fromUtf8(text);
}

// Pages from..to (1-based, clamped) onto a painter active on `device`, whose
// paper is `paper` in painter coordinates.
void paintPagesOn(const Report& report, QPagedPaintDevice& device, QPainter& painter, const QRectF& paper,
                  int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, report.pageCount());
  const QTransform transform = pageTransform(report.pageSize(), paper);
  for (int page = from; page <= to; ++page) {
    // An active painter already has its first page open, so a break comes only between pages; one
    // before the first would give a blank sheet.
    if (page > from) device.newPage();
    painter.save();
    // This replaces the painter's transform rather than adding to it, so scaling can't build up
    // from page to page.
    painter.setTransform(transform);
    report.paintPage(painter, page - 1);
    painter.restore();
  }
}

}  // namespace

QPrinter& sharedPrinter() {
  std::unique_ptr<QPrinter>& slot = printerSlot();
  if (!slot) {
    slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
    slot->setPageSize(QPageSize(QPageSize::A4));
    slot->setPageOrientation(QPageLayout::Portrait);
    slot->setFullPage(true);
    // Post routines run as the application object is destroyed, so the printer goes then and not
    // during static destruction.
    qAddPostRoutine(freeSharedPrinter);
  }
  return *slot;
}

QTransform pageTransform(const QSizeF& pageSize, const QRectF& target) {
  QTransform t;
  if (pageSize.width() <= 0 || pageSize.height() <= 0 || target.isEmpty()) return t;
  const qreal scale = std::min(target.width() / pageSize.width(), target.height() / pageSize.height());
  const qreal dx = target.left() + (target.width() - pageSize.width() * scale) / 2;
  const qreal dy = target.top() + (target.height() - pageSize.height() * scale) / 2;
  // Qt applies the later call to points first: they are scaled, then moved by an offset in device
  // pixels. A 794 x 1123 page on a 1588 x 2400 target gets scale 2, dx 0 and dy 77.
  t.translate(dx, dy);
  t.scale(scale, scale);
  return t;
}

QRectF paperInPainter(const QPrinter& printer) {
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // Without full-page mode the painter's origin is the printable area's corner, so the paper
  // starts at negative coordinates: margins of 100 pixels put it at (-100, -100).
  return paper.translated(-(printer.fullPage() ? paper.topLeft() : page.topLeft()));
}

void paintPages(const Report& report, QPrinter& printer, QPainter& painter, int from, int to) {
  paintPagesOn(report, printer, painter, paperInPainter(printer), from, to);
}

bool printReport(const Report& report, QPrinter& printer, QString* error) {
  int from = 1;
  int to = report.pageCount();
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = printer.fromPage();
    // An end page of 0 means up to the last. With 5 pages, 4 to 9 prints 4 and 5, while 7 to 9
    // fails below before a job is started.
    to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
  }
  if (from > to) {
    if (error) *error = tr("所选页码范围内没有可打印的页。");
    return false;
  }
  printer.setDocName(report.title());
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error)
      *error = printer.outputFileName().isEmpty()
                   ? tr("打印机无法启动。")
                   : tr("无法写入文件 %1。").arg(QDir::toNativeSeparators(printer.outputFileName()));
    return false;
  }
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
  for (int c = 0; c < copies; ++c) {
    // The page loop opens no page before its first, so each further copy needs this break. Copies
    // come out as whole sets: 2, 3, 2, 3.
    if (c > 0) printer.newPage();
    paintPages(report, printer, painter, from, to);
  }
  if (!painter.end()) {
    if (error) *error = tr("打印未能完成。");
    return false;
  }
  return true;
}

bool writePdf(const Report& report, const QString& path, QString* error) {
  // The document is made in memory and written by the one whole-file write,
  // so no scratch folder is involved and a file that cannot be written whole
  // (a full disk) is not put in place: the old file stays.
  QByteArray bytes;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&out);
    pdf.setResolution(1200);
    const QSizeF px = report.pageSize();
    const bool landscape = px.width() > px.height();
    // Pixels at 96 per inch become points at 72. The size is given upright and the orientation
    // turns it, so a 1123 x 794 page is described as 595.5 x 842.25 points, landscape.
    const QSizeF portraitPoints = landscape ? QSizeF(px.height() * 0.75, px.width() * 0.75)
                                            : QSizeF(px.width() * 0.75, px.height() * 0.75);
    pdf.setPageLayout(
        QPageLayout(QPageSize(portraitPoints, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    pdf.setTitle(report.title());
    pdf.setCreator(QCoreApplication::applicationName());
    QPainter painter;
    if (!painter.begin(&pdf)) {
      if (error) *error = tr("无法创建PDF文件。");
      return false;
    }
    paintPagesOn(report, pdf, painter, QRectF(0, 0, pdf.width(), pdf.height()), 1, report.pageCount());
    if (!painter.end()) {
      if (error) *error = tr("PDF文件未能写完。");
      return false;
    }
  }
  // Checked after the block has destroyed painter, writer and buffer, so the bytes are final; a
  // document lacking its header or end marker never replaces the old file.
  if (!bytes.startsWith("%PDF") || !bytes.trimmed().endsWith("%%EOF")) {
    if (error) *error = tr("PDF文件未能写完。");
    return false;
  }
  return platform::writeFileAtomically(path, bytes, error);
}

}  // namespace print
