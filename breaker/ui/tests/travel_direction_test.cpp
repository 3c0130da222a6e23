// The travel curve of every operation from the simulator's breaker, read
// through the main window over RS-232, with the travel sensor mounted either
// way round and analysed with the nominal-length and the calibrated-stroke
// set-up: the curve is drawn rising while the breaker closes and falling
// while it opens, and the largest travel beside it is the breaker's stroke
// with its overshoot, or 0 where the set-up cannot measure it.
#include "ui_fixture.h"

#include "program_analysis.h"

#include "breaker/breaker_mechanism.h"

#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QToolButton>

namespace brevik::testing {
namespace {

class TravelDirectionTest : public MainWindowTest {
 protected:
  static int pressTest(TFrmTest* frm) {
    frm->show();
    frm->BtnTest->click();
    return frm->result();
  }
  // The drawn travel at sample x: the point of the series nearest to it.
  double drawnAt(double x) const {
    const QList<QPointF> points = frm->MyChart->SeriesDistance->points();
    double best = 0, gap = 1e18;
    for (const QPointF& p : points) {
      if (std::abs(p.x() - x) < gap) {
        gap = std::abs(p.x() - x);
        best = p.y();
      }
    }
    return best;
  }
};

struct OperationCase {
  const char* name;
  int operation;    // iOperateMode
  bool opensFirst;  // the breaker is closed before the test
};

TEST_F(TravelDirectionTest, EveryOperationIsDrawnRisingAsTheBreakerClosesWithTheSensorEitherWayRound) {
  const OperationCase cases[] = {
      {"close", 0, false},          {"open", 1, true},
      {"close-open", 2, false},     {"open-close", 3, true},
      {"open-close-open", 4, true}, {"close-open-close", 5, false},
  };
  TFrmMain& w = open();
  TFrmMain::setTestWindowRunner(&TravelDirectionTest::pressTest);
  for (const OperationCase& c : cases) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (reversed ? ", sensor reversed" : ", sensor as usual"));
      sim::MechanismParams mp;
      mp.travelReversed = reversed;
      sim->instrument().setMechanism(mp);
      sim->instrument().setChannels(0, c.opensFirst ? 0x15 : 0);  // A1, B1, C1
      gTestRecord.iTestMode = 3;
      gTestRecord.iM3TestTime = 4;
      gTestRecord.bTimeBase = 1;
      gTestRecord.iDuanKouShu = 1;
      gTestRecord.iOperateMode = static_cast<uint8_t>(c.operation);
      gTestRecord.iResSetUp = 0;
      gTestRecord.iCloseOpenDelay = gTestRecord.iOpenCloseDelay = 100;
      gTestRecord.iOpenCloseOpenDelay1 = gTestRecord.iOpenCloseOpenDelay2 = 100;
      gTestRecord.iCloseOpenCloseDelay1 = gTestRecord.iCloseOpenCloseDelay2 = 100;
      SwitchChannelsByBreaks(gTestRecord);
      gbSaved = true;  // the last case's test needs no saving
      if (!w.SBDistance->isChecked()) w.SBDistance->click();
      w.ActTest->trigger();
      ASSERT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
      ASSERT_TRUE(gbHasData);
      EXPECT_EQ(TravelInverted(), reversed);

      const sim::MechanismTruth truth = sim::BreakerMechanism(mp, sim->instrument().lastTest().params)
                                            .truth(gTestRecord.iTrigCurrent / 10.0);
      ASSERT_EQ(truth.strokes.size(), c.operation <= 1 ? 1u : c.operation <= 3 ? 2u : 3u);
      const double perMs = 10;  // samples at 0.1 ms
      // The closing strokes reach beyond the closed position, the opening
      // ones beyond the open position: the largest travel from the start.
      const double largest = mp.stroke + (c.opensFirst ? mp.openOvershoot : mp.closeOvershoot);
      for (const int setUp : {0, 1}) {
        SCOPED_TRACE(setUp == 0 ? "nominal length" : "calibrated stroke");
        gTestRecord.iResSetUp = static_cast<uint8_t>(setUp);
        gTestRecord.iTestResDistance = static_cast<int32_t>(mp.stroke * 10);
        w.RefreshResults();
        w.DrawCurves();
        for (const sim::MechanismTruth::Stroke& s : truth.strokes) {
          const bool closing = s.to > s.from;
          const double before = drawnAt((s.start - 10) * perMs);
          const double after = drawnAt((s.end + 10) * perMs);
          EXPECT_GT(closing ? after - before : before - after, 20)
              << (closing ? "close" : "open") << " at " << s.start << " ms: " << before << " -> " << after;
        }
        QLabel* shown = c.opensFirst ? w.lblMaxDg1 : w.lblMaxDg;
        QLabel* other = c.opensFirst ? w.lblMaxDg : w.lblMaxDg1;
        EXPECT_EQ(other->text().toStdString(), "0.0");
        const bool measured = setUp == 0 || (c.operation != 2 && c.operation != 3);
        if (measured) {
          EXPECT_NEAR(shown->text().toDouble(), largest, 0.25) << shown->text().toStdString();
        } else {
          // A close-open and an open-close end where they began: the
          // calibrated set-up has no stroke to scale the travel by.
          EXPECT_EQ(shown->text().toStdString(), "0.0");
          EXPECT_EQ(w.results().SGData.cell(5, 9).toStdString(), "0.0");   // overshoot
          EXPECT_EQ(w.results().SGData.cell(5, 10).toStdString(), "0.0");  // rebound
        }
      }
    }
  }
}

}  // namespace
}  // namespace brevik::testing
