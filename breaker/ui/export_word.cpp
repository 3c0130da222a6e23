// The Word export (ActExportWord): the report template filled with the
// loaded test and shown with the desktop's word processor.
#include "main_dialogs.h"

#include "export_common.h"
#include "frm_main.h"

#include "export/word_report.h"
#include "frm_process.h"
#include "platform/delay.h"
#include "records/program_state.h"

#include <QFileInfo>

namespace brevik {

namespace {

// GetTemplatePath: the template's path, or empty after a message when it is
// missing.
QString GetTemplatePath(TFrmMain& main) {
  const QString path = TemplateFilePath();
  if (QFileInfo(path).isFile()) return path;
  ExportWarning(main, LangText("系统数据已遭到破坏！\r\r请重新安装系统！", "Can not find Model file!"));
  return QString();
}

void ExportWordTo(TFrmMain& main, const QString& target, const QByteArray& png) {
  const QString templ = GetTemplatePath(main);
  if (templ.isEmpty()) return;
  TFrmProcess* busy = OpenExportBusy();
  const TExportOutcome outcome = ExportWordReport(templ, ReportContentOf(main), png, target, busy);
  if (outcome.failed()) {
    ExportWarning(main, outcome.boxText());
  } else if (outcome.done()) {
    platform::delayMs(500);
    ShowExportedFile(main, target, false);
  }
  CloseProgress(busy);
}

}  // namespace

void ExportWord(TFrmMain& main) {
  QByteArray png;
  const QString target = AskExportTarget(main, QStringLiteral(".docx"), &png);
  if (target.isEmpty()) return;
  ExportWordTo(main, target, png);
}

}  // namespace brevik
