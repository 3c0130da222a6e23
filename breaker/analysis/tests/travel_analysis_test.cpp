// Travel searches, the 19 speed windows in both columns at both time bases,
// speeds, maximum speed and the stroke results.
#include "analysis_fixture.h"
#include "results_model.h"
#include "travel_analysis.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

using testing::HandMadeTest;

// One stroke of 50 mm at 1 m/s: still until 20 ms, rising 0.01 mm per
// 0.01 ms up to 70 ms, still to the end (1 count = 0.01 mm).
void strokeAt1mps(HandMadeTest& t, int offset = 0) {
  for (long i = 0; i < t.n(); ++i) {
    const long u = i * 10 / t.f();  // in 0.01 ms
    const long rise = u < 2000 ? 0 : u < 7000 ? u - 2000 : 5000;
    t.curves.travel[static_cast<size_t>(i)] = static_cast<int>(rise) + offset;
  }
}

int codeOf(int k) { return k <= 13 ? 16 * k : 240 + 16 * (k - 14); }

struct WindowCase {
  int k;
  long closeStart, closeEnd, openStart, openEnd;  // at 0.1 ms per sample
};

// Close: the contact touches at 40 mm (sample 600); open: it parts at 10 mm
// (sample 300). Editable definitions: iTT11 120, iTT12 150, iTT2 80 samples;
// iSS11 15 mm, iSS12 10 mm, iSS2 20 mm; iPP11 10 %, iPP12 90 %, iPP21 50 %,
// iPP22 10 %.
const WindowCase kWindows[] = {
    {1, 600, 500, 300, 400},   {2, 550, 650, 250, 350},   {3, 600, 540, 300, 360},
    {4, 600, 205, 300, 360},   {5, 600, 480, 300, 420},   {6, 600, 205, 300, 420},
    {7, 600, 440, 300, 620},   {8, 600, 240, 300, 0},     {9, 600, 200, 300, 0},
    {10, 600, 205, 300, 695},  {11, 250, 650, 250, 650},  {12, 600, 250, 300, 650},
    {13, 600, 300, 300, 600},  {14, 600, 450, 300, 420},  {15, 520, 680, 220, 380},
    {16, 600, 500, 300, 450},  {17, 600, 205, 300, 500},  {18, 250, 650, 250, 650},
    {19, 600, 250, 300, 450},
};

void setEditables(TDataTableType& r) {
  r.iTT11 = 120;
  r.iTT12 = 150;
  r.iTT2 = 80;
  r.iSS11 = 150;
  r.iSS12 = 100;
  r.iSS2 = 200;
  r.iPP11 = 100;
  r.iPP12 = 900;
  r.iPP21 = 500;
  r.iPP22 = 100;
}

// At 0.01 ms per sample the windows found on the curve are ten times further
// out; the editable times are sample counts as they stand, and a failed
// search stays 0.
long scaled(int k, long at01, long op01, int f) {
  if (f == 1 || at01 == 0) return at01;
  if (k == 14 || k == 15) return op01 * f + (at01 - op01);
  return at01 * f;
}

TEST(SpeedWindowTest, AllNineteenDefinitionsInBothColumnsAtBothTimeBases) {
  for (int f : {1, 10}) {
    for (const WindowCase& w : kWindows) {
      for (int mode : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "definition " << w.k << (mode == 0 ? " close" : " open") << " factor " << f);
        HandMadeTest t(f);
        strokeAt1mps(t);
        setEditables(t.rec);
        t.rec.iOperateMode = static_cast<uint8_t>(mode);
        t.rec.iOutSddyS = codeOf(w.k);
        ASSERT_EQ(SpeedDefinitionNumber(t.rec.iOutSddyS), w.k);
        OperateIndex op{};
        const long op01 = mode == 0 ? 600 : 300;
        op[0] = static_cast<int>(op01 * f);
        long s = -1, e = -1;
        const int ts = CalcSpeedStart(t.ctx(), op, s, 1);
        const int te = CalcSpeedEnd(t.ctx(), op, s, e, 1);
        EXPECT_EQ(s, scaled(w.k, mode == 0 ? w.closeStart : w.openStart, op01, f));
        EXPECT_EQ(e, scaled(w.k, mode == 0 ? w.closeEnd : w.openEnd, op01, f));
        EXPECT_EQ(ts, t.curves.TravelAt(s));
        EXPECT_EQ(te, t.curves.TravelAt(e));
        // Windows that lie on the stroke measure its 1 m/s.
        const bool onStroke = (mode == 0 ? w.closeEnd : w.openEnd) >= 200 && (mode == 0 ? w.closeEnd : w.openEnd) <= 700 &&
                              (mode == 0 ? w.closeStart : w.openStart) >= 200 && w.k != 14 && w.k != 15;
        if (onStroke) {
          EXPECT_FLOAT_EQ(CalcSpeed(t.ctx(), op, 1), 1.0f);
        }
      }
    }
  }
}

