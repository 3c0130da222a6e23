// Contact times, bounces, sequence times, coil-current width and phase spreads
// on hand-made contact traces.
#include "analysis_fixture.h"
#include "contact_analysis.h"
#include "results_model.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

using testing::HandMadeTest;

// Segments are applied in order and scaled by the sample factor; samples that none of them covers
// stay open.
struct Segment {
  long from, to;  // in 0.1 ms, to exclusive
  bool closed;
};

// One case serves both time bases: the instants in milliseconds are equal, so the two lists of
// expected texts differ only in decimals.
struct OperationCase {
  const char* name;
  int mode;
  std::vector<Segment> trace;  // channel 1
  std::vector<const char*> cells01;  // columns 1.. at 0.1 ms per sample
  std::vector<const char*> cells001; // the same at 0.01 ms per sample
};

// Runs the whole of RefreshResults, so layout and clearing are covered along with the searches. In
// the open case the contact parts at 300 and is last closed at 399, which gives 400 - 300 = 100
// samples or 10.0 ms, with two re-closings counted.
TEST(CalcResultsTest, TimesBouncesAndDelaysOfEveryOperation) {
  // Delays of the three-step sequences: 30 ms and 20 ms.
  const std::vector<OperationCase> cases = {
      {"close with one bounce", 0, {{200, 230, true}, {230, 260, false}, {260, 1000, true}},
       {"20.0", "6.0", "1"}, {"20.00", "6.00", "1"}},
      {"open with two re-closings", 1, {{0, 300, true}, {320, 330, true}, {350, 400, true}},
       {"30.0", "10.0", "2"}, {"30.00", "10.00", "2"}},
      {"close-open", 2, {{200, 700, true}}, {"20.0", "50.0"}, {"20.00", "50.00"}},
      {"open-close", 3, {{0, 300, true}, {800, 1000, true}}, {"30.0", "50.0", "50.0", "80.0"},
       {"30.00", "50.00", "50.00", "80.00"}},
      // A bounce inside the first delay is not taken for the reclosing.
      {"open-close-open", 4, {{0, 100, true}, {150, 160, true}, {450, 700, true}},
       {"10.0", "15.0", "20.0", "25.0", "35.0", "35.0", "45.0"},
       {"10.00", "15.00", "20.00", "25.00", "35.00", "35.00", "45.00"}},
      {"close-open-close", 5, {{100, 450, true}, {460, 470, false}, {700, 1000, true}},
       {"10.0", "15.0", "20.0", "25.0", "35.0", "35.0", "45.0"},
       {"10.00", "15.00", "20.00", "25.00", "35.00", "35.00", "45.00"}},
  };
  for (const OperationCase& oc : cases) {
    for (int f : {1, 10}) {
      SCOPED_TRACE(std::string(oc.name) + (f == 1 ? " at 0.1 ms" : " at 0.01 ms"));
      HandMadeTest t(f);
      t.rec.iOperateMode = static_cast<uint8_t>(oc.mode);
      // Both pairs of delays are set, so the same loop serves operations 4 and 5. In
      // close-open-close the search for the opening starts at max(100, 300) = 300 and finds 450;
      // less the delay of 300 this is the 15.0 in column 2.
      t.rec.iOpenCloseOpenDelay1 = t.rec.iCloseOpenCloseDelay1 = 30;
      t.rec.iOpenCloseOpenDelay2 = t.rec.iCloseOpenCloseDelay2 = 20;
      t.switchOn({1, 2});
      for (const Segment& s : oc.trace) t.curves.setContact(1, s.from * f, s.to * f, s.closed);
      BreakerResults r;
      // No trace here operates at 77, so a 77 left afterwards shows that the instant was not
      // written.
      r.operateIndex.fill(77);
      RefreshResults(r, t.ctx(), true);
      const auto& want = f == 1 ? oc.cells01 : oc.cells001;
      for (size_t col = 0; col < want.size(); ++col)
        EXPECT_EQ(r.SGData.cell(static_cast<int>(col) + 1, 1), QString::fromUtf8(want[col])) << "column " << col + 1;
      // Channel 2 never moves: every time 0, no bounce.
      EXPECT_EQ(r.SGData.cell(1, 2), f == 1 ? "0.0" : "0.00");
      EXPECT_TRUE(r.SGData.cell(1, 3).isEmpty()) << "switched-off channel stays empty";
      if (oc.mode <= 1) {
        EXPECT_EQ(r.operateIndex[0], (oc.mode == 0 ? 200 : 300) * f);
        EXPECT_EQ(r.operateIndex[1], 0);
        // Channel 1 is the first break of phase A, so the phase grid must repeat its three values
        // from the channel grid.
        EXPECT_EQ(r.sgData1.cell(1, 1), r.SGData.cell(1, 1));
        EXPECT_EQ(r.sgData1.cell(1, 2), r.SGData.cell(2, 1));
        EXPECT_EQ(r.sgData1.cell(1, 3), r.SGData.cell(3, 1));
        EXPECT_EQ(r.SGData.cell(3, 2), "0");
      } else {
        EXPECT_EQ(r.operateIndex[0], 77) << "instants change only for close and open";
        EXPECT_TRUE(r.sgData1.cell(1, 1).isEmpty());
      }
    }
  }
}

