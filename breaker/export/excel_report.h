// The Excel export of a test: one sheet laid out cell by cell, a title over
// A1:H2, the title block in rows 3-7, the results grid from row 8, the note
// on units over row 21, borders over A3:H20 and the chart picture below the
// table, printed on one A4 page. The workbook is built in memory and written once it is complete, so
// a cancel or a failure leaves no target behind.
#pragma once

#include "report_content.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace office {
class Sheet;
}

namespace brevik {

// The first sheet row that takes the results grid, and the note's row.
constexpr int kExcelGridRow = 8;
constexpr int kExcelNoteRow = 21;
// The sheet prints as the printed report: one A4 portrait page with these
// margins, the table and the picture scaled to fit it.
constexpr double kExcelPageMarginMm = 10;
// Where the chart picture stands, in points.
constexpr double kExcelChartLeft = 0;
constexpr double kExcelChartTop = 340;
constexpr double kExcelChartWidth = 600;

// The picture's height: 600 points scaled by the screen's aspect ratio, to
// the nearest whole point (1024 x 768 -> 450, 1280 x 1024 -> 480); 0 for an
// empty screen size.
int ExcelChartHeight(const QSize& screen);

// The sheet's contents in the current language (gbChinese), and its page
// set-up.
void WriteExcelReport(office::Sheet& sheet, const TReportContent& content);
// The chart picture at (0, 340), 600 points wide.
void InsertExcelChart(office::Sheet& sheet, const QByteArray& png, const QSize& screen);

// The export behind the busy window: its tip, ranges and three steps, each
// of which the operator may cancel; `screen` is the screen's size in pixels.
TExportOutcome ExportExcelReport(const TReportContent& content, const QByteArray& png, const QSize& screen,
                                 const QString& target, platform::ProgressReporter* busy);

}  // namespace brevik
