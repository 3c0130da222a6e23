// The breaker simulator's mechanism through the breaker analyzer's own
// analysis: the parameter frame the program sends, the instrument's data
// stream cut and loaded as a data read loads it, then the results tables and
// the curve readings. What the analysis finds must be what the model put in.
#include "breaker/breaker_instrument.h"
#include "breaker/breaker_sim.h"

#include "analysis/program_analysis.h"
#include "protocol/data_stream.h"
#include "protocol/device_cmd.h"
#include "records/device_header.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace brevik;
using sim::BreakerInstrument;
using sim::MechanismParams;
using sim::MechanismTruth;

// Tolerances: times within two samples, distances within the tables' 0.1 mm
// and a sensor count, speeds within 5 %.
double timeTol(int f) {
  return 0.1 / f * 2 + 0.01;
}
constexpr double kDistanceTol = 0.16;

double num(const QString& s) {
  bool ok = false;
  const double v = s.toDouble(&ok);
  EXPECT_TRUE(ok) << "not a number: " << s.toStdString();
  return v;
}

struct Loaded {
  BreakerResults r;
  MechanismTruth truth;
  BreakerInstrument::Test test;
};

// Runs the test of rec on the mechanism and loads it as a serial data read.
Loaded runAndAnalyse(TDataTableType rec, const MechanismParams& mp) {
  BreakerInstrument in;
  in.setMechanism(mp);
  in.setParams(ParamFrame(rec));
  in.runTest();
  Loaded out;
  out.test = in.lastTest();
  const QByteArray stream = in.serialStream(out.test);

  ClearTestData();
  gTestRecord = rec;
  const QByteArray header = stream.left(193);
  EXPECT_TRUE(ParseDeviceHeader(header, false, gTestRecord));
  QByteArray arrays[3];
  CutSerialStream(stream, gTestRecord, arrays);
  gHeader = header;
  gbDecimated = false;
  gCurrentData = gRawCurrent = arrays[0];
  gTravelData = gRawTravel = arrays[1];
  gContactData = gRawContacts = arrays[2];
  giResolution = gTestRecord.iTimeInterval;
  gbLittleEndian = false;
  gbChinese = true;
  gZhuXin = false;
  std::fill(std::begin(gOperateIndex), std::end(gOperateIndex), 0);
  giEndMargin = EndMarginFor(gTestRecord);
  RefreshResults(out.r);
  EXPECT_TRUE(FilterCurves());
  DrawSeries(out.r, 0, 120, true);
  out.truth = sim::BreakerMechanism(mp, out.test.params).truth(rec.iTrigCurrent / 10.0);
  return out;
}

TDataTableType recordFor(int operation, int breaks, int timeBase, int testTime) {
  TDataTableType rec = DefaultTestRecord();
  rec.iTestMode = 3;  // time and speed: all three curves
  rec.iOperateMode = static_cast<uint8_t>(operation);
  rec.iDuanKouShu = static_cast<uint8_t>(breaks);
  rec.bTimeBase = static_cast<uint8_t>(timeBase);
  rec.iM3TestTime = static_cast<uint8_t>(testTime);
  SwitchChannelsByBreaks(rec);
  return rec;
}

class BreakerMechanismTest : public ::testing::Test {
 protected:
  void TearDown() override { ClearTestData(); }
};

struct SingleCase {
  const char* name;
  MechanismParams::Kind kind;
  int operation;  // 0 close, 1 open
  int timeBase;   // 1: 0.1 ms per sample
  int breaks;
};

