#include "records/sample_arrays.h"

#include "platform/c_format.h"
#include "records/byte_order.h"
#include "records/program_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace brevik {

bool gbDecimated = false;

namespace {

const uint8_t* bytesOf(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

// Where each channel's bit sits in the contact word: 1 = high byte.
struct ContactPlace {
  bool high;
  int bit;
};
constexpr ContactPlace kContactPlaces[kChannelCount] = {
    {false, 0}, {false, 1}, {false, 6}, {false, 7},  // A1..A4
    {false, 2}, {false, 3}, {true, 0},  {true, 1},   // B1..B4
    {false, 4}, {false, 5}, {true, 2},  {true, 3},   // C1..C4
};

// A distance beyond the int range (a nonsense sensor length) stays at the end
// of the range instead of wrapping.
int clampToInt(int64_t v) {
  return static_cast<int>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

}  // namespace

int SampleWord(const QByteArray& a, int i, bool littleEndian) {
  if (i < 0) return 0;
  // 2i + 7 must lie below length - 1 (in 64 bits: i may be huge).
  if (2LL * i + 7 >= static_cast<long long>(a.size()) - 1) return 0;
  const uint8_t* p = bytesOf(a) + kArrayHead + 2 * i;
  return littleEndian ? ReadLE16(p) : ReadBE16(p);
}

int SampleCount(const QByteArray& a) { return a.size() <= kArrayOverhead ? 0 : (a.size() - kArrayOverhead) / 2; }

int ContactBit(uint8_t high, uint8_t low, int channel) {
  if (channel < 1 || channel > kChannelCount) return 0;
  const ContactPlace& c = kContactPlaces[channel - 1];
  return ((c.high ? high : low) >> c.bit) & 1;
}

int ContactWordBit(int channel) {
  if (channel < 1 || channel > kChannelCount) return -1;
  const ContactPlace& c = kContactPlaces[channel - 1];
  return c.high ? 8 + c.bit : c.bit;
}

SampleWords ArrayWords(const QByteArray& a, bool littleEndian) {
  const long words = a.size() >= kArrayHead + 1 ? (static_cast<long>(a.size()) - 7) / 2 : 0;
  // An array too short for a word has no words to point at (its head may be
  // shorter than the offset).
  if (words <= 0) return SampleWords(nullptr, 0, littleEndian);
  return SampleWords(bytesOf(a) + kArrayHead, words, littleEndian);
}

int ContactStateOf(const QByteArray& a, int i, int channel, bool littleEndian) {
  if (channel < 1 || channel > kChannelCount) return 0;
  const int w = SampleWord(a, i, littleEndian);
  return ContactBit(static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w & 0xFF), channel);
}

int CurrentAt(int i) { return SampleWord(gCurrentData, i, gbLittleEndian); }
int TravelAt(int i) { return SampleWord(gTravelData, i, gbLittleEndian); }
int ContactState(int i, int channel) { return ContactStateOf(gContactData, i, channel, gbLittleEndian); }
int FilteredCurrentAt(int i) { return SampleWord(gFilteredCurrent, i, false); }
int FilteredTravelAt(int i) { return SampleWord(gFilteredTravel, i, false); }
double FilteredTravelValue(int i) { return FilteredTravelAt(i); }
int RawCurrentAt(int i) { return SampleWord(gRawCurrent, i, false); }
int RawTravelAt(int i) { return SampleWord(gRawTravel, i, false); }
int RawContactWord(int i) { return SampleWord(gRawContacts, i, false); }

bool TenthMsData() { return gTestRecord.bTimeBase != 0 || gbDecimated; }

int SampleFactor() { return SampleFactorOf(gTestRecord); }

int TravelToDistanceOf(const TDataTableType& r, int raw, int first, int last) {
  if (r.iResSetUp == 1 || r.iResSetUp == 2) {
    // The whole recorded travel is the calibrated stroke. A close-open and an
    // open-close come back to where they began: first and last lie a sensor's
    // noise apart, and a scale taken from them would make any distance wild.
    if (last == first || r.iOperateMode == 2 || r.iOperateMode == 3) return 0;
    const int32_t stroke = (r.iResSetUp == 1 ? r.iTestResDistance : r.iTestResAdd) * 10;
    // Single precision, left to right, as the distances were always worked out.
    const float num = static_cast<float>(std::abs(raw - first)) * static_cast<float>(stroke);
    const float d = num / static_cast<float>(std::abs(last - first));
    return clampToInt(platform::roundHalfEven(d));
  }
  const double d = std::fabs(static_cast<double>(raw)) * r.iTestResLength * 100.0 / 20470.0;
  return clampToInt(platform::roundHalfEven(d));
}

int TravelToDistance(int raw) {
  const int n = SampleCount(gTravelData);
  return TravelToDistanceOf(gTestRecord, raw, TravelAt(0), TravelAt(n - 1));
}

int CurrentToAmps(int raw) {
  return static_cast<int>(platform::roundHalfEven(static_cast<double>(raw) * 20000.0 / 2047.0));
}

QString FormatTimeAt(int value, bool tenthMs) {
  const double v = std::fabs(static_cast<double>(value)) / 100.0;
  return tenthMs ? platform::cformat("%.1f", v) : platform::cformat("%.2f", v);
}

QString FormatTime(int value) { return FormatTimeAt(value, TenthMsData()); }

QString FormatHundredths(int value) {
  return platform::cformat("%.2f", std::fabs(static_cast<double>(value)) / 100.0);
}

void SortSamples(int* values, int lastIndex) {
  if (!values || lastIndex < 1) return;
  // Integers sort to the same order whichever exchange sort is used.
  std::sort(values, values + lastIndex + 1);
}

void SortSamples(std::vector<int>& values, int lastIndex) {
  if (values.empty()) return;
  SortSamples(values.data(), std::min<int>(lastIndex, static_cast<int>(values.size()) - 1));
}

QByteArray DecimateArray(const QByteArray& raw, int testLength) {
  if (raw.size() < kArrayOverhead) return raw;
  const int rawSamples = SampleCount(raw);
  const int limit = std::min(rawSamples, testLength * 10000);
  const int kept = limit <= 0 ? 0 : (limit - 1) / 10 + 1;
  QByteArray out(kArrayOverhead + 2 * kept, '\0');
  char* o = out.data();
  const char* r = raw.constData();
  std::copy(r, r + kArrayHead, o);
  for (int k = 0; k < kept; ++k) {
    o[kArrayHead + 2 * k] = r[kArrayHead + 20 * k];
    o[kArrayHead + 2 * k + 1] = r[kArrayHead + 20 * k + 1];
  }
  std::copy(r + raw.size() - kArrayTail, r + raw.size(), o + out.size() - kArrayTail);
  return out;
}

namespace {

struct ArrayPair {
  QByteArray* working;
  const QByteArray* raw;
};

std::array<ArrayPair, 3> arrayPairs() {
  return {{{&gCurrentData, &gRawCurrent}, {&gTravelData, &gRawTravel}, {&gContactData, &gRawContacts}}};
}

void copyRawToWorking() {
  for (const ArrayPair& p : arrayPairs())
    if (!p.raw->isEmpty()) *p.working = *p.raw;
  gbDecimated = false;
}

}  // namespace

bool ApplyResolution(bool force) {
  const TDataTableType& r = gTestRecord;
  if (force || giResolution != r.iTimeInterval) {
    switch (giResolution) {
      case 1:
        if (r.iTimeInterval == 2 && r.bTimeBase == 0) {
          for (const ArrayPair& p : arrayPairs())
            if (!p.raw->isEmpty()) *p.working = DecimateArray(*p.raw, r.iM3TestTime);
          gbDecimated = true;
        } else {
          copyRawToWorking();
        }
        return true;
      case 2:
        if (r.iTimeInterval != 2) return false;
        copyRawToWorking();
        return true;
      default:
        return true;
    }
  }
  copyRawToWorking();
  return true;
}

}  // namespace brevik
