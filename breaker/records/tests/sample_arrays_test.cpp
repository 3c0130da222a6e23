#include "records/sample_arrays.h"
#include "records/program_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevik {
namespace {

// An array of the given words with a recognisable head and tail.
QByteArray makeArray(const std::vector<int>& words, bool littleEndian = false, bool tail = true) {
  QByteArray a;
  a.append("\x01\x02\x03\x04\x05\x06", 6);
  for (int w : words) {
    const char hi = static_cast<char>((w >> 8) & 0xFF), lo = static_cast<char>(w & 0xFF);
    a.append(littleEndian ? lo : hi);
    a.append(littleEndian ? hi : lo);
  }
  if (tail) a.append("\xAA\x55", 2);
  return a;
}

class SampleArraysTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ClearTestData();
    gTestRecord = DefaultTestRecord();
    gbLittleEndian = false;
    giResolution = 0;
  }
};

TEST_F(SampleArraysTest, BoundsAtTheArrayEnds) {
  gCurrentData = makeArray({11, 22, 33});
  EXPECT_EQ(CurrentAt(-1), 0);
  EXPECT_EQ(CurrentAt(0), 11);
  EXPECT_EQ(CurrentAt(2), 33);  // last index of an array whose tail is present
  EXPECT_EQ(CurrentAt(3), 0);
  EXPECT_EQ(CurrentAt(1 << 30), 0);
  EXPECT_EQ(CurrentAt(-(1 << 30)), 0);
  // Without its tail the last word is out of bounds.
  gCurrentData = makeArray({11, 22, 33}, false, false);
  EXPECT_EQ(CurrentAt(1), 22);
  EXPECT_EQ(CurrentAt(2), 0);
  gCurrentData.clear();
  EXPECT_EQ(CurrentAt(0), 0);
  EXPECT_EQ(SampleCount(gCurrentData), 0);
  EXPECT_EQ(SampleCount(makeArray({1, 2, 3, 4})), 4);
}

TEST_F(SampleArraysTest, ByteOrderOfEachArrayKind) {
  const QByteArray be = makeArray({0x1234, 0xFFFE});
  gCurrentData = gTravelData = gRawCurrent = gRawTravel = gFilteredCurrent = gFilteredTravel = be;
  EXPECT_EQ(CurrentAt(0), 0x1234);
  EXPECT_EQ(TravelAt(1), 0xFFFE);
  gbLittleEndian = true;
  EXPECT_EQ(CurrentAt(0), 0x3412);  // working arrays follow gbLittleEndian
  EXPECT_EQ(TravelAt(1), 0xFEFF);
  // Raw and filtered arrays are always high byte first.
  EXPECT_EQ(RawCurrentAt(0), 0x1234);
  EXPECT_EQ(RawTravelAt(1), 0xFFFE);
  EXPECT_EQ(FilteredCurrentAt(0), 0x1234);
  EXPECT_EQ(FilteredTravelAt(1), 0xFFFE);
  EXPECT_DOUBLE_EQ(FilteredTravelValue(1), 65534.0);
  gRawContacts = be;
  EXPECT_EQ(RawContactWord(0), 0x1234);
}

TEST_F(SampleArraysTest, ContactMapBothByteOrders) {
  // channel -> (high byte?, bit)
  const struct {
    int channel;
    bool high;
    int bit;
  } map[] = {{1, false, 0}, {2, false, 1}, {3, false, 6}, {4, false, 7},  {5, false, 2},  {6, false, 3},
             {7, true, 0},  {8, true, 1},  {9, false, 4}, {10, false, 5}, {11, true, 2}, {12, true, 3}};
  for (bool le : {false, true}) {
    for (const auto& m : map) {
      const int word = m.high ? (1 << (8 + m.bit)) : (1 << m.bit);
      gContactData = makeArray({0, word}, le);
      gbLittleEndian = le;
      for (int ch = 0; ch <= 13; ++ch)
        EXPECT_EQ(ContactState(1, ch), ch == m.channel ? 1 : 0)
            << "le " << le << " set " << m.channel << " read " << ch;
      EXPECT_EQ(ContactState(0, m.channel), 0);
    }
  }
  gContactData = makeArray({0xFFFF});
  EXPECT_EQ(ContactState(0, 0), 0);
  EXPECT_EQ(ContactState(0, 13), 0);
  EXPECT_EQ(ContactState(0, 8), 1);
  EXPECT_EQ(ContactBit(0x02, 0x00, 8), 1);  // channel 8: bit 1 of the high byte
  EXPECT_EQ(ContactBit(0x00, 0x02, 8), 0);
}