TEST_F(BreakerMechanismTest, CloseAndOpenOfBothKindsGiveTheModelsTimesBouncesTravelAndSpeeds) {
  const SingleCase cases[] = {
      {"vacuum close", MechanismParams::Vacuum, 0, 1, 1},
      {"vacuum open", MechanismParams::Vacuum, 1, 1, 1},
      {"SF6 close", MechanismParams::SF6, 0, 1, 1},
      {"SF6 open", MechanismParams::SF6, 1, 1, 1},
      {"vacuum close, 0.01 ms", MechanismParams::Vacuum, 0, 0, 1},
      {"SF6 open, two breaks", MechanismParams::SF6, 1, 1, 2},
      {"vacuum close, four breaks", MechanismParams::Vacuum, 0, 1, 3},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.name);
    MechanismParams mp = MechanismParams::forKind(c.kind);
    mp.seed = 7;
    const bool close = c.operation == 0;
    TDataTableType rec = recordFor(c.operation, c.breaks, c.timeBase, 3);
    // A speed window inside the constant-speed run: 6 mm from the contact
    // change for the short vacuum stroke, 10 ms for SF6.
    rec.iOutSddyS = c.kind == MechanismParams::Vacuum ? 48 : 16;
    const Loaded l = runAndAnalyse(rec, mp);
    const int f = c.timeBase ? 1 : 10;
    const double tt = timeTol(f);

    // Operating times, bounce times and counts of every channel.
    for (int ch = 1; ch <= 12; ++ch) {
      if (rec.iTimeDisplay[ch - 1] != 1) continue;
      SCOPED_TRACE(ch);
      ASSERT_EQ(l.truth.changes[static_cast<size_t>(ch - 1)].size(), 1u);
      const MechanismTruth::Change& want = l.truth.changes[static_cast<size_t>(ch - 1)][0];
      EXPECT_EQ(want.closed, close);
      EXPECT_NEAR(num(l.r.SGData.cell(1, ch)), want.at, tt);
      EXPECT_NEAR(num(l.r.SGData.cell(2, ch)), want.bounceEnd - want.at, tt);
      EXPECT_EQ(l.r.SGData.cell(3, ch).toInt(), want.bounces);
    }
    const double opTime = l.truth.changes[0][0].at;
    EXPECT_NEAR(opTime, close ? mp.closeTime : mp.openTime, 0.05);
    if (close) {
      EXPECT_GE(l.r.SGData.cell(3, 1).toInt(), 1);  // a vacuum or SF6 close bounces
      EXPECT_LT(num(l.r.SGData.cell(2, 1)), 2.0);
    }

    // Phase spreads: the breaks of a phase, and the phases against each other.
    auto opOf = [&](int ch) { return l.truth.changes[static_cast<size_t>(ch - 1)][0].at; };
    std::vector<double> phaseValues;
    for (int phase = 0; phase < 3; ++phase) {
      double lo = 1e9, hi = -1e9;
      int on = 0;
      for (int k = 1; k <= 4; ++k) {
        const int ch = phase * 4 + k;
        if (rec.iTimeDisplay[ch - 1] != 1) continue;
        lo = std::min(lo, opOf(ch));
        hi = std::max(hi, opOf(ch));
        ++on;
      }
      EXPECT_NEAR(num(l.r.SGData.cell(5, phase + 1)), on > 1 ? hi - lo : 0, tt);
      // A phase operates when its last break closes, or its first opens.
      phaseValues.push_back(close ? hi : lo);
    }
    const auto [lo, hi] = std::minmax_element(phaseValues.begin(), phaseValues.end());
    EXPECT_NEAR(num(l.r.SGData.cell(5, 4)), *hi - *lo, tt);
    if (c.breaks > 1) {
      EXPECT_GT(num(l.r.SGData.cell(5, 4)), 0.1);
    }

    // Coil current: from above the trigger threshold to the cut by the
    // auxiliary switch, plus the analysis' 10 samples.
    EXPECT_NEAR(num(l.r.SGData.cell(5, 5)), l.truth.lastAbove - l.truth.firstAbove + 10 * 0.1 / f, 0.6);
    EXPECT_NEAR(l.truth.coilCuts[0], opTime + mp.auxDelay, 0.01);

    // Travel: stroke, contact travel, over-travel, overshoot and rebound.
    const double overshoot = close ? mp.closeOvershoot : mp.openOvershoot;
    const double rebound = close ? mp.closeRebound : mp.openRebound;
    const double tolO = kDistanceTol + 0.05 * overshoot;
    EXPECT_NEAR(num(l.r.SGData.cell(5, 6)), mp.stroke, kDistanceTol);
    EXPECT_NEAR(num(l.r.SGData.cell(5, 7)), mp.contactTravel, 2 * kDistanceTol);
    EXPECT_NEAR(num(l.r.SGData.cell(5, 8)), mp.stroke - mp.contactTravel, 2 * kDistanceTol);
    for (int phase = 1; phase <= 3; ++phase)
      EXPECT_NEAR(num(l.r.sgData1.cell(phase, 4)), mp.stroke, kDistanceTol) << phase;
    EXPECT_NEAR(num(l.r.SGData.cell(5, 9)), overshoot, tolO);
    EXPECT_NEAR(num(l.r.SGData.cell(5, 10)), rebound, tolO);

    // Speeds: the average over the definition's window and the largest 10 ms.
    const double speed = close ? mp.closeSpeed : mp.openSpeed;
    EXPECT_NEAR(num(l.r.SGData.cell(5, 11)), speed, 0.05 * speed);
    const double maxSpeed = num(l.r.SGData.cell(5, 12));
    EXPECT_GE(maxSpeed, num(l.r.SGData.cell(5, 11)));
    EXPECT_LE(maxSpeed, 1.1 * speed + 0.05);
  }
}