// The fixture has 1000 samples and an end margin of 5, which makes 995 the last sample the
// searches look at.
TEST(ContactSearchTest, SearchesStopAtTheEndMarginAndStartBeyondGivesZero) {
  HandMadeTest t;
  t.curves.setContact(3, 996, 1000, true);  // closes only inside the last 5 samples... from 996
  const AnalysisContext ctx = t.ctx();
  EXPECT_EQ(FirstClosedFrom(ctx, 0, 3), 0) << "996 lies beyond N - 5 = 995";
  t.curves.setContact(3, 995, 996, true);
  EXPECT_EQ(FirstClosedFrom(ctx, 0, 3), 995);
  EXPECT_EQ(FirstClosedFrom(ctx, 996, 3), 0);
  // The start sample itself counts: 990 is open and is returned at once.
  EXPECT_EQ(FirstOpenFrom(ctx, 990, 3), 990);
  // An instant of 0 stands for a channel that did not operate, and the end search answers it with
  // 0, so the bounce time is 0 as well.
  EXPECT_EQ(LastOpenPlusOne(ctx, 3, 0), 0);
  // Sample 994 is the last open one, hence 995. On the next line the last closed sample within the
  // margin is 995, hence 996, although the contact stays closed up to the end.
  EXPECT_EQ(LastOpenPlusOne(ctx, 3, 5), 995);
  EXPECT_EQ(LastClosedPlusOne(ctx, 3, 5), 996);
  EXPECT_EQ(LastClosedPlusOne(ctx, 4, 5), 0) << "never closed";
  EXPECT_EQ(CountContactChanges(ctx, 3, 0, 900), 0) << "from 0 counts nothing";
  // A range that ends before it starts has no changes.
  EXPECT_EQ(CountContactChanges(ctx, 3, 900, 899), 0);
}

