// What the Word and Excel exports write of the loaded test: the ten title
// texts and the results grid the main window shows, and how the file the
// operator chose becomes the export's target.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class ProgressReporter;
}

namespace brevik {

struct TReportContent {
  // Type, manufacturer, serial number, factory date, test place; test unit,
  // tester, instrument, test date, remark (the title block's order).
  QStringList titles;
  // The visible results grid, row by row from its heading row; each row
  // holds the grid's columns from its first.
  QList<QStringList> grid;

  QString title(int index) const { return titles.value(index); }
};

// The folder of `chosen` + its file name up to (not including) the first
// "." + `suffix` (".docx", ".xlsx"); a name without a dot is taken whole.
// Dots in the folder's names do not count.
QString ExportTarget(const QString& chosen, const QString& suffix);

// How an export ended. On Failed, `message` is the operator's text in the
// current language and `error` says what failed, naming the file.
struct TExportOutcome {
  enum class End { Done, Cancelled, Failed };
  End end = End::Done;
  QString message;
  QString error;

  bool done() const { return end == End::Done; }
  bool cancelled() const { return end == End::Cancelled; }
  bool failed() const { return end == End::Failed; }
  // The box of a failed export: the message, and what failed on a second line.
  QString boxText() const { return error.isEmpty() ? message : message + QStringLiteral("\n") + error; }
};

// A cause with the file it concerns: `cause` when it names `path` already,
// otherwise "path: cause".
QString CauseAt(const QString& path, const QString& cause);

// One busy step: both bars to (count, process), the window shown and events
// run for a moment; true when the operator cancelled. No window: never.
bool BusyStep(platform::ProgressReporter* busy, int count, int process);

}  // namespace brevik
