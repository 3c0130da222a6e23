// A loaded test made by hand: a record, fake curves and the context the
// analyses read, sized for one test length at either time base.
#pragma once

#include "analysis_context.h"
#include "fake_curves.h"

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

  AnalysisContext ctx() const { return AnalysisContext{rec, curves, endMargin, rec.bTimeBase != 0}; }
  long n() const { return ctx().samples(); }
  int f() const { return rec.bTimeBase ? 1 : 10; }
  void switchOn(std::initializer_list<int> channels) {
    for (int c : channels) rec.iTimeDisplay[c - 1] = 1;
  }
};

}  // namespace brevik::testing