TEST(SpeedWindowTest, EditableTimesAreSamplesAndSpeedsFollowTheirWindow) {
  for (int f : {1, 10}) {
    HandMadeTest t(f);
    strokeAt1mps(t);
    setEditables(t.rec);
    t.rec.iOutSddyS = codeOf(14);
    OperateIndex op{};
    op[0] = 600 * f;
    // 150 samples before the contact: on the stroke at either time base.
    EXPECT_FLOAT_EQ(CalcSpeed(t.ctx(), op, 1), 1.0f);
    // Definition 8 of an open finds no 72 mm and ends at 0: 10 mm over 30 ms.
    t.rec.iOperateMode = 1;
    t.rec.iOutSddyS = codeOf(8);
    op[0] = 300 * f;
    EXPECT_NEAR(CalcSpeed(t.ctx(), op, 1), 1.0f / 3, 1e-6);
  }
}

TEST(SpeedWindowTest, OtherOperationsNumbersAndMissingInstants) {
  HandMadeTest t;
  strokeAt1mps(t);
  setEditables(t.rec);
  OperateIndex op{};
  op[0] = 300;
  long s = -1, e = -1;
  // Close-open-close takes the open column for the start and has no end.
  t.rec.iOperateMode = 5;
  t.rec.iOutSddyS = codeOf(4);
  CalcSpeedStart(t.ctx(), op, s, 1);
  CalcSpeedEnd(t.ctx(), op, s, e, 1);
  EXPECT_EQ(s, 300);  // share 1 forward from the instant
  EXPECT_EQ(e, 0);
  // Codes between the two pages and beyond give no definition.
  EXPECT_EQ(SpeedDefinitionNumber(208), 13);
  EXPECT_EQ(SpeedDefinitionNumber(224), 13);  // between the two pages
  EXPECT_EQ(SpeedDefinitionNumber(240), 14);
  EXPECT_EQ(SpeedDefinitionNumber(320), 19);
  t.rec.iOperateMode = 1;
  t.rec.iOutSddyS = 16 * 21;  // number 20
  EXPECT_EQ(SpeedDefinitionNumber(t.rec.iOutSddyS), 20);
  CalcSpeedStart(t.ctx(), op, s, 1);
  CalcSpeedEnd(t.ctx(), op, s, e, 1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(CalcSpeed(t.ctx(), op, 1), 0.0f);
  // A channel whose instant was not found has no speed.
  t.rec.iOutSddyS = codeOf(1);
  op[0] = 0;
  EXPECT_EQ(CalcSpeed(t.ctx(), op, 1), 0.0f);
}

TEST(SpeedWindowTest, CalibratedSensorTakesTheDifferenceOfTwoDistances) {
  // Set-up 1 measures from the first sample: distance(raw) = |raw - first|.
  HandMadeTest t;
  strokeAt1mps(t, 1000);
  t.rec.iResSetUp = 1;
  t.curves.distance = [](int raw) { return std::abs(raw - 1000); };
  t.rec.iOutSddyS = codeOf(1);
  OperateIndex op{};
  op[0] = 600;
  EXPECT_FLOAT_EQ(CalcSpeed(t.ctx(), op, 1), 1.0f);
  t.rec.iResSetUp = 0;  // the linear sensor converts the raw difference: |-1000 - 1000|
  EXPECT_FLOAT_EQ(CalcSpeed(t.ctx(), op, 1), 2.0f);
}

TEST(TravelSearchTest, ChangeAndShareSearches) {
  HandMadeTest t;
  strokeAt1mps(t);
  const AnalysisContext ctx = t.ctx();
  int v = t.curves.TravelAt(600);
  EXPECT_EQ(FindTravelChange(ctx, v, 600, 600, true, 0), 540);
  EXPECT_EQ(v, 3400);
  v = 4000;
  EXPECT_EQ(FindTravelChange(ctx, v, 600000, 600, false, 998), 0) << "no such change";
  EXPECT_EQ(v, 4000) << "value unchanged";
  EXPECT_EQ(FindTravelChange(ctx, v, 1, 600, false, 599), 0) << "empty range";

  EXPECT_EQ(FindTravelPercent(ctx, v, 10, 0, false, 998), 250);
  EXPECT_EQ(v, 500);
  EXPECT_EQ(FindTravelPercent(ctx, v, 99, 600, true, 100), 600);
  EXPECT_EQ(FindTravelPercent(ctx, v, 1, 600, true, 100), 205);
  EXPECT_EQ(FindTravelPercent(ctx, v, 0, 199, true, 100), 199) << "at most 0 %: the still start";
  EXPECT_EQ(FindTravelPercent(ctx, v, 200, 0, false, 998), 0) << "none";
  EXPECT_EQ(v, 0);
  EXPECT_EQ(FindTravelPercent(ctx, v, 50, 50, true, 100), 0) << "backward searches stop at 100";

  // A flat curve: the whole stroke counts 1, a forward search for 1 % finds
  // nothing and gives the first sample.
  HandMadeTest flat;
  std::fill(flat.curves.travel.begin(), flat.curves.travel.end(), 2000);
  v = 7;
  EXPECT_EQ(FindTravelPercent(flat.ctx(), v, 1, 0, false, 998), 0);
  EXPECT_EQ(v, 0);
  // A curve that returns to its start: full = 1, so 1 % is one count.
  flat.curves.travel[300] = 2001;
  EXPECT_EQ(FindTravelPercent(flat.ctx(), v, 1, 0, false, 998), 300);
}

TEST(TravelInvertedTest, ByOperationAndDirection) {
  struct Case {
    int mode;
    bool rising;
    bool inverted;
  };
  const Case cases[] = {
      {0, true, false}, {0, false, true}, {2, true, false}, {2, false, true}, {5, true, false}, {5, false, true},
      {1, true, true},  {1, false, false}, {3, true, true},  {3, false, false}, {4, true, true}, {4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.rising ? " rising" : " falling"));
    HandMadeTest t;
    t.rec.iOperateMode = static_cast<uint8_t>(c.mode);
    for (long i = 0; i < t.n(); ++i) t.curves.travel[static_cast<size_t>(i)] = c.rising ? static_cast<int>(i) : 2000 - static_cast<int>(i);
    const bool closesFirst = c.mode == 0 || c.mode == 2 || c.mode == 5;
    t.curves.setContact(1, 0, 400, !closesFirst);
    t.curves.setContact(1, 400, 1000, closesFirst);
    EXPECT_EQ(TravelInverted(t.ctx()), c.inverted);
  }
}

