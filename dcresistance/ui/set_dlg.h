// The conversion settings dialog "温度折算设置": the conversion switch, the
// winding material and the test and reference temperatures (-55..200 °C).
// "确定" sends them to the instrument (0x59) and shows them in the measuring
// view; the dialog stays open until "取消".
#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;

namespace quorvex {

class CMainFrame;

class CSetDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CSetDlg(QWidget* parent = nullptr);

  void OnInitDialog();
  void ShowSelections(std::uint8_t sw, std::uint8_t material, std::uint8_t testT, std::uint8_t refT,
                      std::uint8_t order);
  void OnSendSettings();
  void OnCancelSettings();
  void OnSelchangeConversion();

  // The temperature byte of a list position (entry i is i - 55 °C), 0 when
  // nothing is selected; and the position of a byte.
  static std::uint8_t temperatureByteAt(int position);
  static int positionOfTemperature(std::uint8_t b);

  std::uint8_t m_switch = 1;    // 1 on, 2 off
  std::uint8_t m_material = 1;  // 1 Al, 2 Cu
  std::uint8_t m_testTemperature = 0;
  std::uint8_t m_referenceTemperature = 0;
  std::uint8_t m_testOrder = 1;  // sent back as it came
  CMainFrame* m_frame = nullptr;

  QComboBox* m_switchList;
  QComboBox* m_materialList;
  QComboBox* m_testList;
  QComboBox* m_referenceList;

 private:
  void enableLists(bool on);
};

}  // namespace quorvex
