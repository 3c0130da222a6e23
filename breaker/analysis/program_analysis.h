// The analyses run on the program's loaded test: the test record
// gTestRecord, the working and filtered sample arrays, gCurveMarks and the
// results that live from one run to the next (gOperateIndex, gPhaseDiff,
// giPhaseSpread). The main window and the curve thread call these; the
// result tables and the chart only show what they fill in.
#pragma once

#include "analysis_context.h"
#include "curve_filter.h"
#include "curve_points.h"
#include "results_model.h"

namespace brevik {

// The working arrays of the program state, read where they lie as the sample
// accessors read them, with the program's conversions.
class ProgramCurves final : public TestCurves {
 public:
  ProgramCurves();
  int TravelToDistance(int raw) const override;
  int CurrentToAmps(int raw) const override;
  QString FormatTime(int hundredths) const override;
  QString FormatHundredths(int hundredths) const override;
};

// The loaded test for one run of the analyses: the record, the working
// arrays, the end margin giEndMargin and the time base of the working arrays.
class LoadedTest {
 public:
  LoadedTest();
  AnalysisContext context() const { return AnalysisContext{record_, curves_, endMargin_, tenthMs_}; }

 private:
  const TDataTableType& record_;
  ProgramCurves curves_;
  int endMargin_;
  bool tenthMs_;
};

// The curve thread's filter: unless gCurveMarks says the filtered curves are
// current, fills gFilteredTravel and gFilteredCurrent (sized like the working
// current array, words high byte first) and gCurveMarks. The working curves
// are read where they lie and the filtered words written in place. False,
// with both filtered arrays emptied, when memory runs out.
bool FilterCurves();

// The filtered curves and marks as they stand in the program state, read in
// place (the view shares the arrays).
FilteredView ProgramFilteredView();

// The table results of the loaded test (TFrmMain.RefreshResults and its
// parts). Each reads and updates gOperateIndex, gPhaseDiff and giPhaseSpread;
// texts by gbChinese.
void RefreshResults(BreakerResults& r);
void CalcResults(BreakerResults& r);
void ShowCoilCurrentWidth(BreakerResults& r);
void ShowPhaseData(BreakerResults& r);
void ShowSpeeds(BreakerResults& r);

// TThreadSeries.DrawSeries: the chart's series from the filtered arrays for a
// left axis axisMin .. axisMax, contact traces as bars when gZhuXin is set;
// the overshoot and rebound also go into r; shrink as for the other DrawSeries.
CurvePoints DrawSeries(BreakerResults& r, double axisMin, double axisMax, bool travelShown,
                       const SeriesShrink& shrink = {});

// TravelInverted on the loaded test (the curve drawing and the report use it).
bool TravelInverted();

}  // namespace brevik
