// The results of one test as the two result tables show them: the channel
// grid SGData (rows 1..12 the channels A1..C4) and the phase grid sgData1
// (columns 1..3 the phases A, B, C), with the analysis values behind them.
#pragma once

#include "analysis_context.h"
#include "contact_analysis.h"
#include "travel_analysis.h"

#include <QString>

#include <vector>

namespace brevik {

// A grid of texts addressed as the tables address their cells: column, row.
class ResultGrid {
 public:
  ResultGrid(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}
  int columnCount() const { return columns_; }
  int rowCount() const { return rows_; }
  // Columns in use by the current layout (at most columnCount()).
  int usedColumns = 0;
  QString& cell(int column, int row) { return cells_[index(column, row)]; }
  const QString& cell(int column, int row) const { return cells_[index(column, row)]; }

 private:
  size_t index(int column, int row) const;
  int columns_;
  int rows_;
  std::vector<QString> cells_;
};

struct BreakerResults {
  ResultGrid SGData{8, 13};
  ResultGrid sgData1{4, 13};
  bool phaseTableShown = false;  // test mode 4 shows sgData1 instead of SGData
  OperateIndex operateIndex{};   // gOperateIndex, kept from run to run
  PhaseSpread spread;            // gPhaseDiff, giPhaseSpread
  long coilCurrentWidth = 0;     // samples
  float averageSpeed = 0;        // channel 1, m/s
  int maxSpeed = 0;              // 0.01 m/s, as shown
};

// Time text of a value in samples: ms at the precision of the time base,
// negative values shown as 0.
QString FormatMs(const AnalysisContext& ctx, long samples);

// The table layout and headings of the current operation and test mode, all
// values emptied (the column-4 labels of close and open stay).
void SetResultHeadings(BreakerResults& r, const AnalysisContext& ctx, bool chinese);
void FillResultsGrid(BreakerResults& r, const AnalysisContext& ctx, bool chinese);

// The contact times, bounces and sequence times of every switched-on channel.
void CalcResults(BreakerResults& r, const AnalysisContext& ctx);
void ShowCoilCurrentWidth(BreakerResults& r, const AnalysisContext& ctx);
void ShowPhaseData(BreakerResults& r, const AnalysisContext& ctx);
// Strokes, contact travel, over-travel and speeds (close and open only).
void ShowSpeeds(BreakerResults& r, const AnalysisContext& ctx);
// All of the above from scratch, as after a data read or a file open.
void RefreshResults(BreakerResults& r, const AnalysisContext& ctx, bool chinese);

}  // namespace brevik