struct SequenceCase {
  const char* name;
  MechanismParams::Kind kind;
  int operation;  // 2 CO, 3 OC, 4 OCO, 5 COC
};

TEST_F(BreakerMechanismTest, EverySequenceGivesTheModelsInstantsAndDeadTimes) {
  const SequenceCase cases[] = {
      {"vacuum close-open", MechanismParams::Vacuum, 2}, {"SF6 close-open", MechanismParams::SF6, 2},
      {"vacuum open-close", MechanismParams::Vacuum, 3}, {"SF6 open-close", MechanismParams::SF6, 3},
      {"vacuum O-C-O", MechanismParams::Vacuum, 4},      {"SF6 O-C-O", MechanismParams::SF6, 4},
      {"vacuum C-O-C", MechanismParams::Vacuum, 5},      {"SF6 C-O-C", MechanismParams::SF6, 5},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    MechanismParams mp = MechanismParams::forKind(c.kind);
    mp.seed = 3;
    TDataTableType rec = recordFor(c.operation, 1, 1, 8);  // 800 ms
    rec.iCloseOpenDelay = 100;
    rec.iOpenCloseDelay = 200;
    const Loaded l = runAndAnalyse(rec, mp);
    const double tt = timeTol(1);
    const size_t strokes = c.operation >= 4 ? 3 : 2;
    ASSERT_EQ(l.truth.strokes.size(), strokes);
    for (int ch : {1, 5, 9}) {
      SCOPED_TRACE(ch);
      const auto& ev = l.truth.changes[static_cast<size_t>(ch - 1)];
      ASSERT_EQ(ev.size(), strokes);
      const ResultGrid& g = l.r.SGData;
      switch (c.operation) {
        case 2:  // closed from the touch to the separation
          EXPECT_NEAR(num(g.cell(1, ch)), ev[0].at, tt);
          EXPECT_NEAR(num(g.cell(2, ch)), ev[1].at - ev[0].at, tt);
          EXPECT_NEAR(ev[1].at, 100 + mp.openTime, 0.6);
          break;
        case 3:  // open from the separation to the touch
          EXPECT_NEAR(num(g.cell(1, ch)), ev[0].at, tt);
          EXPECT_NEAR(num(g.cell(2, ch)), ev[1].at - ev[0].at, tt);
          EXPECT_NEAR(num(g.cell(4, ch)), ev[1].at, tt);
          EXPECT_NEAR(ev[1].at, 200 + mp.closeTime, 0.6);
          break;
        case 4: {  // O - 300 ms - C - 300 ms - O
          EXPECT_NEAR(num(g.cell(1, ch)), ev[0].at, tt);
          EXPECT_NEAR(num(g.cell(2, ch)), ev[1].at - 300, tt);
          EXPECT_NEAR(num(g.cell(3, ch)), ev[2].at - 600, tt);
          EXPECT_NEAR(num(g.cell(4, ch)), ev[2].at - ev[1].at, tt);
          // (Row 9 of column 5 carries the overshoot reading.)
          if (ch != 9) {
            EXPECT_NEAR(num(g.cell(5, ch)), ev[1].at - ev[0].at, tt);
          }
          EXPECT_NEAR(ev[1].at - 300, mp.closeTime, 0.6);
          EXPECT_NEAR(ev[2].at - 600, mp.openTime, 0.6);
          break;
        }
        case 5: {  // C - 300 ms - O - 300 ms - C
          EXPECT_NEAR(num(g.cell(1, ch)), ev[0].at, tt);
          EXPECT_NEAR(num(g.cell(2, ch)), ev[1].at - 300, tt);
          EXPECT_NEAR(num(g.cell(3, ch)), ev[2].at - 600, tt);
          EXPECT_NEAR(num(g.cell(4, ch)), ev[2].at - ev[1].at, tt);
          if (ch != 9) {
            EXPECT_NEAR(num(g.cell(5, ch)), ev[1].at - ev[0].at, tt);
          }
          EXPECT_NEAR(ev[1].at - 300, mp.openTime, 0.6);
          EXPECT_NEAR(ev[2].at - 600, mp.closeTime, 0.6);
          break;
        }
        default:
          break;
      }
    }
  }
}

