#include "program_analysis.h"

#include "data/program_state.h"
#include "data/sample_arrays.h"
#include "data/settings.h"

#include <algorithm>
#include <new>

namespace brevik {
namespace {

// Channel bits (bit c - 1 for channel c) of every contact word, from the
// program's own map of channels to the word's bits.
const std::vector<uint16_t>& contactMasks() {
  static const std::vector<uint16_t> masks = [] {
    std::vector<uint16_t> m(65536);
    for (unsigned w = 0; w < 65536; ++w) {
      unsigned bits = 0;
      for (int c = 1; c <= kChannelCount; ++c)
        if (ContactBit(static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF), c)) bits |= 1u << (c - 1);
      m[w] = static_cast<uint16_t>(bits);
    }
    return m;
  }();
  return masks;
}

// Samples to take of an array: the test's N, or more when the array holds
// more (the accessors read those too); beyond, every sample reads 0.
size_t samplesOf(const QByteArray& a, long n) { return static_cast<size_t>(std::max<long>(n, SampleCount(a) + 1L)); }

long testSamples() { return static_cast<long>(SampleFactor()) * gTestRecord.iM3TestTime * 1000; }

// Runs one analysis on the program state with the instants kept between runs.
template <class Analysis>
void onLoadedTest(BreakerResults& r, Analysis analysis) {
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), r.operateIndex.begin());
  std::copy(std::begin(gPhaseDiff), std::end(gPhaseDiff), r.spread.phaseDiff.begin());
  r.spread.phaseSpread = giPhaseSpread;
  const LoadedTest test;
  analysis(r, test.context());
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

ProgramCurves::ProgramCurves() {
  const long n = testSamples();
  travel.resize(samplesOf(gTravelData, n));
  for (size_t i = 0; i < travel.size(); ++i) travel[i] = brevik::TravelAt(static_cast<int>(i));
  current.resize(samplesOf(gCurrentData, n));
  for (size_t i = 0; i < current.size(); ++i) current[i] = brevik::CurrentAt(static_cast<int>(i));
  const std::vector<uint16_t>& masks = contactMasks();
  contacts.resize(samplesOf(gContactData, n));
  for (size_t i = 0; i < contacts.size(); ++i)
    contacts[i] = masks[static_cast<size_t>(SampleWord(gContactData, static_cast<int>(i), gbLittleEndian))];
}

int ProgramCurves::TravelToDistance(int raw) const { return brevik::TravelToDistance(raw); }
int ProgramCurves::CurrentToAmps(int raw) const { return brevik::CurrentToAmps(raw); }
QString ProgramCurves::FormatTime(int hundredths) const { return brevik::FormatTime(hundredths); }
QString ProgramCurves::FormatHundredths(int hundredths) const { return brevik::FormatHundredths(hundredths); }

LoadedTest::LoadedTest() : record_(gTestRecord), endMargin_(giEndMargin), tenthMs_(TenthMsData()) {}

bool FilterCurves() {
  if (gCurveMarks[0] == 1) return true;
  try {
    const LoadedTest test;
    const AnalysisContext ctx = test.context();
    const long n = ctx.samples();
    // The curves read and the filter's buffers are kept for the next filter
    // (of this test or another): sized to the test once, not per call. One
    // set per thread, since the curve thread and the window may each filter.
    thread_local std::vector<uint16_t> travel, current;
    thread_local CurveFilter filter;
    travel.resize(static_cast<size_t>(n));
    current.resize(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
      travel[static_cast<size_t>(i)] = static_cast<uint16_t>(ctx.curves.TravelAt(i));
      current[static_cast<size_t>(i)] = static_cast<uint16_t>(ctx.curves.CurrentAt(i));
    }
    const int mode = gTestRecord.iOperateMode;
    const int sign = mode == 1 || mode == 3 || mode == 4 ? -1 : 1;
    const FilteredCurves& f = filter.filter(travel, current, sign, 100 * ctx.sampleFactor(), ctx.endMargin);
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
  const long n = testSamples();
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

CurvePoints DrawSeries(BreakerResults& r, double axisMin, double axisMax, bool travelShown, int columns) {
  const double n = static_cast<double>(LoadedTest().context().samples());
  return DrawSeries(r, axisMin, axisMax, travelShown, [&](int, PointList& list) {
    if (columns > 0) list = ReduceToColumns(list, 0.0, n, columns);
  });
}

CurvePoints DrawSeries(BreakerResults& r, double axisMin, double axisMax, bool travelShown,
                       const SeriesShrink& shrink) {
  const LoadedTest test;
  const AnalysisContext ctx = test.context();
  OperateIndex op;
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), op.begin());
  CurvePoints p = DrawSeries(ctx, ProgramFilteredCurves(), op, axisMin, axisMax, travelShown, gZhuXin, shrink);
  ShowCurveReadings(r, ctx, p);
  return p;
}

bool TravelInverted() {
  const LoadedTest test;
  return TravelInverted(test.context());
}

}  // namespace brevik
