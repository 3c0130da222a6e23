#include "curve_filter.h"

#include "running_median.h"

#include "platform/side_by_side.h"

#include <algorithm>
#include <utility>
#include <thread>

namespace brevik {

int SpeedSign(int operateMode) {
  return operateMode == 1 || operateMode == 3 || operateMode == 4 ? 1 : -1;
}

std::array<int, 11> CurveMarks::toArray() const {
  return {filtered,  travelMax, travelMinAfterMax, travelMin,      travelMaxAfterMin, currentMax,
          currentMin, changeMax, changeMin,         changeMaxIndex, changeMinIndex};
}

CurveMarks CurveMarks::fromArray(const std::array<int, 11>& a) {
  CurveMarks m;
  m.filtered = a[0];
  m.travelMax = a[1];
  m.travelMinAfterMax = a[2];
  m.travelMin = a[3];
  m.travelMaxAfterMin = a[4];
  m.currentMax = a[5];
  m.currentMin = a[6];
  m.changeMax = a[7];
  m.changeMin = a[8];
  m.changeMaxIndex = a[9];
  m.changeMinIndex = a[10];
  return m;
}

namespace {

// Windows one filter task takes at least: below, a thread costs more than
// it saves.
constexpr long kTaskWindows = 50000;

// The median curves of the n words of travel and current into their outs
// (room for n each): medians for 0 .. n - 90, then the last 89 samples as
// they are. A long curve is cut into stretches of windows filtered side by
// side (each stretch starts its own window), the results the same.
void medianCurves(const SampleWords& travel, const SampleWords& current, long n, uint16_t* travelOut,
                  uint16_t* currentOut) {
  struct Task {
    SampleWords words;
    long start, windows;
    uint16_t* out;
    void run() const {
      runningMedian89(SampleWords(words.bytes() + 2 * start, words.size() - start, words.littleEndian()),
                      static_cast<size_t>(windows), out + start);
    }
  };
  std::vector<Task> tasks;
  const long windows = n - kMedianWindow;  // starts 0 .. n - 90
  const long threads = std::max(1L, static_cast<long>(std::thread::hardware_concurrency()));
  const long perCurve = std::max(1L, std::min(threads / 2, windows / kTaskWindows));
  for (const auto& [words, out] : {std::pair{travel, travelOut}, std::pair{current, currentOut}}) {
    for (long i = std::max(0L, n - kMedianWindow); i < n; ++i) out[i] = static_cast<uint16_t>(words.word(i));
    if (windows <= 0) continue;
    for (long k = 0; k < perCurve; ++k) {
      const long from = windows * k / perCurve, to = windows * (k + 1) / perCurve;
      tasks.push_back({words, from, to - from, out});
    }
  }
  platform::runSideBySide(tasks.size(), [&tasks](size_t t) { tasks[t].run(); });
}

// The first n words of a curve; a curve of fewer words is read from a copy
// padded with 0 (kept in padded).
SampleWords firstWords(const SampleWords& w, long n, std::vector<uint16_t>& padded) {
  if (w.size() >= n) return SampleWords(w.bytes(), n, w.littleEndian());
  padded.resize(static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) padded[static_cast<size_t>(i)] = static_cast<uint16_t>(w.at(i));
  return SampleWords(padded);
}

}  // namespace

CurveMarks filterCurveWords(const SampleWords& travelWords, const SampleWords& currentWords, long n, int sign,
                            int changeWindow, int endMargin, uint16_t* travelOut, uint16_t* currentOut) {
  CurveMarks m;
  if (n <= 0) {
    m.filtered = 1;
    return m;
  }
  // Only the test's n samples are read; missing ones read 0.
  std::vector<uint16_t> paddedTravel, paddedCurrent;
  const SampleWords travel = firstWords(travelWords, n, paddedTravel);
  const SampleWords current = firstWords(currentWords, n, paddedCurrent);
  medianCurves(travel, current, n, travelOut, currentOut);

  const long w = changeWindow;
  m.travelMax = m.travelMin = travelOut[0];
  m.currentMax = m.currentMin = currentOut[0];
  m.changeMax = m.changeMin = sign * (travel.at(0) - travel.at(w));
  long maxIndex = 0;
  long minIndex = 0;

  const long lastExtreme = n - endMargin - kMedianWindow;
  const long lastChange = n - w - kMedianWindow;
  for (long i = 1; i <= n - kMedianWindow - 1; ++i) {
    if (i > lastExtreme && i > lastChange) break;
    if (i <= lastExtreme) {
      const int t = travelOut[i];
      if (t > m.travelMax) {
        m.travelMax = t;
        maxIndex = i;
      }
      if (t < m.travelMin) {
        m.travelMin = t;
        minIndex = i;
      }
      const int c = currentOut[i];
      if (c > m.currentMax) m.currentMax = c;
      if (c < m.currentMin) m.currentMin = c;
    }
    if (i <= lastChange) {
      const int t = sign * (travel.at(i) - travel.at(i + w));
      if (t > m.changeMax) {
        m.changeMax = t;
        m.changeMaxIndex = static_cast<int>(i);
      }
      if (t < m.changeMin) {
        m.changeMin = t;
        m.changeMinIndex = static_cast<int>(i);
      }
    }
  }

  // The turning points after each extreme, searched up to the last filtered sample.
  const long lastFiltered = n - kMedianWindow - 1;
  m.travelMinAfterMax = m.travelMax;
  for (long i = maxIndex + 1; i <= lastFiltered; ++i) m.travelMinAfterMax = std::min<int>(m.travelMinAfterMax, travelOut[i]);
  m.travelMaxAfterMin = m.travelMin;
  for (long i = minIndex + 1; i <= lastFiltered; ++i) m.travelMaxAfterMin = std::max<int>(m.travelMaxAfterMin, travelOut[i]);

  m.filtered = 1;
  return m;
}

namespace {

void filterInto(FilteredCurves& f, const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current, int sign,
                int changeWindow, int endMargin) {
  const long n = static_cast<long>(travel.size());
  f.travel.resize(static_cast<size_t>(n));
  f.current.resize(static_cast<size_t>(n));
  f.marks = filterCurveWords(SampleWords(travel), SampleWords(current), n, sign, changeWindow, endMargin,
                             f.travel.data(), f.current.data());
}

}  // namespace

FilteredCurves filterCurves(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current, int sign,
                            int changeWindow, int endMargin) {
  FilteredCurves f;
  filterInto(f, travel, current, sign, changeWindow, endMargin);
  return f;
}

const FilteredCurves& CurveFilter::filter(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current,
                                          int sign, int changeWindow, int endMargin) {
  filterInto(f_, travel, current, sign, changeWindow, endMargin);
  return f_;
}

}  // namespace brevik
