// What the breaker analyses read of a loaded test: the record's settings, the
// working curves through their accessors and conversions, and the end margin.
#pragma once

#include "records/sample_words.h"
#include "records/test_record.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace brevik {

// The working curves of the loaded test as the sample accessors read them,
// straight from their words (sample i is word i; a sample below 0 or beyond
// the words reads 0, as beyond the arrays); the conversions stay those of
// the program.
// One channel of the contact words, read straight from the byte of each word
// that holds its bit.
struct ContactChannel {
  const uint8_t* bytes = nullptr;  // the channel's byte of word 0; words are 2 bytes apart
  long count = 0;                  // words (0 for a channel outside 1 .. 12)
  int shift = 0;
  // 1 closed, 0 open; 0 outside 0 .. count - 1.
  int state(long i) const { return i >= 0 && i < count ? stateOf(i) : 0; }
  int stateOf(long i) const { return (bytes[2 * i] >> shift) & 1; }  // 0 <= i < count
};

class TestCurves {
 public:
  virtual ~TestCurves() = default;

  SampleWords travelWords;
  SampleWords currentWords;
  SampleWords contactWords;
  // The bit of a contact word that holds channel c, at index c - 1.
  std::array<uint8_t, 12> contactBit{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};

  int TravelAt(long i) const { return travelWords.at(i); }
  int CurrentAt(long i) const { return currentWords.at(i); }
  int ContactState(long i, int channel) const {  // 1 closed, 0 open
    if (channel < 1 || channel > 12) return 0;
    return (contactWords.at(i) >> contactBit[static_cast<size_t>(channel - 1)]) & 1;
  }

  ContactChannel Channel(int channel) const {
    ContactChannel ch;
    if (channel < 1 || channel > 12 || contactWords.size() == 0) return ch;
    const int bit = contactBit[static_cast<size_t>(channel - 1)];
    // The high byte comes first unless the words are low byte first.
    const bool inHigh = bit >= 8;
    ch.bytes = contactWords.bytes() + (inHigh == contactWords.littleEndian() ? 1 : 0);
    ch.count = contactWords.size();
    ch.shift = bit & 7;
    return ch;
  }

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
