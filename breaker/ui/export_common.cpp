/*
 * Gathers from the main window what a report export needs: the chart picture, the target path and
 * the texts. An export calls AskExportTarget first and stops on an empty result, then opens the
 * busy window, builds the content and finally shows the file or its folder. All state is read from
 * the TFrmMain passed in; nothing is kept here between calls.
 */
#include "export_common.h"

#include "frm_main.h"

#include "curve_chart.h"
#include "frm_process.h"
#include "office/open_path.h"
#include "platform/atomic_file.h"
#include "platform/delay.h"
#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace brevik {

namespace {

constexpr int kGridRows = 13;

}  // namespace

// The chart is encoded once into memory, and the same bytes go to the file and to the caller. The
// result does not depend on the write.
QByteArray SaveChartPicture(TFrmMain& main) {
  const QPixmap picture = main.MyChart->grab();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  platform::writeFileAtomically(AppPath + QStringLiteral("t.png"), png);
  return png;
}

// The picture is taken after the curve page is brought up and before the dialog opens, so *png is
// filled even when an empty string comes back.
QString AskExportTarget(TFrmMain& main, const QString& suffix, QByteArray* png) {
  main.ActParaExecute();
  platform::delayMs(10);
  *png = SaveChartPicture(main);
  const QString folder = AppPath + QStringLiteral("Report");
  QDir().mkpath(folder);
  // For ".xlsx" this gives "Report file(*.xlsx)"; Qt takes the pattern from the brackets.
  const QString filter =
      (gbChinese ? QStringLiteral("试验报告文件(*%1)") : QStringLiteral("Report file(*%1)")).arg(suffix);
  const QString chosen =
      TFrmMain::ChooseFile(&main, true, folder, filter, LangText("导出测试数据", "export test data"));
  if (chosen.isEmpty()) return QString();
  platform::delayMs(10);
  return ExportTarget(chosen, suffix);
}

TReportContent ReportContentOf(const TFrmMain& main) {
  TReportContent content;
  content.titles = main.titleTexts();
  const bool phases = main.phaseTableShown();
  const int columns = phases ? 4 : main.channelColumns();
  // The cell readers take the column first and then the row. In three-phase mode the result is 13
  // lists of 4 texts each.
  for (int r = 0; r < kGridRows; ++r) {
    QStringList row;
    for (int c = 0; c < columns; ++c) row << (phases ? main.phaseCell(c, r) : main.channelCell(c, r));
    content.grid << row;
  }
  return content;
}

void ExportWarning(TFrmMain& main, const QString& text) {
  platform::messageBox(&main, text, ProductTitle(), platform::MsgIcon::Warning);
}

void ShowExportedFile(TFrmMain& main, const QString& target, bool folder) {
  // The form with native separators is only for the message; opening uses the path as it came.
  const QString path = QDir::toNativeSeparators(target);
  if (folder ? office::openPath(QFileInfo(target).absolutePath()) : office::openPath(target)) return;
  ExportWarning(main, folder ? LangText("试验报告已保存到 %1，但未能打开它所在的文件夹。",
                                        "The report was saved to %1, but its folder could not be opened.")
                                   .arg(path)
                             : LangText("试验报告已保存到 %1，但未能打开。",
                                        "The report was saved to %1, but it could not be opened.")
                                   .arg(path));
}

// The window has no parent and is shown without blocking, so the export goes on at once. The
// caller must close it, as ExportExcel does with CloseProgress.
TFrmProcess* OpenExportBusy() {
  auto* busy = new TFrmProcess(nullptr);
  busy->show();
  return busy;
}

}  // namespace brevik
