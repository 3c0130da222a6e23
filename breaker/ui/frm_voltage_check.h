// "电压校准": starts the instrument's voltage calibration (RS-232 only) and
// follows it, with the set and the measured voltage, until the instrument
// reports the end.
#pragma once

#include "link/calibration.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace brevik {

class TFrmVoltageCheck : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmVoltageCheck(QWidget* parent = nullptr);
  ~TFrmVoltageCheck() override;

  void FormCreate();
  void BtnOkClick();
  void Timer1Timer();
  void Timer2Timer();
  void FormClose();

  int frame() const { return FFrame; }
  bool calibrating() const { return calibration_.running(); }

  QLabel* lblSetVoltage = nullptr;
  QLineEdit* EdtSetVoltage = nullptr;
  QLabel* lblSampleVoltage = nullptr;
  QLineEdit* EdtSampleVoltage = nullptr;
  QPushButton* BtnOk = nullptr;
  QLabel* Image1 = nullptr;
  std::array<QPixmap, 4> ImageList1;
  QTimer* Timer1 = nullptr;  // 100 ms: the animation
  QTimer* Timer2 = nullptr;  // 1000 ms: the reply poll

 protected:
  void done(int r) override;

 private:
  void Ended(bool finished);
  int FFrame = 1;
  TCalibration calibration_;
  bool closed_ = false;
};

}  // namespace brevik
