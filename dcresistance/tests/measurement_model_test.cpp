/*
 * Feeds hand-built reply bytes to a MeasurementModel and compares the display texts it produces.
 * Data and measurement() lay out the bytes, the model reads them at fixed offsets, and its texts
 * stay until they are overwritten or clearResults() is called. Test mode, wiring code, test order
 * and conversion settings are set before the bytes go in, because they decide the column, the
 * phase formulas and whether a converted text appears. buildResultText() then joins the texts into
 * the section used in a record.
 */
#include "analysis/measurement_model.h"

#include "qt_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quorvex;

namespace {

// Builds the data bytes of a reply.
struct Data {
  // Bytes a test leaves alone read as zero; 64 of them reach well past the highest offset written
  // here, the word at 18.
  std::vector<std::uint8_t> b = std::vector<std::uint8_t>(64, 0);
  Data& byte(int at, std::uint8_t v) {
    b[at] = v;
    return *this;
  }
  // Splits the bit pattern by shifting, low byte first, so the host's byte order does not matter:
  // 1.0f is 0x3F800000 and becomes 00 00 80 3F.
  Data& f(int at, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    return *this;
  }
  // Low byte first as well: 3725 is 0x0E8D and becomes 8D 0E.
  Data& w(int at, std::uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
    return *this;
  }
  const std::uint8_t* operator()() const { return b.data(); }
};

// Layout of a measurement reply: channel at 0, then floats for the converted value, current,
// voltage and measured value at 1, 5, 9 and 13, and the load time in seconds as a word at 18. Byte
// 17 stays 0.
Data measurement(int channel, float converted, float current, float voltage, float measured, int seconds = 0) {
  Data d;
  d.byte(0, static_cast<std::uint8_t>(channel)).f(1, converted).f(5, current).f(9, voltage).f(13, measured);
  d.w(18, static_cast<std::uint16_t>(seconds));
  return d;
}

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

// In three-phase mode channels 1 to 3 and 4 to 6 share columns 0 to 2, so channel 5 gives (5 - 1)
// % 3 = 1, and 0 or 7 gives -1. The other two modes use column 0 whatever the channel, even 0.
TEST(MeasurementModel, ChannelToColumnByMode) {
  const struct { int mode, channel, column; } cases[] = {
      {ModeThreePhase, 1, 0}, {ModeThreePhase, 4, 0}, {ModeThreePhase, 2, 1}, {ModeThreePhase, 5, 1},
      {ModeThreePhase, 3, 2}, {ModeThreePhase, 6, 2}, {ModeThreePhase, 0, -1}, {ModeThreePhase, 7, -1},
      {ModePhase, 5, 0},      {ModeAssist, 3, 0},     {ModePhase, 0, 0},
  };
  for (const auto& c : cases) {
    MeasurementModel m;
    m.testMode = static_cast<std::uint8_t>(c.mode);
    EXPECT_EQ(m.columnForChannel(c.channel), c.column) << c.mode << " " << c.channel;
  }
}

TEST(MeasurementModel, MeasurementReplyFillsItsColumn) {
  MeasurementModel m;
  m.testMode = ModeThreePhase;
  m.conversionSwitch = 2;  // off: no converted text
  m.showMeasurement(measurement(5, 9.0f, 2.5f, 1.5f, 1.5f, 3725)());
  EXPECT_EQ(m.texts.convertedLine[1], "-");
  EXPECT_EQ(m.texts.measuredLine[1], u("1.500Ω"));
  EXPECT_EQ(m.texts.current[1], "2.5000A");
  EXPECT_EQ(m.texts.voltage[1], "1.5000V");
  // 3725 s = 1 x 3600 + 2 x 60 + 5.
  EXPECT_EQ(m.texts.loadTime, "01:02:05");
  EXPECT_EQ(m.texts.measuredLine[0], "-");
  m.conversionSwitch = 1;
  // 0.9996 is below 1, so it is shown in milliohms, and the digits after 999.5 are cut, not
  // rounded.
  m.showMeasurement(measurement(1, 0.9996f, 2.5f, 1.5f, 1.5f)());
  EXPECT_EQ(m.texts.convertedLine[0], u("999.5mΩ"));
  // Channel 5 outside three-phase mode goes to column 1.
  m.testMode = ModePhase;
  m.showMeasurement(measurement(5, 1.5f, 2.5f, 1.5f, 987.6f)());
  EXPECT_EQ(m.texts.measuredLine[0], u("987.5Ω"));
}

// showCurrent() takes in the reading and applyOpenCircuitRule() rewrites the texts. 0.005 A is
// under the limit and turns the measured text into 开路; the 2 A that follows does not bring the
// value back. clearResults() resets both the texts and the flag.
TEST(MeasurementModel, OpenCircuitRuleStaysUntilCleared) {
  MeasurementModel m;
  m.showMeasurement(measurement(1, 1.0f, 2.5f, 1.0f, 1.0f)());
  m.applyOpenCircuitRule();
  EXPECT_EQ(m.texts.measuredLine[0], u("1.000Ω"));
  m.showCurrent(Data().byte(0, 1).f(1, 0.005f)());
  EXPECT_EQ(m.texts.current[0], "0.0050A");
  m.applyOpenCircuitRule();
  EXPECT_EQ(m.texts.measuredLine[0], u("开路"));
  EXPECT_EQ(m.texts.convertedLine[0], "-");  // empty texts stay "-"
  m.showCurrent(Data().byte(0, 1).f(1, 2.0f)());
  m.applyOpenCircuitRule();
  EXPECT_EQ(m.texts.measuredLine[0], u("开路"));
  m.clearResults();
  EXPECT_EQ(m.texts.measuredLine[0], "-");
  EXPECT_FALSE(m.openCircuit);
}

// A temperature comes as one byte: 246 means 246 - 256 = -10, while 75 and 200 stand for
// themselves. Switch 1 is on; material 1 is aluminium and 2 is copper.
TEST(MeasurementModel, ConversionTexts) {
  MeasurementModel m;
  EXPECT_EQ(m.conversion.conversionSwitch, u("关"));
  EXPECT_EQ(m.conversion.material, "-");
  m.setConversionDisplay(1, 2, 246, 75);
  EXPECT_EQ(m.conversion.conversionSwitch, u("开"));
  EXPECT_EQ(m.conversion.material, u("铜"));
  EXPECT_EQ(m.conversion.testTemperature, u("-10℃"));
  EXPECT_EQ(m.conversion.referenceTemperature, u("75℃"));
  m.setConversionDisplay(1, 1, 0, 200);
  EXPECT_EQ(m.conversion.material, u("铝"));
  EXPECT_EQ(m.conversion.referenceTemperature, u("200℃"));
}

// With the switch on, a stored value is the converted one and the measured one is worked back from
// it: for copper 1 x (235 + 20) / (235 + 75) = 255 / 310 = 0.8225. With the switch off, the stored
// value is shown as the measured one.
TEST(MeasurementModel, TemperatureConversionOfAStoredValue) {
  MeasurementModel m;
  m.setConversionDisplay(1, 2, 20, 75);  // copper, 20 -> 75
  m.wiringCode = 0x10;
  m.parseResultData(Data().f(0, 1.0f)());
  EXPECT_EQ(m.texts.convertedLine[0], u("1.000Ω"));
  EXPECT_EQ(m.texts.measuredLine[0], u("822.5mΩ"));
  // Aluminium and a negative test temperature: 1 x (225 - 10) / (225 + 75).
  m.setConversionDisplay(1, 1, 246, 75);
  EXPECT_FLOAT_EQ(m.convertResistance(3.0f), 3.0f * 215 / 300);
  m.setConversionDisplay(2, 1, 246, 75);
  m.clearResults();
  m.parseResultData(Data().f(0, 1.0f)());
  EXPECT_EQ(m.texts.convertedLine[0], "-");
  EXPECT_EQ(m.texts.measuredLine[0], u("1.000Ω"));
}

TEST(MeasurementModel, ThreePhaseResultYnAndTestOrder) {
  MeasurementModel m;
  m.testMode = ModeThreePhase;
  m.conversionSwitch = 2;
  // A phase column is filled only if its line column already has a reading, so all three channels
  // are shown first.
  for (int ch = 1; ch <= 3; ++ch) m.showMeasurement(measurement(ch, 0, 5, 1, 1)());
  m.wiringCode = 0x71;
  m.testOrder = 1;
  // The words at 12 and 14 are hundredths of a percent. Yn takes its phase unbalance from the
  // first, 150 giving 1.50%, and has no line unbalance; Y takes the line rate from the first and
  // the phase rate from the second.
  m.showThreePhaseResult(Data().f(0, 1).f(4, 2).f(8, 3).w(12, 150).w(14, 250)());
  EXPECT_EQ(m.texts.lineUnbalance, "-");
  EXPECT_EQ(m.texts.phaseUnbalance, "1.50%");
  EXPECT_EQ(m.texts.measuredPhase[0], u("1.000Ω"));
  EXPECT_EQ(m.texts.convertedPhase[0], "-");

  const struct { int order; const char* p0; const char* p1; const char* p2; } orders[] = {
      {1, "1.000Ω", "2.000Ω", "3.000Ω"}, {2, "3.000Ω", "1.000Ω", "2.000Ω"}, {3, "2.000Ω", "3.000Ω", "1.000Ω"}};
  // The values arrive in the order of measuring. Order 2 begins with the second column, so 1, 2, 3
  // belong to columns 2, 3, 1 and read 3, 1, 2 across; order 3 begins with the third column and
  // reads 2, 3, 1.
  for (const auto& o : orders) {
    m.wiringCode = 0x72;
    m.testOrder = static_cast<std::uint8_t>(o.order);
    m.showThreePhaseResult(Data().f(0, 1).f(4, 2).f(8, 3).w(12, 150).w(14, 250)());
    EXPECT_EQ(m.texts.measuredPhase[0], u(o.p0)) << o.order;
    EXPECT_EQ(m.texts.measuredPhase[1], u(o.p1)) << o.order;
    EXPECT_EQ(m.texts.measuredPhase[2], u(o.p2)) << o.order;
    EXPECT_EQ(m.texts.lineUnbalance, "1.50%");
    EXPECT_EQ(m.texts.phaseUnbalance, "2.50%");
  }
}

TEST(MeasurementModel, ThreePhaseColumnsGatedByLineTexts) {
  MeasurementModel m;
  m.testMode = ModeThreePhase;
  m.conversionSwitch = 1;
  m.setConversionDisplay(1, 2, 20, 75);
  m.showMeasurement(measurement(1, 1, 5, 1, 1)());  // only column 1 measured
  m.wiringCode = 0x72;
  // The reply carries 2 and 3 for the other columns too; they stay "-" because those columns have
  // no line reading.
  m.showThreePhaseResult(Data().f(0, 1).f(4, 2).f(8, 3)());
  EXPECT_EQ(m.texts.convertedPhase[0], u("1.000Ω"));
  EXPECT_EQ(m.texts.measuredPhase[0], u("822.5mΩ"));
  EXPECT_EQ(m.texts.measuredPhase[1], "-");
  EXPECT_EQ(m.texts.convertedPhase[2], "-");
}

TEST(MeasurementModel, StoredStarAndDeltaRecords) {
  MeasurementModel m;
  m.conversionSwitch = 2;
  m.wiringCode = 0x72;  // Y: lines 3, 5, 4 -> phases 1, 2, 3
  // Phase 1 is (3 + 4 - 5) / 2 = 1 and phase 3 is (5 + 4 - 3) / 2 = 3.
  m.parseResultData(Data().f(0, 3).f(4, 5).f(8, 4)());
  EXPECT_EQ(m.texts.measuredLine[1], u("5.000Ω"));
  EXPECT_EQ(m.texts.measuredPhase[0], u("1.000Ω"));
  EXPECT_EQ(m.texts.measuredPhase[2], u("3.000Ω"));
  EXPECT_EQ(m.texts.lineUnbalance, "50.00%");   // 2 x 300 / 12
  EXPECT_EQ(m.texts.phaseUnbalance, "100.00%");  // 2 x 300 / 6
  m.clearResults();
  m.wiringCode = 0x73;  // D: lines 1, 1, 2 -> phase 1 divides by 0
  // Half the sum is (1 + 1 + 2) / 2 = 2, the same as the third line value. One phase without a
  // value is enough to leave the phase unbalance at "-".
  m.parseResultData(Data().f(0, 1).f(4, 1).f(8, 2)());
  EXPECT_EQ(m.texts.measuredPhase[0], "-");
  EXPECT_NE(m.texts.measuredPhase[1], "-");
  EXPECT_EQ(m.texts.phaseUnbalance, "-");
  m.clearResults();
  m.wiringCode = 0x71;  // Yn: phase unbalance from the three values
  m.parseResultData(Data().f(0, 1.0f).f(4, 1.02f).f(8, 0.99f)());
  EXPECT_EQ(m.texts.phaseUnbalance, "2.99%");
  EXPECT_EQ(m.texts.lineUnbalance, "-");
  m.clearResults();
  m.wiringCode = 0x75;  // unknown: nothing
  m.parseResultData(Data().f(0, 1)());
  EXPECT_EQ(m.texts.measuredLine[0], "-");
}

// Group 3 gives lower-case line headings. With conversion off the converted rows and the closing
// temperature line are left out, and the section ends without a line break.
TEST(MeasurementModel, ResultTextSections) {
  MeasurementModel m;
  m.conversionSwitch = 2;
  m.wiringCode = 0x72;
  m.parseResultData(Data().f(0, 3).f(4, 5).f(8, 4)());
  const QString stored = m.buildResultText(3, true);
  const QString expected = u(
      "    " "              " "rab            rbc            rca"
      "\r\n实测电阻：3.000Ω    5.000Ω    4.000Ω"
      "\r\n    " "               RA0            RB0            RC0"
      "\r\n实测电阻：1.000Ω    2.000Ω    3.000Ω"
      "\r\n线不平衡率：50.00%"
      "\r\n相不平衡率：100.00%");
  EXPECT_EQ(stored, expected);

  MeasurementModel s;
  s.setConversionDisplay(1, 2, 20, 75);
  s.wiringCode = 0x10;
  s.parseResultData(Data().f(0, 1.0f)());
  // A single-phase code gives one column and no unbalance lines.
  EXPECT_EQ(s.buildResultText(1, false),
            u("              RA0"
              "\r\n折算电阻：1.000Ω"
              "\r\n实测电阻：822.5mΩ"
              "\r\n折算温度：75℃\t测试温度：20℃\t绕组材料：铜"));
}
