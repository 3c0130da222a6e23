// The measuring view: the test conditions, the wiring of the channels, the
// test-type confirmation and the test buttons above, the result grid below.
// The grid's texts come from MeasurementModel; this class keeps the widgets
// and the test-button states.
#pragma once

#include "analysis/measurement_model.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <map>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace quorvex {

class CMainFrame;
class CQvNumEdt;
class CInstrument;

class CQuorvexView : public QWidget {
  Q_OBJECT
 public:
  explicit CQuorvexView(CMainFrame* frame);

  void OnInitialUpdate();

  // Control handlers.
  void OnRadioPhaseA();
  void OnRadioPhaseB();
  void OnRadioPhaseC();
  void OnRadioLineAB();
  void OnRadioLineBC();
  void OnRadioLineCA();
  void OnRadioStarNeutral();
  void OnRadioStar();
  void OnRadioDelta();
  void OnPhaseTest();
  void OnAssistTest();
  void OnThreePhaseTest();
  void OnTest();
  void OnEmergencyStop();
  void OnInstrumentSave();
  void OnInstrumentPrint();
  void OnExitTest();
  void OnSelchangeWinding();
  void OnSelchangeTap();
  void OnSelchangeCurrent();
  void OnSelchangeOrder();
  void OnChangeDeviceNumber();

  // Used by the frame and the dispatcher.
  void SetTestOrder(std::uint8_t order);
  void SetDeviceNumber(const QString& text);
  void ShowTestConditions(std::uint8_t group, std::uint8_t tap, std::uint8_t mask, std::uint8_t code,
                          std::uint8_t wiring);
  void SetWiringRadios(std::uint8_t wiring);
  void FillCurrentList(std::uint8_t mask, std::uint8_t code);
  void StoreTestConditions();
  void StampTestTime();
  void ClearChannelLabels();
  void ShowChannelLabels();
  void EnableConditionControls(bool on);
  void EnableToolbar(bool on);
  void EnableFrameCommands(bool hide);

  // The result grid.
  void ShowVoltage(const std::uint8_t* data);
  void ShowMeasurement(const std::uint8_t* data);
  void ShowPhaseUnbalance(const std::uint8_t* data);
  void ShowCurrent(const std::uint8_t* data);
  void HandleReserved(const std::uint8_t*) {}
  void HandleReservedNoData() {}
  void ShowThreePhaseResult(const std::uint8_t* data);
  void ParseResultData(const std::uint8_t* block);
  void ClearResults();
  void ShowResults();
  void ShowConversion(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT, std::uint8_t refT);
  void SetRecordSettings(std::uint8_t wiring, std::uint8_t sw, std::uint8_t mat, std::uint8_t testT,
                         std::uint8_t refT);
  void SetConversionDisplay(std::uint8_t sw, std::uint8_t mat, std::uint8_t testT, std::uint8_t refT);
  QString BuildResultText(int windingGroup, bool storedRecord);

  QWidget* control(int id) const;

  // Members (the model holds the conversion settings, the test order, the
  // test mode, the wiring code and the result texts).
  std::uint8_t m_windingGroup = 1;
  std::uint8_t m_tap = 1;
  std::uint8_t m_currentCode = 1;
  std::uint8_t m_currentMask = 0xFE;
  QString m_deviceNumber;
  std::array<QString, 6> m_headings;
  QString m_resultReport;
  QString m_testTime;
  MeasurementModel m_model;

 private:
  void build();
  void wiringRadio(std::uint8_t code);
  void confirmTestType(std::uint8_t mode);
  void fillYnCurrentList();
  bool isLowVoltageShown(bool* known) const;
  void setRadioCaptions(bool lower);
  CInstrument* instrument() const;
  template <typename T>
  T* add(T* w, int id);

  CMainFrame* m_frame;
  std::map<int, QWidget*> m_controls;
  QComboBox* m_winding = nullptr;
  QComboBox* m_tapList = nullptr;
  QComboBox* m_current = nullptr;
  QComboBox* m_order = nullptr;
  CQvNumEdt* m_deviceEdit = nullptr;
  std::array<QRadioButton*, 9> m_radios{};
  QPushButton* m_test = nullptr;
  // A test type confirmed since the start or the last 退出: only then may a
  // measurement reply enable 测试 again.
  bool m_typeConfirmed = false;
};

}  // namespace quorvex
