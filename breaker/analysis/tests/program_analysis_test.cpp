// The analyses on the program's own state: the working arrays as the data
// read or a file open leaves them, the filtered arrays and marks the curve
// thread writes, and the results kept from run to run.
#include "program_analysis.h"
#include "analysis_fixture.h"
#include "sample_array.h"

#include "platform/c_format.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "running_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace brevik {
namespace {

using testing::makeArray;

// Contact word of channels closed: A1 is bit 0 and B1 bit 2 of the low byte,
// C1 bit 4 (the word's low byte is its second byte high-first).
int contactWord(bool a1, bool b1, bool c1) { return (a1 ? 1 : 0) | (b1 ? 4 : 0) | (c1 ? 16 : 0); }

class ProgramAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTestData();
    gTestRecord = DefaultTestRecord();
    gbDecimated = false;
    gbLittleEndian = false;
    gZhuXin = false;
    gbChinese = true;
    std::fill(std::begin(gOperateIndex), std::end(gOperateIndex), 0);
    gTestRecord.iM3TestTime = 1;  // 1000 samples at 0.1 ms
    giEndMargin = EndMarginFor(gTestRecord);
  }
  void TearDown() override { ClearTestData(); }

  // A close at 0.1 ms per sample: travel rising 4 counts per sample from 200
  // to 700, A1 closing at 600, B1 at 550, C1 at 650; coil current above
  // 0.3 A on 100 .. 299.
  void loadClose(bool littleEndian) {
    gbLittleEndian = littleEndian;
    gTestRecord.iOperateMode = 0;
    gTestRecord.iDuanKouShu = 1;
    SwitchChannelsByBreaks(gTestRecord);
    std::vector<int> travel(1000), current(1000), contacts(1000);
    for (int i = 0; i < 1000; ++i) {
      travel[static_cast<size_t>(i)] = i < 200 ? 0 : i < 700 ? (i - 200) * 4 : 2000;
      current[static_cast<size_t>(i)] = i >= 100 && i < 300 ? 100 : 0;  // about 0.98 A
      contacts[static_cast<size_t>(i)] = contactWord(i >= 600, i >= 550, i >= 650);
    }
    gTravelData = makeArray(travel, littleEndian, kCurveTravel);
    gCurrentData = makeArray(current, littleEndian, kCurveCurrent);
    gContactData = makeArray(contacts, littleEndian, kCurveContacts);
  }
};

TEST_F(ProgramAnalysisTest, RefreshResultsOnTheWorkingArraysAtEitherByteOrder) {
  for (bool le : {false, true}) {
    SCOPED_TRACE(le ? "little-endian (USB)" : "high byte first");
    SetUp();
    loadClose(le);
    BreakerResults r;
    RefreshResults(r);
    EXPECT_EQ(gOperateIndex[0], 600);
    EXPECT_EQ(gOperateIndex[4], 550);
    EXPECT_EQ(gOperateIndex[8], 650);
    EXPECT_EQ(giPhaseSpread, 100);
    EXPECT_EQ(r.SGData.cell(1, 1), "60.0");
    EXPECT_EQ(r.SGData.cell(1, 5), "55.0");
    EXPECT_EQ(r.SGData.cell(5, 4), "10.0");
    EXPECT_EQ(r.SGData.cell(5, 5), "20.9");  // 100 .. 299 plus 10 samples
    EXPECT_EQ(r.SGData.cell(5, 6), FormatTime(brevik::TravelToDistance(2000)));
    EXPECT_EQ(r.SGData.cell(5, 8), FormatTime(brevik::TravelToDistance(2000 - 1600)));
    EXPECT_EQ(r.sgData1.cell(1, 0), QString::fromUtf8("A 相"));
    // 10 ms before the contact: 400 counts of a 500 mm sensor.
    EXPECT_EQ(r.SGData.cell(5, 11), platform::cformat("%.2f", brevik::TravelToDistance(400) / 100.0 / 10.0 * 1));
  }
}

TEST_F(ProgramAnalysisTest, InstantsAreKeptForSequencesAndTimesFollowTheReducedResolution) {
  loadClose(false);
  BreakerResults r;
  RefreshResults(r);
  gTestRecord.iOperateMode = 2;  // close-open: the close instants stay
  RefreshResults(r);
  EXPECT_EQ(gOperateIndex[0], 600);
  EXPECT_EQ(r.SGData.cell(1, 1), "60.0");

  // Full-rate data reduced to 0.1 ms: read with a factor of 1, one decimal.
  gTestRecord.iOperateMode = 0;
  gTestRecord.bTimeBase = 0;
  gbDecimated = true;
  BreakerResults reduced;
  RefreshResults(reduced);
  EXPECT_EQ(reduced.SGData.cell(1, 1), "60.0");
  gbDecimated = false;
  BreakerResults full;
  RefreshResults(full);  // now 10000 samples of 0.01 ms: the arrays end early
  EXPECT_EQ(full.SGData.cell(1, 1), "6.00");
}

