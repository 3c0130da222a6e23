// The printed report of the main window (print and print preview: the
// entry points PrintReport and PreviewReport of main_dialogs.h), and what it
// reads of the window.
#pragma once

#include "report_layout.h"

#include <functional>
#include <memory>

class QWidget;

namespace print {
class DisplayListReport;
}

namespace brevik {

class TFrmMain;

// The title block and the visible results grid as the window shows them,
// the labels in the language of the program.
ReportTexts FillReport(const TFrmMain& main);
// The filtered curves, contacts and chart settings of the loaded test.
ReportCurves CollectReportCurves(const TFrmMain& main);
// The page of the loaded test: black for the printout, coloured for the preview.
std::shared_ptr<print::DisplayListReport> BuildReport(const TFrmMain& main, bool black);

// How a print finds its printer and asks for a PDF file when there is none;
// tests replace them. Unset: the system's printer list, and a save dialog.
struct ReportPrinting {
  std::function<bool()> hasPrinter;
  std::function<QString(QWidget* parent)> pdfPath;
};
ReportPrinting& reportPrinting();

}  // namespace brevik
