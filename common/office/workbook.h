// A spreadsheet workbook (.xlsx) built in memory and written in one go: what
// the programs did through Excel's Cells, Range, Borders, Interior, Font,
// ColumnWidth, Merge, Validation and Pictures. Rows and columns count from 1.
// Texts are always written as texts (one starting with "=" too: no formula
// is ever written); numbers only through setNumber.
//
//   office::Workbook book;
//   office::Sheet& s = book.addSheet("首页");
//   s.setAllAlignment(office::HAlign::Center);
//   s.setBorder(office::parseRange("A1:D26"), office::Edge::Bottom, office::Line::Thick);
//   s.setText(1, 1, "试验报告编号");
//   s.setFill(office::CellRange::cell(1, 1), office::excelColor(15780518));
//   s.merge(office::parseRange("b1:d1"));
//   office::Error err;
//   if (!book.save(target, &err)) ...
#pragma once

#include "office/error.h"
#include "office/excel_codes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace office {

// What a cell looks like; unset parts come from the row, then the sheet.
struct CellStyle {
  QString fontName;     // empty: unset
  double fontSize = 0;  // points; 0: unset
  std::optional<HAlign> align;
  std::optional<Rgb> fill;
  std::optional<Line> edges[4];  // by Edge - 1: left, right, top, bottom
  QString numberFormat;          // "@" text, "0.00", ...; empty: unset
};

// How a sheet prints (PageSetup: PaperSize, Orientation, FitToPagesWide and
// FitToPagesTall, the margins).
struct PageSetup {
  bool a4 = true;  // A4 paper; false: the printer's own
  bool landscape = false;
  int pagesWide = 0;     // fitted to at most so many pages across and down;
  int pagesTall = 0;     // 0 and 0: printed at 100 %
  double marginMm = -1;  // every margin, in millimetres; < 0: the program's defaults
};

class Sheet {
 public:
  explicit Sheet(const QString& name) : name_(name) {}

  const QString& name() const { return name_; }
  void setName(const QString& name) { name_ = name; }

  // A string cell. Control characters XML cannot carry are dropped; texts
  // are cut at 32767 characters, the most a cell holds.
  void setText(int row, int column, const QString& text);
  // A number cell when `text` is a plain decimal ("12", "-0.50": sign,
  // digits, a point and digits; at most 15 digits, no leading zeros, no
  // exponent), shown with as many decimals as the text has; otherwise the
  // text as a string cell.
  void setNumber(int row, int column, const QString& text);
  QString text(int row, int column) const;
  bool isNumber(int row, int column) const;

  // Cell formats over a range (each cell of it).
  void setFont(const CellRange& range, const QString& name, double size = 0);
  void setAlignment(const CellRange& range, HAlign align);
  void setFill(const CellRange& range, Rgb color);
  void setBorder(const CellRange& range, Edge edge, Line line);  // Borders(i) of a range
  void setBorders(const CellRange& range, Line line);            // Borders(1) to Borders(4)
  void setNumberFormat(const CellRange& range, const QString& format);

  // Whole sheet ("Cells.HorizontalAlignment", "Cells.NumberFormat",
  // "Cells.ColumnWidth").
  void setAllAlignment(HAlign align) { allAlign_ = align; }
  void setAllNumberFormat(const QString& format) { allNumberFormat_ = format; }
  void setDefaultColumnWidth(double width) { defaultWidth_ = width; }  // in characters, as Excel
  // The whole-sheet width and formats above reach columns 1..count only (0,
  // the default: every column), so a sheet of known width declares no more.
  void setColumnCount(int count) { columnCount_ = count; }
  int columnCount() const { return columnCount_; }
  void setColumnWidth(int column, double width) { widths_[column] = width; }
  void setRowHeight(int row, double points) { rows_[row].height = points; }
  void setRowFont(int row, const QString& name, double size = 0);

  // Merges a range (Range.Merge): the texts of its other cells go; merges
  // that overlap it are dropped first. A single cell is no merge.
  void merge(const CellRange& range);
  const std::vector<CellRange>& merges() const { return merges_; }

  // A drop-down list on a cell (Validation.Add type 3, stop alert), the
  // items separated by commas as Excel takes them ("是,否").
  void addListValidation(int row, int column, const QString& commaSeparatedItems);

  // A PNG picture at (left, top) from the sheet's top-left corner, of the
  // given size, all in points.
  void insertPicture(const QByteArray& png, double left, double top, double width, double height);

  // How the sheet prints; without it, as the reader's defaults have it.
  void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
  const std::optional<PageSetup>& pageSetup() const { return pageSetup_; }

  // For the writer and for tests.
  struct Cell {
    QString text;
    bool number = false;
    CellStyle style;
  };
  struct Row {
    double height = 0;
    QString fontName;
    double fontSize = 0;
  };
  struct Validation {
    int row, column;
    QStringList items;
  };
  struct Picture {
    QByteArray png;
    double left, top, width, height;
  };
  const QMap<QPair<int, int>, Cell>& cells() const { return cells_; }
  const QMap<int, Row>& rows() const { return rows_; }
  const QMap<int, double>& columnWidths() const { return widths_; }
  std::optional<double> defaultColumnWidth() const { return defaultWidth_; }
  std::optional<HAlign> allAlignment() const { return allAlign_; }
  const QString& allNumberFormat() const { return allNumberFormat_; }
  const std::vector<Validation>& validations() const { return validations_; }
  const std::vector<Picture>& pictures() const { return pictures_; }

 private:
  Cell& at(int row, int column) { return cells_[qMakePair(row, column)]; }
  template <typename F>
  void forRange(const CellRange& range, F f);

  QString name_;
  QMap<QPair<int, int>, Cell> cells_;
  QMap<int, Row> rows_;
  QMap<int, double> widths_;
  std::optional<double> defaultWidth_;
  int columnCount_ = 0;
  std::optional<HAlign> allAlign_;
  QString allNumberFormat_;
  std::vector<CellRange> merges_;
  std::vector<Validation> validations_;
  std::vector<Picture> pictures_;
  std::optional<PageSetup> pageSetup_;
};

class Workbook {
 public:
  // Appends a sheet; an empty name becomes "Sheet<n>". Names must be valid
  // in a workbook (1-31 characters, none of []:*?/\, unique ignoring case);
  // save() fails with Format otherwise.
  Sheet& addSheet(const QString& name = QString());
  int sheetCount() const { return int(sheets_.size()); }
  Sheet& sheet(int index) { return *sheets_[size_t(index - 1)]; }  // from 1
  const Sheet& sheet(int index) const { return *sheets_[size_t(index - 1)]; }
  // The sheet shown when the file is opened (from 1; the first by default).
  void setActiveSheet(int index) { active_ = index; }
  int activeSheet() const { return active_; }

  // Writes the workbook to `path`: built in a temporary folder, then put in
  // place through a temporary file in the target's folder and a rename, so a
  // failed save leaves the previous file as it was. A workbook without sheets
  // gets one empty "Sheet1".
  bool save(const QString& path, Error* error = nullptr) const;

 private:
  std::vector<std::unique_ptr<Sheet>> sheets_;
  int active_ = 1;
};

}  // namespace office
