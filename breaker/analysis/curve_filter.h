// The curve filter of the curve thread: the running median of the travel and
// coil-current curves and the marks the chart scales them by.
#pragma once

#include "records/sample_words.h"

#include <array>
#include <cstdint>
#include <vector>

namespace brevik {

// The eleven chart marks of the filtered curves, in their stored order.
struct CurveMarks {
  int filtered = 0;           // 1 when the filtered curves are current
  int travelMax = 0;          // filtered travel counts ...
  int travelMinAfterMax = 0;
  int travelMin = 0;
  int travelMaxAfterMin = 0;
  int currentMax = 0;         // filtered current counts
  int currentMin = 0;
  int changeMax = 0;          // largest travel change over 10 ms (signed by the operation)
  int changeMin = 0;
  int changeMaxIndex = 0;     // sample index of the largest change
  int changeMinIndex = 0;

  std::array<int, 11> toArray() const;
  static CurveMarks fromArray(const std::array<int, 11>& a);
};

struct FilteredCurves {
  std::vector<uint16_t> travel;   // one value per sample 0 .. N - 1
  std::vector<uint16_t> current;
  CurveMarks marks;
};

// The sign of the 10 ms travel change of the speed curve and of the change
// marks, sign x (travel at i - travel 10 ms later). The travel count rises as
// the breaker closes and falls as it opens (the travel curve is drawn that
// way up), so the change counts as it is for the operations that begin with
// an open (1, 3, 4) and turned over for the others: the first stroke of the
// operation then moves the speed curve up, and the largest change is its
// fastest 10 ms.
int SpeedSign(int operateMode);

// Filters the working curves of one test. travel and current hold the samples
// 0 .. N - 1 as the accessors read them (N = travel.size(); current is read
// as long as travel, missing samples counting 0). sign is SpeedSign of the
// operation; changeWindow is 10 ms of samples; endMargin the samples left off
// the end of the searches.
//
// Sample i of each filtered curve is the median of the 89 samples starting at
// i (the window starts at the sample, it is not centred) for i = 0 .. N - 90;
// the last 89 samples are carried over unfiltered.
FilteredCurves filterCurves(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current,
                            int sign, int changeWindow, int endMargin);

// The same filter over n samples of words where they lie (samples beyond the
// words read 0), written to the caller's buffers (room for n values each);
// the marks are returned. Long curves are filtered in stretches side by side.
CurveMarks filterCurveWords(const SampleWords& travel, const SampleWords& current, long n, int sign, int changeWindow,
                            int endMargin, uint16_t* travelOut, uint16_t* currentOut);

// The same filter with its buffers kept between calls: the filtered curves are
// sized to the test on its first filter and reused by every later one, so a
// test filtered again, or a test of no more samples, allocates nothing.
// The results are those of filterCurves, value for value.
class CurveFilter {
 public:
  // Filters one test; the result stays valid until the next call.
  const FilteredCurves& filter(const std::vector<uint16_t>& travel, const std::vector<uint16_t>& current, int sign,
                               int changeWindow, int endMargin);
  const FilteredCurves& curves() const { return f_; }

 private:
  FilteredCurves f_;
};

}  // namespace brevik
