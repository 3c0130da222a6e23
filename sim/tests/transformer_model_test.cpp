// The transformer simulator's rated model: the values it reports follow the
// rated data the program sent, with a unit's small departures.
#include "transformer/transformer_sim.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Returns the first number at or after the end of the label, so "空载损耗:812.6W" gives 812.6. A
// missing label fails the test without stopping it.
double valueAfter(const QString& text, const QString& label) {
  const int at = text.indexOf(label);
  EXPECT_GE(at, 0) << label.toStdString();
  const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
  return number.match(text, at + label.size()).captured(0).toDouble();
}

// The three capacities are rows of the simulator's table, so interpolation returns the listed
// losses and the tolerances cover just the seeded departures and rounding.
TEST(TransformerModel, LossesCapacityAndImpedanceFollowTheRatedData) {
  struct Case {
    const char* capacity;
    double p0, pk;  // W, of the S11 series
  } cases[] = {{"1000", 1150, 10300}, {"315", 480, 3830}, {"630", 810, 6200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    sim::TransformerSim sim;
    ASSERT_TRUE(sim.setModel("rated=1,seed=4"));
    EXPECT_FALSE(sim.setModel("colour=red"));
    // Taken after setModel, because the copy carries the model switch and seed to the static
    // liveText.
    QMap<QString, QString> s = sim.settings();
    s["#V"] = "10.00";
    s["#I"] = c.capacity;
    s["#Z"] = "450";  // 4.50 %
    const double kva = QString::fromLatin1(c.capacity).toDouble();
    const QString impedance = sim::TransformerSim::liveText(1, 3, 3, s);
    const double uk = valueAfter(impedance, QStringLiteral("阻抗电压:uk="));
    // One percent of 4.50 is 0.045, and rounding to two decimals adds up to 0.005.
    EXPECT_NEAR(uk, 4.50, 0.05);
    // The printed uk is rounded, which alone can move the recomputed error by about 0.11.
    EXPECT_NEAR(valueAfter(impedance, QStringLiteral("误    差:")), (uk / 4.50 - 1) * 100, 0.15);
    const QString capacity = sim::TransformerSim::liveText(2, 3, 3, s);
    EXPECT_NEAR(valueAfter(capacity, QStringLiteral("测试容量=")), kva, kva * 0.015 + 0.1);
    // A departure of 1.5 % is far too small to reach a neighbouring standard capacity.
    EXPECT_TRUE(capacity.contains(QStringLiteral("判定容量=%1kVA").arg(c.capacity)))
        << capacity.toStdString();
    EXPECT_NEAR(valueAfter(capacity, QStringLiteral("负载损耗=")), c.pk, c.pk * 0.02 + 0.1);
    const QString noLoad = sim::TransformerSim::liveText(4, 3, 3, s);
    EXPECT_NEAR(valueAfter(noLoad, QStringLiteral("空载损耗:")), c.p0, c.p0 * 0.03 + 0.1);
    const double i0 = valueAfter(noLoad, QStringLiteral("空载电流:"));
    // The formula gives about 0.55 for 1000 kVA and 0.74 for 315 kVA.
    EXPECT_GT(i0, 0.3);
    EXPECT_LT(i0, 1.5);
    const QString load = sim::TransformerSim::liveText(8, 3, 3, s);
    const double pk = valueAfter(load, QStringLiteral("系数法负载损耗="));
    EXPECT_NEAR(pk, c.pk, c.pk * 0.02 + 0.1);
    // The resistance method reports 0.996 of the other loss, 15 W less at 3830 W.
    EXPECT_LT(valueAfter(load, QStringLiteral("电阻法负载损耗=")), pk);
    // The same seed, the same unit.
    EXPECT_EQ(sim::TransformerSim::liveText(8, 3, 3, s), load);
  }
  // Without the model the values stay those of old.
  sim::TransformerSim plain;
  EXPECT_TRUE(
      sim::TransformerSim::liveText(4, 3, 3, plain.settings()).contains(QStringLiteral("空载损耗:812.6W")));
}

}  // namespace
