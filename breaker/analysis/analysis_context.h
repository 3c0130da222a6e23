// What the breaker analyses read of a loaded test: the record's settings, the
// working curves through their accessors and conversions, and the end margin.
#pragma once

#include <QString>

#include <cstdint>

namespace brevik {

// The record fields the analyses read (names as in the test record).
struct AnalysisRecord {
  uint8_t iTestMode = 2;
  uint8_t iOperateMode = 0;
  uint8_t iM3TestTime = 3;
  uint8_t bTimeBase = 1;
  uint8_t iTimeInterval = 1;
  uint8_t iResSetUp = 0;
  int32_t iTestResLength = 500;
  int32_t iTestResDistance = 1500;
  int32_t iTestResAdd = 1500;
  int32_t iOutSddyS = 16;
  int32_t iTT11 = 1000, iTT12 = 1000, iTT2 = 1000;
  int32_t iSS11 = 100, iSS12 = 100, iSS2 = 100;
  int32_t iPP11 = 100, iPP12 = 900, iPP21 = 900, iPP22 = 100;
  int32_t iOpenCloseOpenDelay1 = 300, iOpenCloseOpenDelay2 = 300;
  int32_t iCloseOpenCloseDelay1 = 300, iCloseOpenCloseDelay2 = 300;
  int32_t iTrigCurrent = 3;
  uint8_t iTimeDisplay[12] = {};
  uint8_t iSwitchTimeDisplay = 1, iAllDistanceDisplay = 1, iOpenDistanceDisplay = 1, iOverDistanceDisplay = 1,
          iExcessDistanceDisplay = 1, iReboundDistanceDisplay = 1, iSpeedDisplay = 1, iMaxSpeedDisplay = 1;
};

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
  const AnalysisRecord& rec;
  const TestCurves& curves;
  int endMargin;  // giEndMargin

  int sampleFactor() const { return rec.bTimeBase ? 1 : 10; }
  long samples() const { return static_cast<long>(sampleFactor()) * rec.iM3TestTime * 1000; }  // N
  bool channelOn(int c) const { return c >= 1 && c <= 12 && rec.iTimeDisplay[c - 1] == 1; }
  bool closeOrOpen() const { return rec.iOperateMode == 0 || rec.iOperateMode == 1; }
};

}  // namespace brevik
