// The number-of-breaks setting "断口数设置": the largest number of breaks
// (3, 6 or 12) that the parameter dialog offers. It stands behind the unlock.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace brevik {

class TFrmSetEntry : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSetEntry(QWidget* parent = nullptr);  // FormCreate

  void BtnOkClick();

  QGroupBox* RGChannelsNum = nullptr;
  std::array<QRadioButton*, 3> items{};  // "3", "6", "12"
  QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

}  // namespace brevik
