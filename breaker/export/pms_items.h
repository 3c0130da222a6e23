// The maintenance-system test-item workbook: the front page "首页" and the
// sheet of one test item (a heading, the column declarations "label,field,
// type", one data row per switched-on break channel). The fourteen items are
// data tables (declarations and the value of each column by operation) that
// one writer lays out.
#pragma once

#include "report_content.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace office {
class Sheet;
struct CellRange;
}  // namespace office

namespace brevik {

// What an item sheet and the front page take from the loaded test.
struct TPmsInput {
  // The channel results grid (13 rows from its heading row, its columns
  // from the first), whatever grid the window shows.
  QList<QStringList> grid;
  std::array<bool, 12> channelOn{};  // iTimeDisplay of channels 1..12
  std::array<QString, 12> speeds;    // CalcSpeed of each channel, "%.2f"
  int operateMode = 0;               // 0 close, 1 open, other: combined operations
  int tripVoltage = 0;               // giMinTripVoltage
  int ratedVoltage = 0;              // iM1StopVoltage
  // Front page.
  QString testTime;      // "%d-%d-%d %.2d:%.2d:%.2d" of the record's test date
  QString manufacturer;  // strSetZZDW
  QString tester;        // strSetSYRY
  QString remark;        // strSetBZ
  int factoryYear = 1900, factoryMonth = 1, factoryDay = 1;  // iSetY + 1900, iSetM, iSetD
  QDateTime now;                                             // the moment of the export
  QString nowText;                                           // the same in the desktop's date and time format
};

// The item codes in the order the save dialog offers them.
const std::vector<int>& PmsItemCodes();
// The item's full title, short title (of the dialog) and code name; empty
// for a code that is no item.
QString PmsItemTitle(int code);
QString PmsItemShortTitle(int code);
QString PmsItemCodeName(int code);
// The item sheet's name: code + "," + title, cut to 31 characters.
QString PmsSheetName(int code);

// The save dialog's 28 filter entries, two per item (add, then overwrite),
// with the extension ".xlsx"; and which item and mode an entry means.
QStringList PmsFilterEntries();
struct TPmsChoice {
  int code = 0;
  bool overwrite = false;
};
TPmsChoice PmsChoiceOfFilter(int index);

// What the writers write on: a new sheet, or a sheet of an existing
// workbook being patched.
class TPmsSheet {
 public:
  virtual ~TPmsSheet() = default;
  virtual void setName(const QString& name) = 0;
  virtual void setText(int row, int column, const QString& text) = 0;
  virtual void merge(const office::CellRange& range) = 0;
};

// The first data row of an item sheet.
constexpr int kPmsFirstDataRow = 4;

// The heading rows of the item (name, B1, C1, declarations and merges).
void WritePmsItemHeading(TPmsSheet& sheet, int code);
// The data rows from `firstRow`, one per switched-on channel; returns the
// number of rows written. Unknown code: nothing.
int WritePmsItemRows(TPmsSheet& sheet, int code, const TPmsInput& input, int firstRow);

// The front page on a new sheet.
void WritePmsFrontPage(office::Sheet& sheet, int code, const TPmsInput& input);

// The export behind the busy window. A new target gets the front page and
// the item sheet; an existing one has its second sheet patched (overwrite:
// the sheet emptied first, cells and merges, so that it holds the item as a
// new workbook of it does; add: the rows go after its last used row, and a
// sheet that holds another item is refused). The file is written once
// complete, so a cancel or a failure leaves no new file and an existing one
// as it was.
TExportOutcome ExportPmsWorkbook(const QString& target, const TPmsChoice& choice, const TPmsInput& input,
                                 platform::ProgressReporter* busy);

}  // namespace brevik
