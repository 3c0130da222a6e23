// Changes an existing workbook (.xlsx) in place: string cells, merges and a
// sheet's name on a chosen sheet, everything else of the file kept as it was.
// What the maintenance-system export did with WorkBooks.Open, Sheets(n).
// Select, Cells(row, column), Range.Merge, ActiveSheet.Name and Save on a
// workbook the operator chose (libxlsxwriter only writes new files).
//
//   office::WorkbookPatcher book;
//   if (!book.open(target, &err) || book.sheetCount() < 2) ...
//   book.setText(2, 1, 2, "代码:jy_ZkDlq5");
//   book.merge(2, office::parseRange("B2:B3"));
//   book.renameSheet(2, "472,断路器的速度特性（真空断路器）");
//   if (!book.save(target, &err)) ...
#pragma once

#include "office/error.h"
#include "office/excel_codes.h"

#include <QString>

#include <memory>

namespace office {

class WorkbookPatcher {
 public:
  WorkbookPatcher();
  ~WorkbookPatcher();
  WorkbookPatcher(const WorkbookPatcher&) = delete;
  WorkbookPatcher& operator=(const WorkbookPatcher&) = delete;

  // Reads the workbook within the layer's limits (Format when it is no
  // .xlsx workbook, an old binary .xls included).
  bool open(const QString& path, Error* error = nullptr);

  int sheetCount() const;
  QString sheetName(int sheet) const;        // from 1
  int findSheet(const QString& name) const;  // ignoring case; 0 when there is none

  // Sets cell (row, column) of a sheet to a string, keeping the cell's
  // format; a formula there goes. An empty text empties the cell: one
  // without a format of its own goes altogether, and so does a row left
  // with nothing. NotFound for a sheet that is not there.
  bool setText(int sheet, int row, int column, const QString& text, Error* error = nullptr);
  // Merges a range: merges that overlap it are dropped, the texts of its
  // cells other than the top-left one go.
  bool merge(int sheet, const CellRange& range, Error* error = nullptr);
  // Empties every cell of a range (as setText with an empty text) and drops
  // the merges that overlap it; the range of a whole sheet leaves it clean
  // but for its cells' formats. Only the cells there are visited.
  bool clearRange(int sheet, const CellRange& range, Error* error = nullptr);
  // Renames a sheet (Format for a name a workbook cannot hold or that
  // another sheet has); defined names that refer to it follow.
  bool renameSheet(int sheet, const QString& name, Error* error = nullptr);

  // Writes the changed workbook to `path` through a temporary file in its
  // folder and a rename: a failed save leaves the old file as it was. The
  // dimension of a changed sheet names the range its cells and merges use.
  bool save(const QString& path, Error* error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace office
