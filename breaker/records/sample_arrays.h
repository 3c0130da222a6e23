// The three sampled curves of a test (coil current, travel, break contacts)
// and the conversions every analysis and drawing uses.
//
// Every sample array is a byte array: a 6-byte head, one 16-bit word per
// sample (sample i at bytes 6 + 2i and 7 + 2i), a 2-byte tail. In the
// instrument's data stream byte 4 of the head names the curve (1 current,
// 2 travel, 3 contacts). Raw and filtered arrays are read high byte first;
// working arrays high byte first, or low byte first when gbLittleEndian is
// set (data that came over USB, or a file that says so).
#pragma once

#include "records/sample_words.h"
#include "records/test_record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace brevik {

constexpr int kArrayHead = 6;
constexpr int kArrayTail = 2;
constexpr int kArrayOverhead = kArrayHead + kArrayTail;

// Curve numbers of head byte 4.
enum CurveKind : uint8_t { kCurveCurrent = 1, kCurveTravel = 2, kCurveContacts = 3 };

// True when the working arrays hold full-rate (0.01 ms) data decimated to
// 0.1 ms by ApplyResolution; they are then read with a sample factor of 1.
extern bool gbDecimated;

// --- plain accessors over one array ---
// The word of sample i, or 0 when i < 0 or 2i + 7 >= length - 1.
int SampleWord(const QByteArray& a, int i, bool littleEndian);
// Number of sample positions the array holds ((length - 8) / 2, at least 0).
int SampleCount(const QByteArray& a);
// State (0 or 1) of channel 1..12 in a contact word given as its high and
// low byte; channel 0 or above 12 gives 0.
int ContactBit(uint8_t high, uint8_t low, int channel);
// The bit of a contact word (0 .. 15, the high byte's bits 8 .. 15) that
// holds channel 1..12; -1 for any other channel.
int ContactWordBit(int channel);
// The sample words of an array as SampleWord reads them: every word i with
// 2i + 7 below length - 1.
SampleWords ArrayWords(const QByteArray& a, bool littleEndian);
// Channel state of sample i of a contact array.
int ContactStateOf(const QByteArray& a, int i, int channel, bool littleEndian);

// --- the program's arrays ---
int CurrentAt(int i);            // working current, by gbLittleEndian
int TravelAt(int i);             // working travel, by gbLittleEndian
int ContactState(int i, int channel);  // working contacts, by gbLittleEndian
int FilteredCurrentAt(int i);    // high byte first
int FilteredTravelAt(int i);     // high byte first
double FilteredTravelValue(int i);
int RawCurrentAt(int i);         // high byte first
int RawTravelAt(int i);
int RawContactWord(int i);       // the word's two bytes in their stored order

// 1 when bTimeBase is set or the working arrays were decimated (0.1 ms per
// sample), else 10 (0.01 ms per sample).
int SampleFactor();
// True when the working arrays are at 0.1 ms per sample (SampleFactor 1);
// time texts then carry one decimal instead of two.
bool TenthMsData();

// Distance in 0.01 mm of a raw travel value, rounded half to even:
// sensor set-up 0: |raw| x iTestResLength x 100 / 20470; set-ups 1 and 2:
// |raw - first| x S / |last - first| in single precision, first and last the
// first and last working travel samples and S the calibrated stroke x 10
// (iTestResDistance for set-up 1, iTestResAdd for 2); 0 when last = first,
// and for a close-open and an open-close, whose breaker ends where it began:
// their recording spans no stroke to calibrate by.
int TravelToDistance(int raw);
int TravelToDistanceOf(const TDataTableType& record, int raw, int first, int last);

// Milliamperes of a raw current count: round(raw x 20000 / 2047), half to even.
int CurrentToAmps(int raw);

// |value| / 100 with "%.1f" at 0.1 ms per sample, else "%.2f".
QString FormatTime(int value);
QString FormatTimeAt(int value, bool tenthMs);
// |value| / 100 with "%.2f".
QString FormatHundredths(int value);

// Sorts values[0 .. lastIndex] ascending in place.
void SortSamples(int* values, int lastIndex);
void SortSamples(std::vector<int>& values, int lastIndex);

// Rebuilds the working arrays from the raw arrays at the resolution
// iTimeInterval asks for; false only when a change is asked of data that
// cannot give it (raw arrays already reduced, full rate asked):
//  - forced, or giResolution differs from iTimeInterval:
//    giResolution 1 (raw at full rate): with iTimeInterval 2 and full-rate
//      data (bTimeBase 0) each working array becomes every tenth raw sample
//      of the test (head and tail kept, words carried in their stored byte
//      order) and gbDecimated is set; otherwise the working arrays become
//      copies of the raw arrays. True.
//    giResolution 2 (raw already reduced): iTimeInterval 2 copies; 1 changes
//      nothing and gives false.
//    any other value: nothing changes; true.
//  - otherwise each working array that has a non-empty raw array becomes a
//    copy of it. True.
bool ApplyResolution(bool force);

// Every tenth sample of a full-rate array, below testLength x 10000 samples.
QByteArray DecimateArray(const QByteArray& raw, int testLength);

}  // namespace brevik