TEST_F(SampleArraysTest, TravelToDistanceAtItsLimits) {
  TDataTableType& r = gTestRecord;
  r.iResSetUp = 0;
  r.iTestResLength = 500;
  EXPECT_EQ(TravelToDistance(20470), 50000);
  EXPECT_EQ(TravelToDistance(-20470), 50000);
  EXPECT_EQ(TravelToDistance(0), 0);
  EXPECT_EQ(TravelToDistance(1), 2);        // 2.4426 mm/100
  EXPECT_EQ(TravelToDistance(65535), 160076);  // 160075.72...

  // Calibrated stroke: the whole recorded travel is the stroke.
  r.iResSetUp = 1;
  r.iTestResDistance = 1500;  // 150.0 mm
  r.iTestResAdd = 700;
  gTravelData = makeArray({1000, 1500, 2000, 3000});
  EXPECT_EQ(TravelToDistance(3000), 15000);
  EXPECT_EQ(TravelToDistance(2000), 7500);
  EXPECT_EQ(TravelToDistance(0), 7500);  // |0 - 1000| x 15000 / 2000
  r.iResSetUp = 2;
  EXPECT_EQ(TravelToDistance(3000), 7000);
  // Halves go to the even neighbour: 1 x 10 / 4 = 2.5, 3 x 10 / 4 = 7.5.
  r.iTestResAdd = 1;
  gTravelData = makeArray({0, 0, 4});
  EXPECT_EQ(TravelToDistance(1), 2);
  EXPECT_EQ(TravelToDistance(3), 8);
  // Equal first and last samples: every distance is 0.
  r.iResSetUp = 1;
  gTravelData = makeArray({500, 900, 500});
  EXPECT_EQ(TravelToDistance(900), 0);
  EXPECT_EQ(TravelToDistance(-70000), 0);
  // A close-open and an open-close come back to where they began: the few
  // counts of noise between their first and last samples are no stroke, and
  // no distance is made of them.
  gTravelData = makeArray({500, 9000, 503});
  for (uint8_t mode = 0; mode <= 5; ++mode) {
    r.iOperateMode = mode;
    EXPECT_EQ(TravelToDistance(9000) == 0, mode == 2 || mode == 3) << int(mode);
  }
  r.iOperateMode = 0;
  gTravelData.clear();
  EXPECT_EQ(TravelToDistance(100), 0);
}

TEST_F(SampleArraysTest, TravelInSinglePrecision) {
  TDataTableType r;
  r.iResSetUp = 1;
  r.iTestResDistance = 1500;  // S = 15000
  // 6663 x 15000 / 9999 is 9995.49955; in single precision it is 9995.5,
  // which goes to the even 9996. 6669 gives 10004.5 there, hence 10004.
  EXPECT_EQ(TravelToDistanceOf(r, 6663, 0, 9999), 9996);
  EXPECT_EQ(TravelToDistanceOf(r, 6669, 0, 9999), 10004);
  EXPECT_EQ(TravelToDistanceOf(r, 0, 6663, 0), 15000);  // inverted travel
}

TEST_F(SampleArraysTest, CurrentAndTimeTexts) {
  EXPECT_EQ(CurrentToAmps(2047), 20000);
  EXPECT_EQ(CurrentToAmps(0), 0);
  EXPECT_EQ(CurrentToAmps(1), 10);         // 9.77
  EXPECT_EQ(CurrentToAmps(65535), 640303);  // 640302.88
  EXPECT_EQ(CurrentToAmps(-2047), -20000);

  gTestRecord.bTimeBase = 1;
  EXPECT_EQ(FormatTime(-1234), "12.3");
  EXPECT_EQ(FormatTime(0), "0.0");
  gTestRecord.bTimeBase = 0;
  EXPECT_EQ(FormatTime(-1234), "12.34");
  EXPECT_EQ(FormatHundredths(-5), "0.05");
  EXPECT_EQ(FormatHundredths(123456), "1234.56");
  EXPECT_EQ(SampleFactor(), 10);
  gTestRecord.bTimeBase = 1;
  EXPECT_EQ(SampleFactor(), 1);
}

TEST_F(SampleArraysTest, SortSamples) {
  std::vector<int> v = {5, -1, 9, 3, 7, 0};
  SortSamples(v, 3);  // only elements 0..3
  EXPECT_EQ(v, (std::vector<int>{-1, 3, 5, 9, 7, 0}));
  SortSamples(v, 99);
  EXPECT_EQ(v, (std::vector<int>{-1, 0, 3, 5, 7, 9}));
  std::vector<int> one = {4};
  SortSamples(one, 0);
  SortSamples(one, -1);
  EXPECT_EQ(one, std::vector<int>{4});
}

