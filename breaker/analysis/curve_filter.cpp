#include "curve_filter.h"

#include "running_median.h"

#include <algorithm>

namespace brevik {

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

// The median curve of one array into out (resized to n, its room kept):
// medians for 0 .. n - 90, then the last 89 samples as they are. Every value
// of out is written.
void medianCurve(const uint16_t* in, long n, std::vector<uint16_t>& out) {
  out.resize(static_cast<size_t>(n));
  long windows = n - kMedianWindow;  // starts 0 .. n - 90
  if (windows > 0) runningMedian89(in, static_cast<size_t>(n), static_cast<size_t>(windows), out.data());
  for (long i = std::max(0L, n - kMedianWindow); i < n; ++i) out[static_cast<size_t>(i)] = in[static_cast<size_t>(i)];
}

void filterInto(FilteredCurves& f, std::vector<uint16_t>& paddedCurrent, const std::vector<uint16_t>& travel,
                const std::vector<uint16_t>& currentIn, int sign, int changeWindow, int endMargin) {
  const long n = static_cast<long>(travel.size());
  // The current is read as long as the travel, missing samples counting 0.
  const uint16_t* current = currentIn.data();
  if (currentIn.size() < travel.size()) {
    paddedCurrent.assign(currentIn.begin(), currentIn.end());
    paddedCurrent.resize(travel.size(), 0);
    current = paddedCurrent.data();
  }

  f.marks = CurveMarks{};
  medianCurve(travel.data(), n, f.travel);
  medianCurve(current, n, f.current);
  if (n == 0) {
    f.marks.filtered = 1;
    return;
  }

  auto rawTravel = [&](long i) -> int {
    return i >= 0 && i < n ? travel[static_cast<size_t>(i)] : 0;
  };
  const long w = changeWindow;
  CurveMarks& m = f.marks;
  m.travelMax = m.travelMin = f.travel[0];
  m.currentMax = m.currentMin = f.current[0];
  m.changeMax = m.changeMin = sign * (rawTravel(0) - rawTravel(w));
  long maxIndex = 0;
  long minIndex = 0;

  const long lastExtreme = n - endMargin - kMedianWindow;
  const long lastChange = n - w - kMedianWindow;
  for (long i = 1; i <= n - kMedianWindow - 1; ++i) {
    if (i > lastExtreme && i > lastChange) break;
    if (i <= lastExtreme) {
      const int t = f.travel[static_cast<size_t>(i)];
      if (t > m.travelMax) {
        m.travelMax = t;
        maxIndex = i;
      }
      if (t < m.travelMin) {
        m.travelMin = t;
        minIndex = i;
      }
      const int c = f.current[static_cast<size_t>(i)];
      if (c > m.currentMax) m.currentMax = c;
      if (c < m.currentMin) m.currentMin = c;
    }
    if (i <= lastChange) {
      const int t = sign * (rawTravel(i) - rawTravel(i + w));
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
  for (long i = maxIndex + 1; i <= lastFiltered; ++i)
    m.travelMinAfterMax = std::min<int>(m.travelMinAfterMax, f.travel[static_cast<size_t>(i)]);
  m.travelMaxAfterMin = m.travelMin;
  for (long i = minIndex + 1; i <= lastFiltered; ++i)
    m.travelMaxAfterMin = std::max<int>(m.travelMaxAfterMin, f.travel[static_cast<size_t>(i)]);

  m.filtered = 1;
}

}  // namespace

FilteredCurves filterCurves(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current, int sign,
                            int changeWindow, int endMargin) {
  FilteredCurves f;
  std::vector<uint16_t> paddedCurrent;
  filterInto(f, paddedCurrent, travel, current, sign, changeWindow, endMargin);
  return f;
}

const FilteredCurves& CurveFilter::filter(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current,
                                          int sign, int changeWindow, int endMargin) {
  filterInto(f_, paddedCurrent_, travel, current, sign, changeWindow, endMargin);
  return f_;
}

}  // namespace brevik
