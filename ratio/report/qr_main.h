// The turns-ratio tester's printed report: the kept measurement rows, one
// band of three caption and value lines per row, under a title on the first
// page and above a page footer with the page number on every page. A4
// portrait in page pixels (794 x 1123), 10 mm (38 px) margins on every side.
//
// The report is fed like a banded report engine: LayoutReport places the
// labels and rewinds the row counter, and the band engine (BuildPages) asks
// QRSubDetail1NeedData for one row per band until there is none; the counter
// is then back at row 1, so the same rows print again. A preview gets a
// snapshot of the pages (Snapshot), so it can outlive the rows.
#pragma once

#include "print/display_list.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class TFrmPreview;

namespace ratoxa {

class TQRMain {
 public:
  // Page geometry, in page pixels.
  static constexpr int kPageWidth = print::kA4Width;
  static constexpr int kPageHeight = print::kA4Height;
  static constexpr int kMargin = 38;  // 10 mm
  static constexpr int kBandLeft = kMargin;
  static constexpr int kBandWidth = kPageWidth - 2 * kMargin;  // 718
  static constexpr int kTitleHeight = 96;
  static constexpr int kRuleHeight = 1;
  static constexpr int kSubDetailHeight = 154;
  static constexpr int kFooterHeight = 32;
  static constexpr int kFooterTop = kPageHeight - kMargin - kFooterHeight;  // 1053
  static constexpr int kLabelHeight = 16;
  static constexpr int kColumns = 19;  // SGData columns 1 to 19

  using Row = std::array<QString, kColumns>;

  // One caption and its value label in the sub-detail band. column: the grid
  // column shown (1..19), 0 for the row number.
  struct BandLabel {
    QString caption;
    int column;
    int captionTop;  // in the band: 10, 58 or 106; the value stands 16 below
    int slot;        // left edge = slot * (band width / 11) + 10
    int left = 0;    // set by LayoutReport
  };

  TQRMain();

  // FRowCount := n; FRows gets n rows of 19 empty texts (rows beyond n go).
  void SetRowCount(int n);
  // Report title := the product title; label positions; FCurrentRow := 1.
  void LayoutReport();
  // Feeds one row: false when there is none left (FCurrentRow is then 1
  // again); otherwise sets NumberText ("%2d") and ValueTexts from row
  // FCurrentRow - 1 and moves on.
  bool QRSubDetail1NeedData();
  // Releases every row.
  void ClearRows();

  // The band engine: every page of the report as drawing items.
  std::vector<print::Page> BuildPages();
  // The pages as a report of their own, titled ReportTitle.
  std::shared_ptr<print::DisplayListReport> Snapshot();
  // The report's preview: a snapshot of the pages in a print-preview window
  // with the printer buttons, captioned with the report title.
  TFrmPreview* QuickRepPreview();

  int FCurrentRow = 1;
  std::vector<Row> FRows;
  int FRowCount = 0;

  QString ReportTitle;
  std::vector<BandLabel> Labels;  // the 20 labels of the sub-detail band
  QString NumberText;             // the row number label
  Row ValueTexts;                 // the 19 value labels

 private:
  void addSubDetail(print::Page& page, int top) const;
};

}  // namespace ratoxa