std::vector<int> ramp(int n, int start = 0) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = (start + i) & 0xFFFF;
  return v;
}

TEST_F(SampleArraysTest, SameResolutionCopiesEveryRawArrayWhole) {
  giResolution = 1;
  gTestRecord.iTimeInterval = 1;
  gRawCurrent = makeArray(ramp(10));
  gRawTravel = makeArray(ramp(25, 100));  // longer than the current
  gRawContacts.clear();
  gContactData = makeArray({7});           // no raw array: kept
  gCurrentData = makeArray({1});
  EXPECT_TRUE(ApplyResolution(false));
  EXPECT_EQ(gCurrentData, gRawCurrent);
  EXPECT_EQ(gTravelData, gRawTravel);
  EXPECT_EQ(gContactData, makeArray({7}));
  EXPECT_FALSE(gbDecimated);
}

TEST_F(SampleArraysTest, ReducedDataCannotGiveFullRate) {
  giResolution = 2;
  gTestRecord.iTimeInterval = 1;
  gRawCurrent = makeArray(ramp(10));
  gCurrentData = makeArray({42});
  EXPECT_FALSE(ApplyResolution(false));
  EXPECT_EQ(gCurrentData, makeArray({42}));
  EXPECT_FALSE(ApplyResolution(true));
  EXPECT_EQ(gCurrentData, makeArray({42}));
  giResolution = 7;  // any other value: nothing changes
  EXPECT_TRUE(ApplyResolution(false));
  EXPECT_EQ(gCurrentData, makeArray({42}));
}

TEST_F(SampleArraysTest, DecimatesFullRateDataToTenthMs) {
  TDataTableType& r = gTestRecord;
  r.bTimeBase = 0;
  r.iM3TestTime = 1;  // 10000 samples at 0.01 ms
  r.iTimeInterval = 2;
  giResolution = 1;
  for (bool le : {false, true}) {
    gbLittleEndian = le;
    gRawCurrent = makeArray(ramp(10000), le);
    gRawTravel = makeArray(ramp(10000, 5), le);
    gRawContacts = makeArray(ramp(10000, 0x100), le);
    ASSERT_TRUE(ApplyResolution(false));
    EXPECT_TRUE(gbDecimated);
    EXPECT_EQ(SampleFactor(), 1);
    EXPECT_EQ(FormatTime(1234), "12.3");
    ASSERT_EQ(SampleCount(gCurrentData), 1000);
    EXPECT_EQ(gCurrentData.left(6), gRawCurrent.left(6));   // head kept
    EXPECT_EQ(gCurrentData.right(2), gRawCurrent.right(2));  // tail kept
    for (int k : {0, 1, 500, 999}) {
      EXPECT_EQ(CurrentAt(k), 10 * k);
      EXPECT_EQ(TravelAt(k), 10 * k + 5);
    }
    EXPECT_EQ(CurrentAt(1000), 0);
    EXPECT_EQ(SampleCount(gContactData), 1000);
    // Back to full rate: the raw arrays are still whole.
    r.iTimeInterval = 1;
    ASSERT_TRUE(ApplyResolution(false));
    EXPECT_FALSE(gbDecimated);
    EXPECT_EQ(SampleFactor(), 10);
    EXPECT_EQ(gCurrentData, gRawCurrent);
    r.iTimeInterval = 2;
  }
}

TEST_F(SampleArraysTest, ForcedDecimationAndTenthMsDataIsNotDecimatedAgain) {
  TDataTableType& r = gTestRecord;
  r.iM3TestTime = 1;
  r.iTimeInterval = 2;
  giResolution = 1;
  // 0.1 ms data (bTimeBase 1) is already at the asked resolution.
  r.bTimeBase = 1;
  gRawCurrent = makeArray(ramp(1000));
  EXPECT_TRUE(ApplyResolution(true));
  EXPECT_FALSE(gbDecimated);
  EXPECT_EQ(gCurrentData, gRawCurrent);
  // A raw array shorter than the test decimates what it holds.
  r.bTimeBase = 0;
  gRawCurrent = makeArray(ramp(25));
  EXPECT_TRUE(ApplyResolution(true));
  ASSERT_EQ(SampleCount(gCurrentData), 3);
  EXPECT_EQ(CurrentAt(2), 20);
  // A raw array longer than the test stops at the test length.
  gRawCurrent = makeArray(ramp(10050));
  EXPECT_TRUE(ApplyResolution(true));
  EXPECT_EQ(SampleCount(gCurrentData), 1000);
  EXPECT_EQ(DecimateArray(QByteArray("abc"), 1), QByteArray("abc"));
}

}  // namespace
}  // namespace brevik
