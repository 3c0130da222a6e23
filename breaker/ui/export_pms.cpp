#include "export_pms.h"

#include "export_common.h"
#include "frm_main.h"
#include "main_dialogs.h"

#include "frm_process.h"
#include "office/open_path.h"
#include "platform/c_format.h"
#include "platform/delay.h"
#include "program_analysis.h"
#include "records/program_state.h"
#include "travel_analysis.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>

namespace brevik {

namespace {

// The static is built on first use, so it exists however early a chooser is set; while it is empty
// the Qt dialog is used.
PmsFileChooser& pmsChooser() {
  static PmsFileChooser chooser;
  return chooser;
}

QString ChoosePmsFile(QWidget* parent, const QString& folder, const QStringList& entries,
                      const QString& title, int* entry) {
  if (pmsChooser()) return pmsChooser()(parent, folder, entries, title, entry);
  QFileDialog dlg(parent, title, folder);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  // Choosing an existing workbook is how an item is added to it.
  dlg.setOption(QFileDialog::DontConfirmOverwrite);
  dlg.setNameFilters(entries);
  dlg.selectFile(QString());
  // On a cancel *entry keeps the caller's value.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  *entry = int(entries.indexOf(dlg.selectedNameFilter()));
  return dlg.selectedFiles().first();
}

constexpr int kGridRows = 13;

}  // namespace

// An empty function brings the Qt dialog back.
void SetPmsFileChooser(PmsFileChooser chooser) {
  pmsChooser() = std::move(chooser);
}

TPmsInput PmsInputOf(const TFrmMain& main) {
  TPmsInput in;
  const int columns = main.channelColumns();
  for (int r = 0; r < kGridRows; ++r) {
    QStringList row;
    for (int c = 0; c < columns; ++c) row << main.channelCell(c, r);
    in.grid << row;
  }
  const TDataTableType& rec = gTestRecord;
  const LoadedTest test;
  // Channels count from 1 but the arrays from 0: channel 3 is stored at index 2.
  for (int c = 1; c <= 12; ++c) {
    in.channelOn[size_t(c - 1)] = rec.iTimeDisplay[c - 1] == 1;
    in.speeds[size_t(c - 1)] =
        gbHasData
            ? platform::cformat("%.2f", double(CalcSpeed(test.context(), main.results().operateIndex, c)))
            : QString();
  }
  in.operateMode = rec.iOperateMode;
  in.tripVoltage = giMinTripVoltage;
  in.ratedVoltage = rec.iM1StopVoltage;
  const TTestDate& d = rec.TestDate;
  // Only the time is padded to two digits, as in 2015-3-5 09:07:02.
  in.testTime =
      platform::cformat("%d-%d-%d %.2d:%.2d:%.2d", d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second);
  in.manufacturer = rec.strSetZZDW.text();
  in.tester = rec.strSetSYRY.text();
  in.remark = rec.strSetBZ.text();
  // The stored year counts from 1900, so 116 becomes 2016.
  in.factoryYear = rec.iSetY + 1900;
  in.factoryMonth = rec.iSetM;
  in.factoryDay = rec.iSetD;
  in.now = QDateTime::currentDateTime();
  // Formatted from in.now rather than a second clock reading, so both name the same moment.
  in.nowText = QLocale::system().toString(in.now, QLocale::ShortFormat);
  return in;
}

void ExportPms(TFrmMain& main) {
  const QString folder = AppPath + QStringLiteral("Report");
  QDir().mkpath(folder);
  int entry = -1;
  const QString chosen =
      ChoosePmsFile(&main, folder, PmsFilterEntries(), QStringLiteral("导出测试数据"), &entry);
  if (chosen.isEmpty()) return;
  const TPmsChoice choice = PmsChoiceOfFilter(entry);
  if (choice.code == 0) return;
  platform::delayMs(10);
  const QString target = ExportTarget(chosen, QStringLiteral(".xlsx"));
  TFrmProcess* busy = OpenExportBusy();
  const TExportOutcome outcome = ExportPmsWorkbook(target, choice, PmsInputOf(main), busy);
  CloseProgress(busy);
  if (outcome.failed()) ExportWarning(main, outcome.boxText());
  // After a failure too the folder is shown, as after the Excel export.
  if (!outcome.cancelled()) {
    platform::delayMs(100);
    if (outcome.failed())
      office::openPath(QFileInfo(target).absolutePath());
    else
      ShowExportedFile(main, target, true);
  }
}

}  // namespace brevik
