// The renderer of the print layer: one report (print/report.h), painted onto
// a printer, onto the pages of a preview, or into a PDF file. The report's
// page space is scaled uniformly to fit the paper and centred on it, so an A4
// report fills an A4 sheet exactly and shrinks to fit a smaller one.
//
// Printing goes to the program's one QPrinter, sharedPrinter(): the page
// set-up and print dialogs change it, and every print and preview of the
// program uses it.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

class QPainter;
class QPrinter;

namespace print {

class Report;

// The program's printer: high resolution, A4 portrait, full page (reports
// keep their own margins). Created on first use (needs a QGuiApplication) and
// freed when the application goes.
QPrinter& sharedPrinter();

// The transform from page pixels of a page of `pageSize` onto `target`, a
// rectangle in device pixels: uniform scale to fit, centred.
QTransform pageTransform(const QSizeF& pageSize, const QRectF& target);

// The paper in the printer's painter coordinates (device pixels), whether or
// not the printer is in full-page mode.
QRectF paperInPainter(const QPrinter& printer);

// Paints pages from..to (1-based, inclusive, clamped to the report) onto a
// painter that is active on `printer`, one printer page each. For the
// preview's paint request (QPrintPreviewWidget::paintRequested) and for
// printReport.
void paintPages(const Report& report, QPrinter& printer, QPainter& painter, int from, int to);

// Prints the report on `printer`: the page range the printer has set (its
// print dialog), every page otherwise; as many copies as the printer asks
// for when it does not make them itself. False, with *error, when the
// printer cannot be started (no printer, an output file that cannot be
// written).
bool printReport(const Report& report, QPrinter& printer, QString* error = nullptr);

// Writes the report as a PDF file, pages of the report's own size, the fonts
// embedded. The document is made whole in memory and then written by
// platform::writeFileAtomically: the file is replaced whole or not at all,
// and *error says why not (a full disk among others).
bool writePdf(const Report& report, const QString& path, QString* error = nullptr);

}  // namespace print
