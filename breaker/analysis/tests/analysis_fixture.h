// A loaded test made by hand: a record, fake curves and the context the
// analyses read, sized for one test length at either time base.
#pragma once

#include "analysis_context.h"
#include "curve_points.h"
#include "fake_curves.h"

#include <cmath>

namespace brevik::testing {

struct HandMadeTest {
  explicit HandMadeTest(int sampleFactor = 1, int testTime = 1) {
    rec.bTimeBase = sampleFactor == 1 ? 1 : 0;
    rec.iM3TestTime = static_cast<uint8_t>(testTime);
    curves.resize(n());
  }
  TDataTableType rec;
  FakeCurves curves{rec};
  int endMargin = 5;

  AnalysisContext ctx() {
    curves.bind();
    return AnalysisContext{rec, curves, endMargin, rec.bTimeBase != 0};
  }
  long n() const { return static_cast<long>(f()) * rec.iM3TestTime * 1000; }
  int f() const { return rec.bTimeBase ? 1 : 10; }
  void switchOn(std::initializer_list<int> channels) {
    for (int c : channels) rec.iTimeDisplay[c - 1] = 1;
  }
};

// A contact trace given as its changes back as one point per sample: the
// samples a run of one level leaves out lie between its two ends.
inline PointList ExpandTrace(const PointList& trace) {
  PointList out;
  for (size_t k = 0; k < trace.size(); ++k) {
    out.push_back(trace[k]);
    if (k + 1 < trace.size() && trace[k].y == trace[k + 1].y)
      for (double x = std::floor(trace[k].x) + 1; x < trace[k + 1].x; x += 1) out.push_back({x, trace[k].y});
  }
  return out;
}

}  // namespace brevik::testing