TEST_F(BreakerMechanismTest, OneSeedGivesTheSameCurvesAndAnotherSeedOtherNoise) {
  TDataTableType rec = recordFor(0, 2, 1, 3);
  BreakerInstrument::Test t;
  t.params = ParamFrame(rec);
  t.mechanism.seed = 11;
  for (int curve : {1, 2, 3}) {
    SCOPED_TRACE(curve);
    const QByteArray a = BreakerInstrument::curve(t, curve, false);
    BreakerInstrument::Test again = t;
    EXPECT_EQ(sim::BreakerMechanism(again.mechanism, again.params).curve(curve),
              sim::BreakerMechanism(t.mechanism, t.params).curve(curve));
    EXPECT_EQ(BreakerInstrument::curve(again, curve, false), a);
    BreakerInstrument::Test other = t;
    other.mechanism.seed = 12;
    EXPECT_NE(BreakerInstrument::curve(other, curve, false), a);
  }
  // The plain ramp curves stay for who asks for them.
  t.mechanism = MechanismParams::forKind(MechanismParams::Ramp);
  const QByteArray ramp = BreakerInstrument::curve(t, 2, false);
  EXPECT_EQ(static_cast<uint8_t>(ramp[6]) << 8 | static_cast<uint8_t>(ramp[7]), 400);
}

// A travel sensor mounted the other way round: the same stroke, its count
// falling as the breaker closes, mirrored within the same span.
TEST_F(BreakerMechanismTest, AReversedSensorMirrorsTheTravelCount) {
  MechanismParams mp;
  mp.noise = 0;
  MechanismParams reversed = mp;
  ASSERT_TRUE(reversed.setAll("reversed=1"));
  EXPECT_TRUE(reversed.travelReversed);
  const QByteArray params = ParamFrame(recordFor(0, 1, 1, 3));
  const std::vector<uint16_t> up = sim::BreakerMechanism(mp, params).curve(2);
  const std::vector<uint16_t> down = sim::BreakerMechanism(reversed, params).curve(2);
  ASSERT_EQ(up.size(), down.size());
  const double span = mp.stroke * 20470.0 / 500;
  EXPECT_GT(up.back(), up.front() + span * 0.9) << "the count rises as the breaker closes";
  for (size_t i = 0; i < up.size(); i += 97) EXPECT_NEAR(up[i] + down[i], 800 + span, 1.0) << i;
  EXPECT_EQ(sim::BreakerMechanism(reversed, params).curve(3), sim::BreakerMechanism(mp, params).curve(3));
  QString error;
  EXPECT_FALSE(reversed.set("reversed", "yes", &error));
  EXPECT_TRUE(error.contains("reversed")) << error.toStdString();
}

TEST_F(BreakerMechanismTest, ModelOptionsSetTheBreakerAndRefuseWhatTheyDoNotKnow) {
  sim::BreakerSim s(QStringList{"--model", "kind=sf6", "stroke=160", "seed=5,bounces=3", "--records", "2",
                                "--model", "trip_voltage=88"});
  const MechanismParams p = s.instrument().mechanism();
  EXPECT_EQ(p.kind, MechanismParams::SF6);
  EXPECT_DOUBLE_EQ(p.stroke, 160);
  EXPECT_DOUBLE_EQ(p.contactTravel, 120);  // the SF6 default stays
  EXPECT_EQ(p.seed, 5u);
  EXPECT_EQ(p.bounceCount, 3);
  EXPECT_EQ(s.instrument().actionVoltage(), 88);
  EXPECT_EQ(s.instrument().recordCount(), 2);
  BreakerInstrument::Test stored;
  ASSERT_TRUE(s.instrument().test(1, &stored));
  EXPECT_DOUBLE_EQ(stored.mechanism.stroke, 160);

  MechanismParams q;
  QString error;
  EXPECT_FALSE(q.set("stroke", "-1", &error));
  EXPECT_TRUE(error.contains("stroke")) << error.toStdString();
  EXPECT_FALSE(q.set("colour", "red", &error));
  EXPECT_TRUE(error.contains("close_speed")) << error.toStdString();  // lists the keys
  EXPECT_FALSE(q.setAll("kind=oil", &error));
  EXPECT_FALSE(q.setAll("stroke", &error));
  EXPECT_EQ(q, MechanismParams());
}

}  // namespace
