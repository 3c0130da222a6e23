// The analyses of a few realistic tests, loaded into the program's arrays as
// a data read leaves them, against the figures they gave when the analyses
// were last checked by hand: every cell of both result tables, the operating
// instants, the filter's marks and arrays, and the chart's readings. A change
// that makes the analyses faster must leave this file as it is.
//
// SUITE_WRITE_KNOWN_TESTS=1 writes the file anew (after a change that is
// meant to move a figure; the diff then shows what moved).
#include "program_analysis.h"
#include "sample_array.h"

#include "platform/c_format.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <vector>

namespace brevik {
namespace {

struct KnownTest {
  const char* name;
  int operateMode;  // 0 close, 1 open, 2 close-open
  int timeBase;     // bTimeBase: 1 at 0.1 ms per sample
  int testTime;     // iM3TestTime, 0.1 s
  bool littleEndian;
  int sensorSetUp;  // iResSetUp
  bool bars;        // gZhuXin
};

const KnownTest kKnownTests[] = {
    {"close, 0.01 ms, high byte first", 0, 0, 2, false, 0, false},
    {"open, 0.01 ms, USB byte order, bars", 1, 0, 2, true, 0, true},
    {"close-open, 0.1 ms, set-up 1", 2, 1, 3, false, 1, false},
    {"open, 0.1 ms, set-up 2, bars", 1, 1, 2, false, 2, true},
};

// A small fixed noise source, the same on every machine.
struct Noise {
  uint32_t s = 12345;
  int next(int amplitude) {
    s = s * 1103515245u + 12345u;
    return static_cast<int>((s >> 16) % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
  }
};

// A stroke with overshoot and rebound, a coil-current pulse and twelve
// contacts that change with a bounce each, staggered per channel.
void load(const KnownTest& k) {
  ClearTestData();
  gTestRecord = DefaultTestRecord();
  gTestRecord.iOperateMode = static_cast<uint8_t>(k.operateMode);
  gTestRecord.bTimeBase = static_cast<uint8_t>(k.timeBase);
  gTestRecord.iM3TestTime = static_cast<uint8_t>(k.testTime);
  gTestRecord.iTestMode = 3;
  gTestRecord.iDuanKouShu = 3;
  gTestRecord.iResSetUp = static_cast<uint8_t>(k.sensorSetUp);
  gTestRecord.iExcessDistanceDisplay = 1;
  gTestRecord.iReboundDistanceDisplay = 1;
  SwitchChannelsByBreaks(gTestRecord);
  gbLittleEndian = k.littleEndian;
  gbDecimated = false;
  gZhuXin = k.bars;
  gbChinese = true;
  std::fill(std::begin(gOperateIndex), std::end(gOperateIndex), 0);
  std::fill(std::begin(gPhaseDiff), std::end(gPhaseDiff), 0);
  giPhaseSpread = 0;

  const long n = static_cast<long>(SampleFactorOf(gTestRecord)) * gTestRecord.iM3TestTime * 1000;
  const bool opens = k.operateMode == 1;
  Noise noise;
  std::vector<int> travel(static_cast<size_t>(n)), current(static_cast<size_t>(n)), contacts(static_cast<size_t>(n));
  const int bits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
  for (long i = 0; i < n; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(n);
    double stroke = u < 0.2 ? 0 : u < 0.5 ? (u - 0.2) / 0.3 : 1 + 0.04 * std::sin((u - 0.5) * 80) * std::exp(-(u - 0.5) * 12);
    if (k.operateMode == 2 && u > 0.7) stroke = std::max(0.0, 1 - (u - 0.7) / 0.2);
    const double t = opens ? 12000 - 10000 * stroke : 2000 + 10000 * stroke;
    travel[static_cast<size_t>(i)] = static_cast<int>(t) + noise.next(25);
    current[static_cast<size_t>(i)] = (u > 0.05 && u < 0.3 ? 900 : 20) + noise.next(30) + 30;
    int w = 0;
    for (int c = 1; c <= 12; ++c) {
      const double at = 0.42 + 0.003 * c;
      const bool bounce = u > at + 0.004 && u < at + 0.005;
      bool closed = u >= at && !bounce;
      if (k.operateMode == 2 && u > 0.75 + 0.002 * c) closed = false;
      if (opens) closed = !closed;
      if (closed) w |= 1 << bits[c - 1];
    }
    contacts[static_cast<size_t>(i)] = w;
  }
  gTravelData = gRawTravel = testing::makeArray(travel, k.littleEndian, kCurveTravel);
  gCurrentData = gRawCurrent = testing::makeArray(current, k.littleEndian, kCurveCurrent);
  gContactData = gRawContacts = testing::makeArray(contacts, k.littleEndian, kCurveContacts);
  giEndMargin = EndMarginFor(gTestRecord);
  giResolution = 1;
  gbHasData = true;
}

uint64_t fnv1a(const QByteArray& a) {
  uint64_t h = 1469598103934665603ull;
  for (char c : a) {
    h ^= static_cast<uint8_t>(c);
    h *= 1099511628211ull;
  }
  return h;
}

QString gridLines(const char* name, const ResultGrid& g) {
  QStringList rows;
  for (int r = 0; r < g.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < g.columnCount(); ++c) cells << g.cell(c, r);
    rows << QString::fromLatin1("%1[%2] %3").arg(QLatin1String(name)).arg(r).arg(cells.join(QLatin1Char('|')));
  }
  return rows.join(QLatin1Char('\n'));
}

// Everything the road from the data to the tables and the chart works out.
QString figuresOf(const KnownTest& k) {
  load(k);
  QStringList out;
  out << QString::fromLatin1("# %1").arg(QLatin1String(k.name));
  BreakerResults r;
  RefreshResults(r);
  EXPECT_TRUE(FilterCurves());
  for (bool travelShown : {true, false}) {
    BreakerResults drawn = r;
    const CurvePoints p = DrawSeries(drawn, 0, 120, travelShown);
    out << QString::fromLatin1("labels(%1) %2|%3|%4|%5|%6")
               .arg(travelShown ? "travel" : "speed", p.lblMaxXQ, p.lblMaxDg, p.lblMaxDg1, p.overshoot, p.rebound);
    for (size_t m = 0; m < p.marks.size(); ++m) {
      QStringList pts;
      for (const ChartPoint& c : p.marks[m]) pts << platform::cformat("%.17g,%.17g", c.x, c.y);
      out << QString::fromLatin1("mark%1 %2").arg(m).arg(pts.join(QLatin1Char(' ')));
    }
    if (travelShown) r = drawn;
  }
  out << gridLines("SGData", r.SGData) << gridLines("sgData1", r.sgData1);
  QStringList instants, marks;
  for (int v : gOperateIndex) instants << QString::number(v);
  for (int v : gCurveMarks) marks << QString::number(v);
  out << QString::fromLatin1("instants %1").arg(instants.join(QLatin1Char(' ')));
  out << QString::fromLatin1("phases %1 %2 %3 spread %4").arg(gPhaseDiff[0]).arg(gPhaseDiff[1]).arg(gPhaseDiff[2]).arg(giPhaseSpread);
  out << QString::fromLatin1("marks %1").arg(marks.join(QLatin1Char(' ')));
  out << QString::fromLatin1("filtered travel %1 bytes %2").arg(gFilteredTravel.size()).arg(fnv1a(gFilteredTravel), 16, 16, QLatin1Char('0'));
  out << QString::fromLatin1("filtered current %1 bytes %2").arg(gFilteredCurrent.size()).arg(fnv1a(gFilteredCurrent), 16, 16, QLatin1Char('0'));
  out << QString::fromLatin1("inverted %1").arg(TravelInverted() ? 1 : 0);
  ClearTestData();
  return out.join(QLatin1Char('\n'));
}

TEST(KnownTestsTest, TheRoadGivesTheFiguresOnRecord) {
  QStringList all;
  for (const KnownTest& k : kKnownTests) all << figuresOf(k);
  const QByteArray text = all.join(QLatin1Char('\n')).toUtf8() + '\n';
  const QString path = qEnvironmentVariable("SUITE_TEST_DATA") + QStringLiteral("/tests/golden/known_tests.txt");
  if (qEnvironmentVariableIsSet("SUITE_WRITE_KNOWN_TESTS")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text);
    return;
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QList<QByteArray> want = f.readAll().split('\n');
  const QList<QByteArray> got = text.split('\n');
  for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
    const QByteArray w = i < want.size() ? want[i] : QByteArray("<none>");
    const QByteArray g = i < got.size() ? got[i] : QByteArray("<none>");
    ASSERT_EQ(g.toStdString(), w.toStdString()) << "line " << i + 1;
  }
}

}  // namespace
}  // namespace brevik