TEST(MaxSpeedTest, BestTenMillisecondsFirstWinsAndAgainstTheAverage) {
  for (int f : {1, 10}) {
    HandMadeTest t(f);
    strokeAt1mps(t);
    EXPECT_EQ(MaxSpeed(t.ctx()), 100) << "1 m/s";
  }
  // Two equal raw windows where the distance is not linear: the earlier one
  // is taken (calibrated set-up measures the two ends apart).
  HandMadeTest t;
  t.rec.iResSetUp = 1;
  for (long i = 0; i < t.n(); ++i) {
    int v = i < 200 ? 0 : i < 300 ? static_cast<int>(i - 200) * 10 : i < 500 ? 1000 : i < 600 ? 1000 + static_cast<int>(i - 500) * 10 : 2000;
    t.curves.travel[static_cast<size_t>(i)] = v;
  }
  t.curves.distance = [](int raw) { return raw <= 1000 ? raw : 1000 + (raw - 1000) * 3; };
  EXPECT_EQ(MaxSpeed(t.ctx()), 100);
  t.rec.iResSetUp = 0;
  EXPECT_EQ(MaxSpeed(t.ctx()), 100);

  EXPECT_EQ(MaxSpeedAgainst(3.50f, 340), 354);
  EXPECT_EQ(MaxSpeedAgainst(3.40f, 350), 350);
  EXPECT_EQ(MaxSpeedAgainst(0.0f, 0), 0);
}

