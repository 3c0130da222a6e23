// The Word export of a test: the report template "Model/Model.pat" filled
// with the title texts (table 1, rows 1-5, columns 2 and 4) and the results
// grid (rows 6-18), the chart picture put where the template holds the word
// "pic", and the document written under the target's name. The document is
// built in memory and stored through a temporary file, so a cancel or a
// failure leaves no target behind (and an older file of that name as it was).
#pragma once

#include "report_content.h"

#include <QByteArray>
#include <QString>

namespace office {
class TemplateDocument;
struct Error;
}  // namespace office

namespace brevik {

// The chart picture's size in the document, in points.
constexpr double kWordChartWidth = 469;
constexpr double kWordChartHeight = 350;
// The first row of table 1 that takes the results grid.
constexpr int kWordGridRow = 6;

// AppPath + "Model/Model.pat", the template's place beside the program.
QString TemplateFilePath();

// Table 1: the ten title cells and every grid cell (column c, row r, from 0)
// at (r + 6, c + 1). False (NotFound) when the table has not those cells.
bool FillWordTable(office::TemplateDocument& doc, const TReportContent& content, office::Error* error);
// The picture at the whole word "pic" (or at the start of the body when the
// template has no such word), 469 x 350 points.
bool InsertWordChart(office::TemplateDocument& doc, const QByteArray& png, office::Error* error);

// The export behind the busy window: its tips, ranges and three steps, each
// of which the operator may cancel. `templatePath` is the template found by
// the caller, `png` the chart picture.
TExportOutcome ExportWordReport(const QString& templatePath, const TReportContent& content,
                                const QByteArray& png, const QString& target,
                                platform::ProgressReporter* busy);

}  // namespace brevik