TEST(CoilCurrentWidthTest, NoneOneAndManySamplesAboveTheThreshold) {
  struct Case {
    const char* name;
    long from, to;  // samples above the threshold at 0.1 ms per sample (times ten at 0.01 ms), to exclusive
    long width01, width001;
    const char* text01;
    const char* text001;
  };
  // The width is last minus first plus 10 samples. From 300 to 799 this is 499 + 10 = 509; at ten
  // times the rate one stretch of 500 covers 5000 to 5009 and gives 9 + 10 = 19. With nothing
  // above the threshold the 10 remains.
  const Case cases[] = {
      {"none above", 0, 0, 10, 10, "1.0", "0.10"},
      {"one above: the last is the first", 500, 501, 10, 19, "1.0", "0.19"},
      {"many above", 300, 800, 509, 5009, "50.9", "50.09"},
  };
  for (const Case& c : cases) {
    for (int f : {1, 10}) {
      SCOPED_TRACE(std::string(c.name) + (f == 1 ? " at 0.1 ms" : " at 0.01 ms"));
      HandMadeTest t(f);
      t.rec.iTrigCurrent = 3;  // 300 mA
      std::fill(t.curves.current.begin(), t.curves.current.end(), 300);  // at the threshold is not above
      for (long i = c.from * f; i < c.to * f; ++i) t.curves.current[static_cast<size_t>(i)] = 301;
      BreakerResults r;
      ShowCoilCurrentWidth(r, t.ctx());
      EXPECT_EQ(r.coilCurrentWidth, f == 1 ? c.width01 : c.width001);
      EXPECT_EQ(r.SGData.cell(5, 5), QString::fromUtf8(f == 1 ? c.text01 : c.text001));
      // Column 2 is phase B, checked to show that the width is copied across the phases.
      EXPECT_EQ(r.sgData1.cell(2, 11), r.SGData.cell(5, 5));
    }
  }
  // Samples above the threshold before sample 10 are not looked at.
  HandMadeTest t;
  for (long i = 0; i < 10; ++i) t.curves.current[static_cast<size_t>(i)] = 5000;
  EXPECT_EQ(CoilCurrentWidth(t.ctx()), 10);
  // Sample 10 is the first one looked at. Alone above the threshold it is both first and last, so
  // the width is 0 + 10.
  t.curves.current[10] = 5000;
  EXPECT_EQ(CoilCurrentWidth(t.ctx()), 10);
}

// Both early returns must leave the cell untouched. The switch is turned back on before the
// operation changes, so the second check rests on the operation alone.
TEST(CoilCurrentWidthTest, HiddenByItsSwitchAndOutsideCloseAndOpen) {
  HandMadeTest t;
  t.rec.iSwitchTimeDisplay = 0;
  BreakerResults r;
  ShowCoilCurrentWidth(r, t.ctx());
  EXPECT_TRUE(r.SGData.cell(5, 5).isEmpty());
  t.rec.iSwitchTimeDisplay = 1;
  t.rec.iOperateMode = 2;
  ShowCoilCurrentWidth(r, t.ctx());
  EXPECT_TRUE(r.SGData.cell(5, 5).isEmpty());
}

// diff holds the spread within phases A, B and C, and spread the one between the phases, all in
// samples.
struct SpreadCase {
  const char* name;
  int mode;
  std::vector<int> on;
  std::vector<std::pair<int, int>> instants;  // channel, operating instant
  std::array<int, 3> diff;
  int spread;
};

