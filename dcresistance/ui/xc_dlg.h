// The demagnetizing dialog "消磁": starts the instrument's demagnetizing of
// the AB or the BC side (0x71), cancels it (0x72), and shows the charge and
// discharge currents and the progress that the instrument reports (0x81)
// until it ends (0x82); after a cancel it says "消磁已取消" with the progress
// back at 0. Closing the dialog always tells the instrument (0x73).
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace quorvex {

class CMainFrame;

class CXCDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CXCDlg(CMainFrame* frame, QWidget* parent = nullptr);

  void OnInitDialog();
  void OnStartDemagnetize();
  void OnCancelDemagnetize();
  void OnCloseDemagnetize();
  // Reply 0x81: charge current, discharge current (4-byte floats, low byte
  // first), progress in steps of 5 %.
  void ShowProgress(const std::uint8_t* data);
  // Reply 0x82.
  void OnDemagnetizeEnd();
  static float BytesToFloat(const std::uint8_t* bytes);

  // The close box and Escape end here.
  void reject() override;

  QRadioButton* m_ab;
  QRadioButton* m_bc;
  QLabel* m_busy;
  QLineEdit* m_charge;
  QLineEdit* m_discharge;
  QLineEdit* m_progress;

 private:
  CMainFrame* m_frame;
};

}  // namespace quorvex