TEST_F(ProgramAnalysisTest, FilterCurvesWritesFilteredArraysOnceUntilCleared) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> dist(0, 4095);
  std::vector<int> travel(1000), current(1000);
  for (auto& v : travel) v = dist(rng);
  for (auto& v : current) v = dist(rng) / 2;
  gbLittleEndian = true;
  gTravelData = makeArray(travel, true, kCurveTravel);
  gCurrentData = makeArray(current, true, kCurveCurrent);
  gContactData = makeArray(std::vector<int>(1000, 0), true, kCurveContacts);

  ASSERT_TRUE(FilterCurves());
  EXPECT_EQ(gCurveMarks[0], 1);
  EXPECT_EQ(gFilteredTravel.size(), gCurrentData.size());
  EXPECT_EQ(gFilteredCurrent.size(), gCurrentData.size());
  std::vector<uint16_t> t16(travel.begin(), travel.end());
  std::vector<uint16_t> med = runningMedian89(t16);
  for (int i = 0; i <= 910; ++i) ASSERT_EQ(FilteredTravelAt(i), med[static_cast<size_t>(i)]) << i;
  for (int i = 911; i < 1000; ++i) ASSERT_EQ(FilteredTravelAt(i), travel[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(FilteredCurrentAt(999), current[999]);

  // Filtered already: the curves are not made again.
  const QByteArray before = gFilteredTravel;
  gTravelData = makeArray(std::vector<int>(1000, 7), true, kCurveTravel);
  ASSERT_TRUE(FilterCurves());
  EXPECT_EQ(gFilteredTravel, before);
  gCurveMarks[0] = 0;
  ASSERT_TRUE(FilterCurves());
  EXPECT_EQ(FilteredTravelAt(0), 7);

  const FilteredView f = ProgramFilteredView();
  EXPECT_EQ(f.travel.size(), 1000);
  EXPECT_EQ(f.travel.at(999), 7);
  EXPECT_EQ(f.marks.filtered, 1);
  EXPECT_EQ(f.marks.travelMax, 7);
}

TEST_F(ProgramAnalysisTest, TheFilteredArraysAreWrittenInPlaceUnlessAShownSeriesStillHoldsThem) {
  loadClose(false);
  ASSERT_TRUE(FilterCurves());
  const char* place = gFilteredTravel.constData();
  gCurveMarks[0] = 0;
  ASSERT_TRUE(FilterCurves());
  EXPECT_EQ(gFilteredTravel.constData(), place) << "a test filtered again reuses its arrays";

  // A series made from the arrays keeps showing the test it was made from.
  BreakerResults r;
  const CurvePoints shown = DrawSeries(r, 0, 120, true);
  const double before = shown.SeriesDistance.yAt(650);
  const int word = FilteredTravelAt(650);
  gTravelData = makeArray(std::vector<int>(1000, 5), false, kCurveTravel);
  gCurveMarks[0] = 0;
  ASSERT_TRUE(FilterCurves());
  EXPECT_NE(gFilteredTravel.constData(), place);
  EXPECT_EQ(FilteredTravelAt(650), 5);
  EXPECT_EQ(shown.SeriesDistance.yAt(650), before);
  EXPECT_EQ(shown.SeriesDistance.words.at(650), word);
}

TEST_F(ProgramAnalysisTest, TimeTestWithoutTravelAndMinTripWithoutArrays) {
  gTestRecord.iTestMode = 2;
  gCurrentData = makeArray(std::vector<int>(1000, 3), false, kCurveCurrent);
  ASSERT_TRUE(FilterCurves());
  EXPECT_EQ(gFilteredTravel.size(), gCurrentData.size());
  EXPECT_EQ(FilteredTravelAt(500), 0);
  EXPECT_EQ(FilteredCurrentAt(500), 3);

  ClearTestData();
  ASSERT_TRUE(FilterCurves());
  EXPECT_TRUE(gFilteredTravel.isEmpty());
  BreakerResults r;
  RefreshResults(r);  // nothing to read: every time 0
  EXPECT_EQ(giPhaseSpread, 0);
}

TEST_F(ProgramAnalysisTest, DrawSeriesFromTheFilteredArraysPutsReadingsIntoTheTables) {
  loadClose(false);
  gTestRecord.iExcessDistanceDisplay = 1;
  BreakerResults r;
  RefreshResults(r);
  ASSERT_TRUE(FilterCurves());
  gZhuXin = true;
  CurvePoints p = DrawSeries(r, 0, 120, true);
  EXPECT_EQ(p.SeriesDistance.count, 995);
  const PointList a1 = testing::ExpandTrace(p.bars[0].points());
  EXPECT_EQ(a1.size(), 995u);
  EXPECT_TRUE(p.bars[1].empty());
  EXPECT_DOUBLE_EQ(a1[100].y, 117.0) << "bar style: open at the bar open level";
  EXPECT_FALSE(TravelInverted());
  EXPECT_EQ(r.SGData.cell(5, 9), p.overshoot);
  EXPECT_EQ(r.sgData1.cell(1, 8), p.rebound);
  EXPECT_EQ(p.marks[0].size(), 2u);
}

}  // namespace
}  // namespace brevik
