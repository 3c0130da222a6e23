// Reads the cell texts of a workbook, as Excel's WorkBooks.Open, ActiveSheet,
// Cells(row, column) and usedRange.Rows.Count gave them. The kind of file is
// told by its content, not its name: an Office Open XML workbook (.xlsx, a
// zip package) or an old binary workbook (.xls, an OLE2 file, read through
// libfreexl), so records kept by the old programs still import.
//
// Untrusted files are read within limits: entries of at most 64 MiB, at most
// 100,000 rows (a row number beyond that is refused too), no DTD expansion,
// nothing extracted to disk. libfreexl parses old binary workbooks in a child
// process, so a damaged file that trips the library costs only the import.
#pragma once

#include "office/error.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace office {

constexpr int kMaxReadRows = 100000;
constexpr int kMaxReadCells = 4000000;

class WorkbookReader {
 public:
  bool open(const QString& path, Error* error = nullptr);
  bool openBytes(const QByteArray& bytes, const QString& name, Error* error = nullptr);

  int sheetCount() const { return int(sheets_.size()); }
  QString sheetName(int sheet) const;  // from 1
  // The sheet that was shown when the file was saved (from 1); the first
  // sheet for old binary workbooks.
  int activeSheet() const { return active_; }
  bool isLegacyBinary() const { return legacy_; }

  // The text of a cell (row and column from 1) of the active sheet or of the
  // given sheet: a string as stored, a number in its shortest exact form
  // ("12.5", "3"), a boolean as "TRUE" or "FALSE"; empty for an empty cell.
  QString text(int row, int column) const { return text(active_, row, column); }
  QString text(int sheet, int row, int column) const;

  // usedRange.Rows.Count: the rows from the first to the last row that holds
  // a value; 1 for a sheet without values, as Excel counts it.
  int usedRowCount() const { return usedRowCount(active_); }
  int usedRowCount(int sheet) const;
  // The last row and column that hold a value (0 when none).
  int lastRow(int sheet) const;
  int lastColumn(int sheet) const;

  // For readers that go through every cell: row -> column -> text.
  const QMap<int, QMap<int, QString>>& cells(int sheet) const;

 private:
  struct SheetData {
    QString name;
    QMap<int, QMap<int, QString>> rows;
    int lastColumn = 0;
  };
  bool readZip(const QByteArray& bytes, const QString& name, Error* error);
  bool readLegacy(const QString& path, const QString& name, Error* error);
  static bool readLegacyHere(const QString& path, const QString& name, std::vector<SheetData>* sheets,
                             Error* error);

  std::vector<SheetData> sheets_;
  int active_ = 1;
  bool legacy_ = false;
};

// Shortest text that reads back as the same double ("12.5", "3", "1e-07").
QString numberText(double value);

}  // namespace office
