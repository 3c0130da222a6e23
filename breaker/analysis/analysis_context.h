// What the breaker analyses read of a loaded test: the record's settings, the
// working curves through their accessors and conversions, and the end margin.
#pragma once

#include "data/test_record.h"

#include <QString>

#include <cstdint>

namespace brevik {

// The working curves of the loaded test, read through the sample accessors
// (0 outside the array) and converted as everywhere else in the program.
class TestCurves {
 public:
  virtual ~TestCurves() = default;
  virtual int TravelAt(long i) const = 0;
  virtual int CurrentAt(long i) const = 0;
  virtual int ContactState(long i, int channel) const = 0;  // 1 closed, 0 open
  virtual int TravelToDistance(int raw) const = 0;          // 0.01 mm
  virtual int CurrentToAmps(int raw) const = 0;             // mA
  virtual QString FormatTime(int hundredths) const = 0;     // at the precision of the time base
  virtual QString FormatHundredths(int hundredths) const = 0;
};

struct AnalysisContext {
  const TDataTableType& rec;
  const TestCurves& curves;
  int endMargin;  // giEndMargin
  // The working curves are at 0.1 ms per sample (the time base, or full-rate
  // data reduced to the 0.1 ms resolution); times then carry one decimal.
  bool tenthMs;

  int sampleFactor() const { return tenthMs ? 1 : 10; }
  long samples() const { return static_cast<long>(sampleFactor()) * rec.iM3TestTime * 1000; }  // N
  bool channelOn(int c) const { return c >= 1 && c <= 12 && rec.iTimeDisplay[c - 1] == 1; }
  bool closeOrOpen() const { return rec.iOperateMode == 0 || rec.iOperateMode == 1; }
};

}  // namespace brevik