// Within a phase the difference is latest minus earliest of the switched-on channels. Between
// phases close compares the latest instants, here 205, 212 and 240 for a spread of 35, and open
// the earliest, 200, 210 and 230 for 30. A phase whose instants are all 0 is left out; counted as
// 0 it would turn the 60 into 260.
TEST(PhaseSpreadTest, OneTwoAndFourBreaksPerPhase) {
  const SpreadCase cases[] = {
      {"one break, close", 0, {1, 5, 9}, {{1, 200}, {5, 210}, {9, 230}}, {0, 0, 0}, 30},
      {"two breaks, close takes the latest", 0, {1, 2, 5, 6, 9, 10},
       {{1, 200}, {2, 205}, {5, 210}, {6, 212}, {9, 230}, {10, 240}}, {5, 2, 10}, 35},
      {"two breaks, open takes the earliest", 1, {1, 2, 5, 6, 9, 10},
       {{1, 200}, {2, 205}, {5, 210}, {6, 212}, {9, 230}, {10, 240}}, {5, 2, 10}, 30},
      {"four breaks", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {{1, 100}, {2, 104}, {3, 101}, {4, 102}, {5, 120}, {6, 110}, {7, 111}, {8, 119}, {9, 90}, {10, 95}, {11, 99}, {12, 91}},
       {4, 10, 9}, 21},
      {"a phase that never operated is left out", 0, {1, 5, 9}, {{1, 200}, {9, 260}}, {0, 0, 0}, 60},
      {"switched-off channels do not count", 1, {1, 5}, {{1, 200}, {2, 900}, {5, 230}, {9, 10}}, {0, 0, 0}, 30},
      {"no phase operated", 0, {1, 5, 9}, {}, {0, 0, 0}, 0},
      {"other operations give nothing", 3, {1, 5}, {{1, 200}, {5, 300}}, {0, 0, 0}, 0},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandMadeTest t;
    t.rec.iOperateMode = static_cast<uint8_t>(c.mode);
    for (int ch : c.on) t.rec.iTimeDisplay[ch - 1] = 1;
    BreakerResults r;
    // The instants are set by hand in place of CalcResults, and channels not listed keep 0.
    for (auto [ch, at] : c.instants) r.operateIndex[static_cast<size_t>(ch - 1)] = at;
    ShowPhaseData(r, t.ctx());
    EXPECT_EQ(r.spread.phaseDiff, c.diff);
    EXPECT_EQ(r.spread.phaseSpread, c.spread);
    // One sample is 0.1 ms in this fixture, hence the division by ten. The text is written even
    // when the spread is 0.
    EXPECT_EQ(r.SGData.cell(5, 4), platform::cformat("%.1f", c.spread / 10.0));
    EXPECT_EQ(r.sgData1.cell(3, 12), r.SGData.cell(5, 4));
    EXPECT_EQ(r.SGData.cell(5, 2), platform::cformat("%.1f", c.diff[1] / 10.0));
  }
}

// The same 1234 samples are 123.4 ms at ten samples per millisecond and 12.34 ms at a hundred.
TEST(FormatMsTest, NegativeShowsZeroAndPrecisionFollowsTheTimeBase) {
  HandMadeTest t1(1), t10(10);
  EXPECT_EQ(FormatMs(t1.ctx(), -5), "0.0");
  EXPECT_EQ(FormatMs(t1.ctx(), 1234), "123.4");
  EXPECT_EQ(FormatMs(t10.ctx(), 1234), "12.34");
  EXPECT_EQ(FormatMs(t10.ctx(), -1), "0.00");
}

// One BreakerResults goes through all three runs, so each run also has to remove what the one
// before it wrote.
TEST(ResultLayoutTest, HeadingsByOperationAndTheValueLabelsOfCloseAndOpen) {
  HandMadeTest t;
  BreakerResults r;
  t.rec.iOperateMode = 0;
  RefreshResults(r, t.ctx(), true);
  EXPECT_EQ(r.SGData.usedColumns, 6);
  EXPECT_EQ(r.SGData.cell(1, 0), QString::fromUtf8("合闸时间"));
  EXPECT_EQ(r.SGData.cell(4, 6), QString::fromUtf8("总行程"));
  EXPECT_EQ(r.SGData.cell(0, 12), "C4");
  EXPECT_EQ(r.sgData1.cell(1, 0), QString::fromUtf8("A 相"));
  EXPECT_FALSE(r.phaseTableShown);

  t.rec.iOperateMode = 2;
  t.rec.iTestMode = 4;
  RefreshResults(r, t.ctx(), false);
  EXPECT_EQ(r.SGData.usedColumns, 3);
  EXPECT_EQ(r.SGData.cell(2, 0), "C-O TIME");
  EXPECT_TRUE(r.SGData.cell(4, 6).isEmpty()) << "the close labels are gone";
  EXPECT_TRUE(r.SGData.cell(5, 4).isEmpty()) << "old values are emptied";
  EXPECT_EQ(r.sgData1.cell(0, 12), "Delta ABC");
  EXPECT_TRUE(r.phaseTableShown);

  // Going back to open must bring the column-4 labels back, now in English.
  t.rec.iOperateMode = 1;
  RefreshResults(r, t.ctx(), false);
  EXPECT_EQ(r.SGData.cell(4, 12), "Max velocity");
}

}  // namespace
}  // namespace brevik