TEST(ShowSpeedsTest, StrokesContactTravelAndSpeedsOfCloseAndOpen) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode == 0 ? "close" : "open");
    HandMadeTest t;
    strokeAt1mps(t);
    t.rec.iOperateMode = static_cast<uint8_t>(mode);
    t.rec.iOutSddyS = codeOf(1);
    BreakerResults r;
    // Close: A touches at 40 mm, B at 35 mm, C at 45 mm; open: they part at
    // 10, 15 and 5 mm.
    const int at[3] = {mode == 0 ? 600 : 300, mode == 0 ? 550 : 350, mode == 0 ? 650 : 250};
    r.operateIndex[0] = at[0];
    r.operateIndex[4] = at[1];
    r.operateIndex[8] = at[2];
    ShowSpeeds(r, t.ctx());
    EXPECT_EQ(r.SGData.cell(5, 6), "50.0");
    EXPECT_EQ(r.SGData.cell(5, 7), "40.0");
    EXPECT_EQ(r.SGData.cell(5, 8), "10.0");
    EXPECT_EQ(r.SGData.cell(5, 11), "1.00");
    EXPECT_EQ(r.SGData.cell(5, 12), "1.00");
    EXPECT_EQ(r.sgData1.cell(2, 4), "50.0");
    EXPECT_EQ(r.sgData1.cell(2, 5), mode == 0 ? "35.0" : "35.0");
    EXPECT_EQ(r.sgData1.cell(2, 6), "15.0");
    EXPECT_EQ(r.sgData1.cell(3, 5), "45.0");
    EXPECT_EQ(r.sgData1.cell(3, 6), "5.0");
    EXPECT_EQ(r.sgData1.cell(3, 9), "1.00");
    EXPECT_EQ(r.sgData1.cell(3, 10), "1.00");
  }
}

TEST(ShowSpeedsTest, CalibratedStrokeRoundingSwitchesAndOtherOperations) {
  HandMadeTest t(10);
  strokeAt1mps(t);  // 0.01 mm per sample from sample 2000 on
  t.rec.iOperateMode = 1;
  t.rec.iResSetUp = 2;
  t.rec.iTestResAdd = 1234;  // 123.4 mm
  t.rec.iTestResDistance = 999;
  BreakerResults r;
  r.operateIndex[0] = 3000;  // 10 mm
  r.operateIndex[4] = 3005;  // 10.05 mm: tenths round to 10.0 mm (half to even)
  r.operateIndex[8] = 3015;  // 10.15 mm: to 10.2 mm
  t.rec.iOverDistanceDisplay = 0;
  t.rec.iSpeedDisplay = 0;
  ShowSpeeds(r, t.ctx());
  EXPECT_EQ(r.SGData.cell(5, 6), "123.40");
  EXPECT_EQ(r.SGData.cell(5, 7), "113.40");
  EXPECT_TRUE(r.SGData.cell(5, 8).isEmpty());
  EXPECT_TRUE(r.SGData.cell(5, 11).isEmpty());
  EXPECT_FALSE(r.SGData.cell(5, 12).isEmpty());
  EXPECT_EQ(r.sgData1.cell(2, 5), "113.40");
  EXPECT_EQ(r.sgData1.cell(2, 6), "10.05");
  EXPECT_EQ(r.sgData1.cell(3, 5), "113.20");

  BreakerResults other;
  t.rec.iOperateMode = 3;
  ShowSpeeds(other, t.ctx());
  EXPECT_TRUE(other.SGData.cell(5, 6).isEmpty());
}

TEST(ShowSpeedsTest, MaxSpeedShownIsNeverBelowTheAverage) {
  // A 10 ms window of the contact's own definition measures more than any
  // 10 ms window from sample 100 on can: the curve moves before sample 100.
  HandMadeTest t;
  for (long i = 0; i < t.n(); ++i) t.curves.travel[static_cast<size_t>(i)] = i < 150 ? static_cast<int>(i) * 35 : 150 * 35;
  t.rec.iOperateMode = 1;
  t.rec.iOutSddyS = codeOf(1);
  BreakerResults r;
  r.operateIndex[0] = 10;  // window 10 .. 110: 35 mm in 10 ms
  ShowSpeeds(r, t.ctx());
  EXPECT_EQ(r.SGData.cell(5, 11), "3.50");
  EXPECT_EQ(r.SGData.cell(5, 12), "3.54");
}

}  // namespace
}  // namespace brevik
