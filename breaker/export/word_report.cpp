/*
 * Reads the template into memory, fills its table, swaps the marker word for the chart and saves
 * once at the very end. Because that save is the only write, every earlier return leaves the
 * target as it was. Each failure pairs a short message for the operator with a detailed cause, and
 * the message depends on whether the template's content or the system is to blame.
 */
#include "word_report.h"

#include "office/template_document.h"
#include "platform/atomic_file.h"
#include "platform/progress.h"
#include "records/program_state.h"

namespace brevik {

namespace {

// The cells of the title block: (row, column) of table 1 for each title text.
constexpr int kTitleCells[10][2] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2},
                                    {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};

// The template is read into memory whole; a report template is small.
constexpr qint64 kTemplateLimit = 64LL * 1024 * 1024;

QString WriteFailedText() {
  return LangText("系统操作发生意外！", "Failed to export!");
}
QString MismatchText() {
  return LangText("模板格式不匹配！", "The template format does not match!");
}

TExportOutcome Failed(const QString& message, const QString& why) {
  return {TExportOutcome::End::Failed, message, why};
}
TExportOutcome Cancelled() {
  return {TExportOutcome::End::Cancelled, QString(), QString()};
}

}  // namespace

// AppPath must already end in a slash, since none is added here.
QString TemplateFilePath() {
  return AppPath + QStringLiteral("Model/Model.pat");
}

// Stops at the first cell that cannot be set, so on false the document may be partly filled and
// must not be saved. Title 7, for example, goes to row 3, column 4.
bool FillWordTable(office::TemplateDocument& doc, const TReportContent& content, office::Error* error) {
  for (int i = 0; i < 10; ++i)
    if (!doc.setTableCellText(kTitleCells[i][0], kTitleCells[i][1], content.title(i), error)) return false;
  // Rows and columns are taken from the content, not from the table: r = 12, c = 7 lands in cell
  // (18, 8). Cells beyond the end of a short row keep the template's text.
  for (int r = 0; r < content.grid.size(); ++r) {
    const QStringList& row = content.grid[r];
    for (int c = 0; c < row.size(); ++c)
      if (!doc.setTableCellText(r + kWordGridRow, c + 1, row[c], error)) return false;
  }
  return true;
}

bool InsertWordChart(office::TemplateDocument& doc, const QByteArray& png, office::Error* error) {
  return doc.replaceWordWithPicture(QStringLiteral("pic"), png, kWordChartWidth, kWordChartHeight, nullptr,
                                    error);
}

TExportOutcome ExportWordReport(const QString& templatePath, const TReportContent& content,
                                const QByteArray& png, const QString& target,
                                platform::ProgressReporter* busy) {
  if (busy) {
    busy->setTip(LangText("正在为报表转换作准备，请稍候...",
                          "Is to convert to prepare for the report, please wait ..."));
    busy->setCountRange(1, 4);
    busy->setProcessRange(1, 3);
  }
  // The copy of the template: read whole, so nothing is written under the
  // target's name before the document is complete.
  QByteArray bytes;
  bool tooLarge = false;
  QString why;
  // A file above the limit counts as a template mismatch, while a file that cannot be read is
  // reported as a system failure. tooLarge tells the two apart.
  if (!platform::readWholeFile(templatePath, &bytes, kTemplateLimit, &tooLarge, &why))
    return tooLarge ? Failed(MismatchText(), templatePath + QStringLiteral(" is too large"))
                    : Failed(WriteFailedText(), CauseAt(templatePath, why));
  if (BusyStep(busy, 1, 1)) return Cancelled();

  if (busy) busy->setTip(LangText("正在模板制作过程中...", "copy template,please wait..."));
  if (BusyStep(busy, 2, 2)) return Cancelled();
  office::TemplateDocument doc;
  office::Error err;
  // An error of kind Start is reported as a system failure. Any other means the bytes are not a
  // usable template.
  if (!doc.openBytes(bytes, templatePath, &err))
    return Failed(err.kind == office::Error::Kind::Start ? WriteFailedText() : MismatchText(),
                  CauseAt(templatePath, err.text));

  if (busy) busy->setTip(LangText("正在加载数据过程中...", "Loading data..."));
  // The last point where the operator can cancel. Filling, picture and save then run through
  // without asking again.
  if (BusyStep(busy, 3, 3)) return Cancelled();
  if (!FillWordTable(doc, content, &err)) return Failed(MismatchText(), CauseAt(templatePath, err.text));
  // A picture that cannot go in is no fault of the template.
  if (!InsertWordChart(doc, png, &err)) return Failed(WriteFailedText(), CauseAt(target, err.text));
  if (!doc.save(target, &err)) return Failed(WriteFailedText(), CauseAt(target, err.text));
  // A default outcome means done, with no message and no cause.
  return {};
}

}  // namespace brevik
