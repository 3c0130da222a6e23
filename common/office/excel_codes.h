// The numbers and texts that spreadsheet callers speak: cell ranges such as
// "A1:D26" or "a1:h2", column letters, colour numbers, border weights and
// alignment codes, turned into the layer's own types.
#pragma once

#include <QString>

namespace office {

// An opaque colour as 0xAARRGGBB, laid out as QtGui's QRgb, so that the
// office layer needs no QtGui.
using Rgb = unsigned int;

// A rectangle of cells, rows and columns from 1, both ends included.
struct CellRange {
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;

  static CellRange cell(int row, int column) { return {row, column, row, column}; }
  bool isValid() const {
    return firstRow >= 1 && firstColumn >= 1 && lastRow >= firstRow && lastColumn >= firstColumn;
  }
  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
  bool overlaps(const CellRange& o) const {
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn &&
           o.firstColumn <= lastColumn;
  }
  bool operator==(const CellRange& o) const {
    return firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow &&
           lastColumn == o.lastColumn;
  }
};

// Column and row limits of a workbook file.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// "A1:D26", "a1:h2", "B3", "$A$1:$B$2" (letters in either case); an invalid
// range (isValid() false) for anything else.
CellRange parseRange(const QString& text);
// "A1" or "A1:D26" in upper case.
QString rangeText(const CellRange& range);

// The column letters the breaker analyzer builds its ranges from, lower
// case: 1 -> "a", 26 -> "z", 27 -> "aa", 53 -> "ba", 702 -> "zz"; empty
// outside 1..702.
QString ColumnLetters(int column);
// The column number of letters in either case ("a" -> 1, "XFD" -> 16384);
// 0 when they are no column.
int columnNumber(const QString& letters);

// Excel's colour number R + 256·G + 65536·B as an opaque ARGB colour.
Rgb excelColor(int colorNumber);

// A sheet name a workbook can hold: 1 to 31 characters, none of []:*?/\,
// not beginning or ending with an apostrophe. *why says what is wrong.
bool isValidSheetName(const QString& name, QString* why = nullptr);

enum class Line { None, Thin, Thick };
// Borders(i).Weight: 2 thin, 4 thick (1, hairline, is drawn thin; -4138,
// medium, thick).
Line lineForWeight(int weight);
// Borders(i).LineStyle: 0 (and -4142) none, any other style a thin line.
Line lineForLineStyle(int style);

// Borders(i) of a range: 1 left, 2 right, 3 top, 4 bottom edge of every cell.
enum class Edge { Left = 1, Right = 2, Top = 3, Bottom = 4 };

enum class HAlign { General, Left, Center, Right };
// HorizontalAlignment: 3 and -4108 centre, 2 and -4131 left, 4 and -4152
// right, anything else general.
HAlign alignmentFor(int code);

}  // namespace office
