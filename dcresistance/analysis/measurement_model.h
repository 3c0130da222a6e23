// What the result grid of the measuring view shows, without the widgets: the
// decoders of the measurement replies 0x20..0x27 and of a stored record's
// result block, the temperature conversion, the "开路" rule, the conversion
// texts, and the result section of the test record text.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace quorvex {

struct ResultTexts {
  std::array<QString, 3> convertedLine, measuredLine, current, voltage;
  QString lineUnbalance, phaseUnbalance;
  std::array<QString, 3> convertedPhase, measuredPhase;
  QString loadTime;
};

struct ConversionTexts {
  QString conversionSwitch, material, testTemperature, referenceTemperature;
};

enum TestMode : std::uint8_t { ModePhase = 0, ModeAssist = 1, ModeThreePhase = 2 };

class MeasurementModel {
 public:
  MeasurementModel();

  // Settings the decoders depend on.
  std::uint8_t conversionSwitch = 0;  // 1 on
  std::uint8_t material = 1;          // 1 Al, otherwise Cu
  std::uint8_t testTemperature = 0;   // temperature bytes
  std::uint8_t referenceTemperature = 0;
  std::uint8_t testOrder = 1;
  std::uint8_t testMode = ModePhase;
  std::uint8_t wiringCode = 0x10;

  bool openCircuit = false;
  std::uint32_t loadSeconds = 0;
  ResultTexts texts;
  ConversionTexts conversion;

  bool conversionOn() const { return conversionSwitch == 1; }

  // Every result text "-" (and the open-circuit mark forgotten).
  void clearResults();
  // Reply decoders; `data` points at data[0] of a zero-filled frame.
  void showVoltage(const std::uint8_t* data);         // 0x20
  void showMeasurement(const std::uint8_t* data);     // 0x21
  void showPhaseUnbalance(const std::uint8_t* data);  // 0x22
  void showCurrent(const std::uint8_t* data);         // 0x23
  void showThreePhaseResult(const std::uint8_t* data);// 0x27
  // A stored record's result block, by the wiring code set before.
  void parseResultData(const std::uint8_t* block);
  // The "开路" rule: while the circuit is open, every filled resistance text
  // becomes "开路" (and stays so).
  void applyOpenCircuitRule();

  void setConversionDisplay(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT, std::uint8_t refT);

  // value x (K + test temperature) / (K + reference temperature), K 225 for
  // aluminium and 235 for copper: the value at the test temperature.
  float convertResistance(float value) const;
  // From one value: with the conversion on, the returned text is the value
  // (a converted row) and *second the value converted back (the measured
  // row); with it off, "-" and the value.
  QString formatResistancePair(float value, QString* second) const;
  // The column (0..2) a channel's values go to; -1 for none.
  int columnForChannel(int channel) const;

  // The result section of the test record text.
  QString buildResultText(int windingGroup, bool storedRecord) const;

 private:
  void showLineValues(const float v[3], int count);
  void showPhaseValues(const float p[3], const bool valid[3]);
};

// Temperature byte as "%d℃".
QString temperatureText(std::uint8_t b);

}  // namespace quorvex
