// The analyses over whatever sample arrays a file or a cable can bring: the
// first bytes pick the test (mode, operation, breaks, time base, interval,
// length, which arrays are present and in which byte order), the rest are the
// sample words, repeated to the test's length. Nothing may crash or read past
// an array.
#include "program_analysis.h"

#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevik;
  if (size < 8) return 0;
  ClearTestData();
  gTestRecord = DefaultTestRecord();
  gTestRecord.iTestMode = static_cast<uint8_t>(1 + data[0] % 4);
  gTestRecord.iOperateMode = static_cast<uint8_t>(data[1] % 8);
  gTestRecord.iDuanKouShu = static_cast<uint8_t>(1 + data[2] % 4);
  gTestRecord.bTimeBase = data[3] & 1;
  gTestRecord.iTimeInterval = static_cast<uint8_t>(1 + (data[3] >> 1) % 2);
  gTestRecord.iM3TestTime = static_cast<uint8_t>(1 + data[4] % 3);  // 0.1 .. 0.3 s
  SwitchChannelsByBreaks(gTestRecord);
  gbLittleEndian = data[5] & 1;
  gbDecimated = data[5] & 2;
  gZhuXin = data[5] & 4;
  giResolution = gTestRecord.iTimeInterval;
  const uint8_t present = data[6];
  // Samples: a short array now and then, to see arrays of unequal length.
  const long words = SampleFactorOf(gTestRecord) * gTestRecord.iM3TestTime * 1000L / (present & 0x80 ? 3 : 1);
  const uint8_t* body = data + 8;
  const size_t bodySize = size - 8;
  auto array = [&](int kind, size_t shift) {
    QByteArray a(static_cast<int>(kArrayOverhead + 2 * words), '\0');
    a[4] = static_cast<char>(kind);
    if (bodySize > 0)
      for (long i = 0; i < 2 * words; ++i)
        a[static_cast<int>(kArrayHead + i)] = static_cast<char>(body[(static_cast<size_t>(i) + shift) % bodySize]);
    return a;
  };
  if (present & 1) gCurrentData = array(kCurveCurrent, 0);
  if (present & 2) gTravelData = array(kCurveTravel, bodySize / 3);
  if (present & 4) gContactData = array(kCurveContacts, 2 * bodySize / 3);
  gRawCurrent = gCurrentData;
  gRawTravel = gTravelData;
  gRawContacts = gContactData;
  giEndMargin = EndMarginFor(gTestRecord);
  gbHasData = gCurrentData.size() >= 7;
  BreakerResults r;
  RefreshResults(r);
  gCurveMarks[0] = 0;
  FilterCurves();
  // Every point the chart can ask of the three curves, read from the filtered arrays.
  const CurvePoints p = DrawSeries(r, 0, 100 + data[7], data[7] & 1);
  double sum = 0;
  for (const SampledCurve* c : {&p.SeriesDistance, &p.SeriesSpeed, &p.SeriesI})
    for (long i = -1; i <= c->count; ++i) sum += c->yAt(i);
  volatile double sink = sum;
  (void)sink;
  ClearTestData();
  return 0;
}
