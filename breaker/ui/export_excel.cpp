// The Excel export (ActExportExcel): the loaded test as a workbook laid out
// cell by cell, and its folder shown with the desktop's file manager.
#include "main_dialogs.h"

#include "export_common.h"
#include "frm_main.h"

#include "export/excel_report.h"
#include "frm_process.h"
#include "office/open_path.h"
#include "platform/delay.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace brevik {

namespace {

QSize ScreenSize(const TFrmMain& main) {
  const QScreen* screen = main.screen() ? main.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

}  // namespace

void ExportExcel(TFrmMain& main) {
  QByteArray png;
  const QString target = AskExportTarget(main, QStringLiteral(".xlsx"), &png);
  if (target.isEmpty()) return;
  TFrmProcess* busy = OpenExportBusy();
  const TExportOutcome outcome =
      ExportExcelReport(ReportContentOf(main), png, ScreenSize(main), target, busy);
  CloseProgress(busy);
  if (outcome.failed()) ExportWarning(main, outcome.boxText());
  // After a failure too the folder is shown, as the operator then looks
  // there for what was written before.
  if (!outcome.cancelled()) {
    platform::delayMs(100);
    if (outcome.failed())
      office::openPath(QFileInfo(target).absolutePath());
    else
      ShowExportedFile(main, target, true);
  }
}

}  // namespace brevik
