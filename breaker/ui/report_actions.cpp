// The printed report of the main window: print and print preview. Each
// builds the page anew from what the window shows now (its title fields and
// its visible results grid) and from the working arrays; the preview window
// keeps its own copy of the page, so it may outlive the test shown.
#include "report_actions.h"
#include "main_dialogs.h"
#include "translate.h"

#include "frm_main.h"
#include "frm_preview.h"

#include "platform/delay.h"
#include "platform/message_box.h"
#include "print/renderer.h"
#include "program_analysis.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/test_record.h"
#include "report_layout.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTableWidget>
#include <QToolButton>

namespace brevik {
namespace {

// The report's caption of a label from the translation file of the
// language, the designed caption when the file has none.
QString reportCaption(const Translations& t, const char* name, const QString& designed) {
  return t.caption(QString::fromLatin1(name), designed);
}

}  // namespace

ReportTexts FillReport(const TFrmMain& main) {
  ReportTexts r;
  const Translations t(TranslationFile(gbChinese));
  r.title = reportCaption(t, "QRlblTitle", r.title);
  r.breaks = reportCaption(t, "QRLP1", r.breaks);
  r.rod = reportCaption(t, "QRLP2", r.rod);
  r.coil = reportCaption(t, "QRLP3", r.coil);
  r.tip = reportCaption(t, "QRLTip", r.tip);
  r.curveCaption =
      main.SBDistance && main.SBDistance->isChecked() ? LangText("行程", "Travel") : LangText("速度", "velocity");
  r.currentCaption = LangText("电流", "Current");

  // Title block: caption and text of each label and box as they now read.
  const QStringList values = main.titleTexts();
  const QStringList captions = main.titleCaptions();
  for (int row = 0; row < 5; ++row) {
    for (int side = 0; side < 2; ++side) {
      r.titleCells[row][2 * side] = captions.value(side * 5 + row);
      r.titleCells[row][2 * side + 1] = values.value(side * 5 + row);
    }
  }
  // Results: the grid the window shows (the phase grid in three-phase mode).
  const bool phases = main.phaseTableShown();
  const QTableWidget* grid = phases ? main.sgData1 : main.SGData;
  r.rowCount = grid ? grid->rowCount() : 0;
  r.colCount = grid ? grid->columnCount() : 0;
  for (int row = 0; row < std::min(r.rowCount, 13); ++row)
    for (int col = 0; col < std::min(r.colCount, 8); ++col)
      r.resultCells[row][col] = phases ? main.phaseCell(col, row) : main.channelCell(col, row);
  return r;
}

ReportCurves CollectReportCurves(const TFrmMain& main) {
  ReportCurves c;
  // The curve thread works on the filtered arrays: its last run ends first.
  if (gbDrawRequest.load()) platform::waitUntil([] { return !gbDrawRequest.load(); }, TFrmMain::drawWaitMs, 10);
  FilterCurves();
  const LoadedTest loaded;
  const AnalysisContext ctx = loaded.context();
  c.sampleFactor = ctx.sampleFactor();
  c.samples = ctx.samples();
  c.endMargin = ctx.endMargin;
  const long n = c.samples + 1;
  c.travel.resize(static_cast<size_t>(n));
  c.current.resize(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    c.travel[static_cast<size_t>(i)] = FilteredTravelAt(static_cast<int>(i));
    c.current[static_cast<size_t>(i)] = FilteredCurrentAt(static_cast<int>(i));
  }
  // The report reads channel c at bit c - 1 of its own copy of the contacts.
  c.contacts.resize(static_cast<size_t>(ctx.curves.contactWords.size()));
  for (size_t i = 0; i < c.contacts.size(); ++i) {
    unsigned bits = 0;
    for (int k = 1; k <= 12; ++k)
      if (ctx.curves.ContactState(static_cast<long>(i), k)) bits |= 1u << (k - 1);
    c.contacts[i] = static_cast<uint16_t>(bits);
  }
  for (int k = 1; k <= 12; ++k) c.channelOn[k - 1] = ctx.channelOn(k);
  c.barStyle = gZhuXin;
  c.travelShown = main.SBDistance && main.SBDistance->isChecked();
  c.speedShown = main.sBSpeed && main.sBSpeed->isChecked();
  c.operateMode = gTestRecord.iOperateMode;
  c.travelInverted = TravelInverted(ctx);
  OperateIndex op;
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), op.begin());
  long s = 0, e = 0;
  CalcSpeedStart(ctx, op, s, 1);
  CalcSpeedEnd(ctx, op, s, e, 1);
  c.speedStart = s;
  c.speedEnd = e;
  return c;
}

std::shared_ptr<print::DisplayListReport> BuildReport(const TFrmMain& main, bool black) {
  ReportLayout layout = LayoutReport(FillReport(main), CollectReportCurves(main), black);
  return std::make_shared<print::DisplayListReport>(QStringLiteral("report"),
                                                    std::vector<print::Page>{std::move(layout.page)});
}

ReportPrinting& reportPrinting() {
  static ReportPrinting p;
  return p;
}

void PrintReport(TFrmMain& main) {
  const auto report = BuildReport(main, true);
  ReportPrinting& how = reportPrinting();
  const bool printer = how.hasPrinter ? how.hasPrinter() : !QPrinterInfo::availablePrinters().isEmpty();
  QString error;
  if (printer) {
    if (print::printReport(*report, print::sharedPrinter(), &error)) return;
    platform::messageBox(&main, LangText("打印失败：", "Printing failed: ") + error, ProductTitle(),
                         platform::MsgIcon::Error);
    return;
  }
  // No printer to print on: the page can still be kept as a PDF file.
  if (platform::messageBox(&main,
                           LangText("没有可用的打印机。\r\r是否把报表保存为PDF文件？",
                                    "No printer is available.\r\rSave the report as a PDF file?"),
                           ProductTitle(), platform::MsgIcon::Question,
                           platform::MbYes | platform::MbNo) != platform::MbYes)
    return;
  const QString path = how.pdfPath ? how.pdfPath(&main)
                                   : QFileDialog::getSaveFileName(&main, LangText("保存为PDF文件", "Save as PDF file"),
                                                                  QString(), QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  if (!print::writePdf(*report, path, &error))
    platform::messageBox(&main, LangText("保存PDF文件失败：", "The PDF file could not be saved: ") + error,
                         ProductTitle(), platform::MsgIcon::Error);
}

void PreviewReport(TFrmMain& main) {
  TFrmPreview::PreviewOptions options;
  options.printerButtons = false;
  options.messageCaption = ProductTitle();
  // One preview a main window: a new one shows the test as it is now, in
  // place of the last.
  if (main.FPreview) main.FPreview->close();
  // Owned by the main window, so it goes when the window goes.
  auto* preview = new TFrmPreview(BuildReport(main, false), options, &main);
  preview->setWindowFlag(Qt::Window);
  preview->SetReportTitle(QStringLiteral("report"));
  preview->show();
  main.FPreview = preview;
}

}  // namespace brevik
