#include "program_analysis.h"

#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <utility>

namespace brevik {
namespace {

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

// A filtered array sized like the working current array (head and tail 0),
// the room of its words to be written in place: the array itself when it
// is the program's alone, else a new one (a series still showing the last
// test keeps its own).
uint16_t* filteredWords(QByteArray& a, int size) {
  if (a.size() != size || !a.isDetached()) a = QByteArray(size, Qt::Uninitialized);
  std::fill(a.begin(), a.begin() + std::min(size, kArrayHead), '\0');
  return reinterpret_cast<uint16_t*>(a.data() + kArrayHead);
}

// Zeroes what follows the first `words` words (the words not written and the tail).
void clearAfter(QByteArray& a, long words) {
  const long from = std::min<long>(a.size(), kArrayHead + 2 * words);
  std::fill(a.begin() + from, a.end(), '\0');
}

// Words the filtered arrays hold (as the accessors read them).
long filteredRoom(int size) { return size >= kArrayHead + 1 ? (size - 7L) / 2 : 0; }

}  // namespace

ProgramCurves::ProgramCurves() {
  travelWords = ArrayWords(gTravelData, gbLittleEndian);
  currentWords = ArrayWords(gCurrentData, gbLittleEndian);
  contactWords = ArrayWords(gContactData, gbLittleEndian);
  for (int c = 1; c <= kChannelCount; ++c) contactBit[static_cast<size_t>(c - 1)] = static_cast<uint8_t>(ContactWordBit(c));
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
    const long n = std::max(ctx.samples(), 0L);
    const int sign = SpeedSign(gTestRecord.iOperateMode);
    // The filtered words go straight into the filtered arrays (sized like the
    // working current array, words high byte first) when they hold all n;
    // a shorter array takes the first words of a buffer kept for the next
    // filter.
    const int size = gCurrentData.size();
    const long room = filteredRoom(size);
    uint16_t* travelOut = filteredWords(gFilteredTravel, size);
    uint16_t* currentOut = filteredWords(gFilteredCurrent, size);
    thread_local std::vector<uint16_t> shortTravel, shortCurrent;
    if (room < n) {
      shortTravel.resize(static_cast<size_t>(n));
      shortCurrent.resize(static_cast<size_t>(n));
    }
    uint16_t* t = room < n ? shortTravel.data() : travelOut;
    uint16_t* c = room < n ? shortCurrent.data() : currentOut;
    const CurveMarks marks = filterCurveWords(ctx.curves.travelWords, ctx.curves.currentWords, n, sign,
                                              100 * ctx.sampleFactor(), ctx.endMargin, t, c);
    const long kept = std::min(n, room);
    for (long i = 0; i < kept; ++i) {
      travelOut[i] = static_cast<uint16_t>(t[i] << 8 | t[i] >> 8);
      currentOut[i] = static_cast<uint16_t>(c[i] << 8 | c[i] >> 8);
    }
    clearAfter(gFilteredTravel, kept);
    clearAfter(gFilteredCurrent, kept);
    const std::array<int, 11> a = marks.toArray();
    std::copy(a.begin(), a.end(), std::begin(gCurveMarks));
    gCurveMarks[0] = 1;
    return true;
  } catch (const std::bad_alloc&) {
    gFilteredTravel.clear();
    gFilteredCurrent.clear();
    return false;
  }
}

FilteredView ProgramFilteredView() {
  FilteredView f;
  // The view holds the arrays it reads (sharing them), so a chart series made
  // from it stays valid whatever the program's arrays become.
  auto arrays = std::make_shared<std::pair<QByteArray, QByteArray>>(gFilteredTravel, gFilteredCurrent);
  f.travel = ArrayWords(arrays->first, false);
  f.current = ArrayWords(arrays->second, false);
  f.keep = arrays;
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

CurvePoints DrawSeries(BreakerResults& r, double axisMin, double axisMax, bool travelShown,
                       const SeriesShrink& shrink) {
  const LoadedTest test;
  const AnalysisContext ctx = test.context();
  OperateIndex op;
  std::copy(std::begin(gOperateIndex), std::end(gOperateIndex), op.begin());
  CurvePoints p = DrawSeries(ctx, ProgramFilteredView(), op, axisMin, axisMax, travelShown, gZhuXin, shrink);
  ShowCurveReadings(r, ctx, p);
  return p;
}

bool TravelInverted() {
  const LoadedTest test;
  return TravelInverted(test.context());
}

}  // namespace brevik
