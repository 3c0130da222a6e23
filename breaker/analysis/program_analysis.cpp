#include "program_analysis.h"

#include "data/program_state.h"
#include "data/sample_arrays.h"
#include "data/settings.h"

#include <algorithm>
#include <limits>
#include <new>

namespace brevik {
namespace {

int asIndex(long i) {
  if (i < 0) return -1;  // every accessor gives 0 below 0
  return i > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(i);
}

const ProgramCurves& programCurves() {
  static const ProgramCurves curves;
  return curves;
}

// Runs one analysis on the program state with the instants kept between runs.
template <class Analysis>
void onLoadedTest(BreakerResults& r, Analysis analysis) {
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), r.operateIndex.begin());
  std::copy(std::begin(gPhaseDiff), std::end(gPhaseDiff), r.spread.phaseDiff.begin());
  r.spread.phaseSpread = giPhaseSpread;
  analysis(r, ProgramContext());
  std::copy(r.operateIndex.begin(), r.operateIndex.end(), std::begin(gOperateIndex));
  std::copy(r.spread.phaseDiff.begin(), r.spread.phaseDiff.end(), std::begin(gPhaseDiff));
  giPhaseSpread = r.spread.phaseSpread;
}

QByteArray filteredArray(const std::vector<uint16_t>& values, int size) {
  QByteArray a(size, '\0');
  uint8_t* p = reinterpret_cast<uint8_t*>(a.data());
  for (size_t i = 0; i < values.size(); ++i) {
    const size_t at = kArrayHead + 2 * i;
    if (at + 1 >= static_cast<size_t>(size)) break;
    p[at] = static_cast<uint8_t>(values[i] >> 8);
    p[at + 1] = static_cast<uint8_t>(values[i] & 0xFF);
  }
  return a;
}

}  // namespace

int ProgramCurves::TravelAt(long i) const { return brevik::TravelAt(asIndex(i)); }
int ProgramCurves::CurrentAt(long i) const { return brevik::CurrentAt(asIndex(i)); }
int ProgramCurves::ContactState(long i, int channel) const { return brevik::ContactState(asIndex(i), channel); }
int ProgramCurves::TravelToDistance(int raw) const { return brevik::TravelToDistance(raw); }
int ProgramCurves::CurrentToAmps(int raw) const { return brevik::CurrentToAmps(raw); }
QString ProgramCurves::FormatTime(int hundredths) const { return brevik::FormatTime(hundredths); }
QString ProgramCurves::FormatHundredths(int hundredths) const { return brevik::FormatHundredths(hundredths); }

AnalysisContext ProgramContext() { return AnalysisContext{gTestRecord, programCurves(), giEndMargin, TenthMsData()}; }

bool FilterCurves() {
  if (gCurveMarks[0] == 1) return true;
  const AnalysisContext ctx = ProgramContext();
  try {
    const long n = ctx.samples();
    std::vector<uint16_t> travel(static_cast<size_t>(n)), current(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
      travel[static_cast<size_t>(i)] = static_cast<uint16_t>(brevik::TravelAt(static_cast<int>(i)));
      current[static_cast<size_t>(i)] = static_cast<uint16_t>(brevik::CurrentAt(static_cast<int>(i)));
    }
    const int mode = gTestRecord.iOperateMode;
    const int sign = mode == 1 || mode == 3 || mode == 4 ? -1 : 1;
    FilteredCurves f = filterCurves(travel, current, sign, 100 * ctx.sampleFactor(), ctx.endMargin);
    const int size = gCurrentData.size();
    QByteArray filteredTravel = filteredArray(f.travel, size);
    QByteArray filteredCurrent = filteredArray(f.current, size);
    gFilteredTravel.swap(filteredTravel);
    gFilteredCurrent.swap(filteredCurrent);
    const std::array<int, 11> marks = f.marks.toArray();
    std::copy(marks.begin(), marks.end(), std::begin(gCurveMarks));
    gCurveMarks[0] = 1;
    return true;
  } catch (const std::bad_alloc&) {
    gFilteredTravel.clear();
    gFilteredCurrent.clear();
    return false;
  }
}

FilteredCurves ProgramFilteredCurves() {
  FilteredCurves f;
  const long n = ProgramContext().samples();
  f.travel.resize(static_cast<size_t>(n));
  f.current.resize(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    f.travel[static_cast<size_t>(i)] = static_cast<uint16_t>(FilteredTravelAt(static_cast<int>(i)));
    f.current[static_cast<size_t>(i)] = static_cast<uint16_t>(FilteredCurrentAt(static_cast<int>(i)));
  }
  std::array<int, 11> marks;
  std::copy(std::begin(gCurveMarks), std::end(gCurveMarks), marks.begin());
  f.marks = CurveMarks::fromArray(marks);
  return f;
}

void RefreshResults(BreakerResults& r) {
  onLoadedTest(r, [](BreakerResults& res, const AnalysisContext& ctx) { RefreshResults(res, ctx, gbChinese); });
}
void CalcResults(BreakerResults& r) {
  onLoadedTest(r, [](BreakerResults& res, const AnalysisContext& ctx) { CalcResults(res, ctx); });
}
void ShowCoilCurrentWidth(BreakerResults& r) {
  onLoadedTest(r, [](BreakerResults& res, const AnalysisContext& ctx) { ShowCoilCurrentWidth(res, ctx); });
}
void ShowPhaseData(BreakerResults& r) {
  onLoadedTest(r, [](BreakerResults& res, const AnalysisContext& ctx) { ShowPhaseData(res, ctx); });
}
void ShowSpeeds(BreakerResults& r) {
  onLoadedTest(r, [](BreakerResults& res, const AnalysisContext& ctx) { ShowSpeeds(res, ctx); });
}

CurvePoints DrawSeries(BreakerResults& r, double axisMin, double axisMax, bool travelShown) {
  const AnalysisContext ctx = ProgramContext();
  OperateIndex op;
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), op.begin());
  CurvePoints p = DrawSeries(ctx, ProgramFilteredCurves(), op, axisMin, axisMax, travelShown, gZhuXin);
  ShowCurveReadings(r, ctx, p);
  return p;
}

bool TravelInverted() { return TravelInverted(ProgramContext()); }

}  // namespace brevik
