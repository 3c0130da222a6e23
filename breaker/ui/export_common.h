// What the Word and Excel exports share in the main window: the chart
// picture, the save dialog into the "Report" folder, the texts read from the
// title fields and the visible results grid, and the busy window.
#pragma once

#include "export/report_content.h"

#include <QByteArray>
#include <QString>

class TFrmProcess;

namespace brevik {

class TFrmMain;

// SaveChartPicture: the curve chart as it shows, as PNG bytes, also kept as
// "t.png" in the program's folder (the file is a by-product: the export uses
// the bytes, so a folder it cannot be written to does not stop it).
QByteArray SaveChartPicture(TFrmMain& main);

// The first steps of both export actions: the curve page shown, the chart
// picture taken, the "Report" folder made, the save dialog asked (title,
// filter of `suffix`), and the target named from the chosen file. Empty when
// the operator cancelled. *png receives the chart picture.
QString AskExportTarget(TFrmMain& main, const QString& suffix, QByteArray* png);

// The title texts and the results grid shown (the channel grid, or the
// phase summary in three-phase mode), 13 rows.
TReportContent ReportContentOf(const TFrmMain& main);

// A warning box with the product title, owned by the main window.
void ExportWarning(TFrmMain& main, const QString& text);

// Has the desktop show what an export wrote: the document itself, or the
// folder that holds it (`folder`); when the desktop cannot, a warning box
// says where the file was saved.
void ShowExportedFile(TFrmMain& main, const QString& target, bool folder);

// The busy window of one export, owned by the application.
TFrmProcess* OpenExportBusy();

}  // namespace brevik
