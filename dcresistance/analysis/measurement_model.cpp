/*
 * Turns reply bytes and stored result blocks into the texts of the result grid, then builds the
 * report section from those same texts. The settings (wiring, mode, order, conversion) must be in
 * place before a decoder runs, because they choose the columns and formulas. A "-" marks an empty
 * cell, and later steps test for it: the open-circuit rule, the three-phase result and the report
 * all skip or drop such cells. Decoders overwrite only the cells they handle, so other texts last
 * until clearResults().
 */
#include "analysis/measurement_model.h"

#include "analysis/winding_formulas.h"
#include "protocol/command_frame.h"
#include "protocol/value_format.h"

#include "platform/c_format.h"

namespace quorvex {

namespace {
const QString kDash = QStringLiteral("-");
const QString kCrLf = QStringLiteral("\r\n");
}  // namespace

QString temperatureText(std::uint8_t b) {
  return platform::cformat("%d", temperatureFromByte(b)) + QString::fromUtf8("℃");
}

// Runs the default settings through setConversionDisplay so that the conversion texts agree with
// the members from the start.
MeasurementModel::MeasurementModel() {
  clearResults();
  setConversionDisplay(conversionSwitch, material, testTemperature, referenceTemperature);
}

// Resets the texts and the open-circuit flag only; loadSeconds and the settings keep their values.
void MeasurementModel::clearResults() {
  ResultTexts& t = texts;
  for (auto* row : {&t.convertedLine, &t.measuredLine, &t.current, &t.voltage, &t.convertedPhase,
                    &t.measuredPhase})
    row->fill(kDash);
  t.lineUnbalance = t.phaseUnbalance = t.loadTime = kDash;
  openCircuit = false;
}

// Outside three-phase mode every channel maps to column 0, so -1 can occur only in three-phase
// mode. There, channels 1 to 3 and 4 to 6 share the three columns: channel 5 goes to column 1.
int MeasurementModel::columnForChannel(int channel) const {
  if (testMode != ModeThreePhase) return 0;
  if (channel == 1 || channel == 4) return 0;
  if (channel == 2 || channel == 5) return 1;
  if (channel == 3 || channel == 6) return 2;
  return -1;
}

void MeasurementModel::showVoltage(const std::uint8_t* d) {
  const int c = columnForChannel(d[0]);
  if (c >= 0) texts.voltage[c] = formatVoltage(bytesToFloat(d + 1));
}

// openCircuit follows the latest decoded current, whichever column it belongs to. The resistance
// texts change only when applyOpenCircuitRule() is called.
void MeasurementModel::showCurrent(const std::uint8_t* d) {
  const int c = columnForChannel(d[0]);
  if (c < 0) return;
  const float i = bytesToFloat(d + 1);
  texts.current[c] = formatCurrent(i);
  openCircuit = isOpenCircuitCurrent(i);
}

// Layout: channel at byte 0, then floats at 1 (converted resistance), 5 (current), 9 (voltage) and
// 13 (measured resistance), and the load time in seconds as a word at 18. The time is decoded
// before the channel check, so it updates even when the channel has no column. 3725 seconds gives
// 01:02:05.
void MeasurementModel::showMeasurement(const std::uint8_t* d) {
  loadSeconds = bytesToWord(d + 18);
  texts.loadTime = platform::cformat("%02u:%02u:%02u", loadSeconds / 3600, loadSeconds % 3600 / 60,
                                     loadSeconds % 60);
  const int c = columnForChannel(d[0]);
  if (c < 0) return;
  // This converted value comes ready from the reply; convertResistance() is not involved.
  texts.convertedLine[c] = conversionOn() ? formatResistance(bytesToFloat(d + 1)) : kDash;
  const float i = bytesToFloat(d + 5);
  texts.current[c] = formatCurrent(i);
  openCircuit = isOpenCircuitCurrent(i);
  texts.voltage[c] = formatVoltage(bytesToFloat(d + 9));
  texts.measuredLine[c] = formatResistance(bytesToFloat(d + 13));
}

void MeasurementModel::showPhaseUnbalance(const std::uint8_t* d) {
  texts.phaseUnbalance = hundredthsPercentText(bytesToWord(d));
}

// Copper with a test temperature of 20 and a reference of 75 gives 255 / 310, so 1.000 becomes
// about 0.823.
float MeasurementModel::convertResistance(float value) const {
  const int k = material == 1 ? 225 : 235;
  const float num = static_cast<float>(k + temperatureFromByte(testTemperature));
  const float den = static_cast<float>(k + temperatureFromByte(referenceTemperature));
  return value * num / den;
}

// With the conversion on, the input is taken as a value at the reference temperature. Callers
// store the return value in the converted row and *second in the measured row.
QString MeasurementModel::formatResistancePair(float value, QString* second) const {
  if (conversionOn()) {
    *second = formatResistance(convertResistance(value));
    return formatResistance(value);
  }
  *second = formatResistance(value);
  return kDash;
}

void MeasurementModel::showThreePhaseResult(const std::uint8_t* d) {
  ResultTexts& t = texts;
  for (int c = 0; c < 3; ++c) {
    // Columns 2 and 3 count as unused when neither line row has a value there; their phase texts
    // are left as they were. Column 1 is always written.
    if (c > 0 && t.convertedLine[c] == kDash && t.measuredLine[c] == kDash) continue;
    t.convertedPhase[c] = formatResistancePair(bytesToFloat(d + 4 * c), &t.measuredPhase[c]);
  }
  // Order 2 turns {x, y, z} into {z, x, y}, order 3 into {y, z, x}; other orders leave the row
  // alone. This runs after the loop because the skip test above goes by unrotated columns.
  auto rotate = [this](std::array<QString, 3>& row) {
    if (testOrder == 2) row = {row[2], row[0], row[1]};
    else if (testOrder == 3) row = {row[1], row[2], row[0]};
  };
  rotate(t.measuredPhase);
  if (conversionOn()) rotate(t.convertedPhase);
  t.lineUnbalance = hundredthsPercentText(bytesToWord(d + 12));
  t.phaseUnbalance = hundredthsPercentText(bytesToWord(d + 14));
  // For Yn the first rate is shown as the phase rate and replaces the second one. The "-" left in
  // lineUnbalance also makes buildResultText() omit the separate phase table.
  if (wiringCode == WiringYn) {
    t.phaseUnbalance = t.lineUnbalance;
    t.lineUnbalance = kDash;
  }
}

void MeasurementModel::showLineValues(const float v[3], int count) {
  for (int c = 0; c < count; ++c)
    texts.convertedLine[c] = formatResistancePair(v[c], &texts.measuredLine[c]);
}

void MeasurementModel::showPhaseValues(const float p[3], const bool valid[3]) {
  for (int c = 0; c < 3; ++c) {
    if (!valid[c]) {
      texts.convertedPhase[c] = texts.measuredPhase[c] = kDash;
      continue;
    }
    texts.convertedPhase[c] = formatResistancePair(p[c], &texts.measuredPhase[c]);
  }
}

// Three floats are read before the wiring is looked at, so the block needs 12 bytes even for a
// single winding. An unknown wiring code changes nothing, and single-winding codes touch only
// column 1 and no unbalance text.
void MeasurementModel::parseResultData(const std::uint8_t* b) {
  const std::uint8_t w = wiringCode;
  float v[3] = {bytesToFloat(b), bytesToFloat(b + 4), bytesToFloat(b + 8)};
  switch (w) {
    case WiringA0: case WiringB0: case WiringC0: case WiringAB: case WiringBC: case WiringCA:
    case WiringAssistAB: case WiringAssistBC: case WiringAssistCA:
      showLineValues(v, 1);
      return;
    case WiringYn: {
      showLineValues(v, 3);
      float measured[3];
      // Uses the values of the measured row. A positive common factor cancels in the rate, so
      // apart from rounding the conversion does not alter it.
      for (int c = 0; c < 3; ++c) measured[c] = conversionOn() ? convertResistance(v[c]) : v[c];
      texts.phaseUnbalance = unbalanceText(measured[0], measured[1], measured[2]);
      return;
    }
    case WiringY: case WiringD: {
      showLineValues(v, 3);
      float p[3];
      bool valid[3] = {true, true, true};
      if (w == WiringY) starToPhase(v, p);
      else deltaToPhase(v, p, valid);
      showPhaseValues(p, valid);
      texts.lineUnbalance = unbalanceText(v[0], v[1], v[2]);
      // One phase without a valid value is enough to make the whole rate "-", since its
      // placeholder 0 would distort the result.
      texts.phaseUnbalance =
          valid[0] && valid[1] && valid[2] ? unbalanceText(p[0], p[1], p[2]) : kDash;
      return;
    }
    default: return;
  }
}

// Cells holding "-" stay empty, so unused columns do not turn into open circuits. The numbers are
// overwritten, and clearing the flag does not bring them back; a decoder has to write the cell
// again.
void MeasurementModel::applyOpenCircuitRule() {
  if (!openCircuit) return;
  const QString open = QString::fromUtf8("开路");
  for (auto* row : {&texts.convertedLine, &texts.measuredLine, &texts.convertedPhase, &texts.measuredPhase})
    for (QString& s : *row)
      if (s != kDash) s = open;
}

void MeasurementModel::setConversionDisplay(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT,
                                            std::uint8_t refT) {
  conversionSwitch = sw;
  material = mat;
  testTemperature = testT;
  referenceTemperature = refT;
  // Only the value 1 means on. When off, the material and temperatures are still stored in the
  // members, but their texts become "-".
  if (sw == 1) {
    conversion.conversionSwitch = QString::fromUtf8("开");
    conversion.material = QString::fromUtf8(mat == 1 ? "铝" : "铜");
    conversion.testTemperature = temperatureText(testT);
    conversion.referenceTemperature = temperatureText(refT);
  } else {
    conversion.conversionSwitch = QString::fromUtf8("关");
    conversion.material = conversion.testTemperature = conversion.referenceTemperature = kDash;
  }
}

// Works from the texts alone, so "开路" appears in the report wherever the rule has replaced a
// number. Each optional part is left out when its text is "-".
QString MeasurementModel::buildResultText(int windingGroup, bool storedRecord) const {
  QString heading;
  switch (wiringCode) {
    case 0x10: heading = QStringLiteral("RA0"); break;
    case 0x20: heading = QStringLiteral("RB0"); break;
    case 0x30: heading = QStringLiteral("RC0"); break;
    case 0x40: case 0x80: heading = QStringLiteral("RAB"); break;
    case 0x50: case 0x90: heading = QStringLiteral("RBC"); break;
    case 0x60: case 0xA0: heading = QStringLiteral("RCA"); break;
    case 0x71: heading = QStringLiteral("RA0            RB0            RC0"); break;
    case 0x72: case 0x73: heading = QStringLiteral("RAB            RBC            RCA"); break;
    default: break;
  }
  if (windingGroup == 3) heading = heading.toLower();
  const QString indent = storedRecord ? QStringLiteral("    ") : QString();
  const QString gap = QStringLiteral("    ");
  const ResultTexts& t = texts;
  QString s = indent + QStringLiteral("              ") + heading;

  // One row: column 1 always, columns 2 and 3 when the gating line text of
  // that column is filled.
  auto row = [&](const QString& label, const std::array<QString, 3>& values,
                 const std::array<QString, 3>& gate) {
    s += kCrLf + label + values[0];
    for (int c = 1; c < 3; ++c)
      if (gate[c] != kDash) s += gap + values[c];
  };
  const QString converted = QString::fromUtf8("折算电阻：");
  const QString measured = QString::fromUtf8("实测电阻：");
  if (conversionOn()) row(converted, t.convertedLine, t.convertedLine);
  row(measured, t.measuredLine, t.measuredLine);
  // The line rate doubles as the sign that a separate phase table is wanted.
  if (t.lineUnbalance != kDash) {
    s += kCrLf + indent + QStringLiteral("               RA0            RB0            RC0");
    // Gated by the line row, so the phase table has the same columns as the line table, even where
    // a phase text is "-".
    if (conversionOn()) row(converted, t.convertedPhase, t.convertedLine);
    row(measured, t.measuredPhase, t.measuredLine);
  }
  if (t.lineUnbalance != kDash) s += kCrLf + QString::fromUtf8("线不平衡率：") + t.lineUnbalance;
  if (t.phaseUnbalance != kDash) s += kCrLf + QString::fromUtf8("相不平衡率：") + t.phaseUnbalance;
  if (conversionOn()) {
    s += kCrLf + QString::fromUtf8("折算温度：") + conversion.referenceTemperature +
         QString::fromUtf8("\t测试温度：") + conversion.testTemperature +
         QString::fromUtf8("\t绕组材料：") + conversion.material;
  }
  return s;
}

}  // namespace quorvex
