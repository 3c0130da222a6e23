// "系统时间设置": the computer's date and time, read from the instrument's
// clock or set into it.
#pragma once

#include <QDateTime>
#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brevik {

class TFrmSystem : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSystem(QWidget* parent = nullptr);

  // The computer's time (tests put a fixed one in).
  static std::function<QDateTime()> currentTime;

  void FormCreate();
  void BtnTimeReadClick();
  void BtnTimeSetClick();

  QLineEdit* EdtYear = nullptr;
  QLineEdit* EdtMonth = nullptr;
  QLineEdit* EdtDay = nullptr;
  QLineEdit* EdtHour = nullptr;
  QLineEdit* EdtMinute = nullptr;
  QLineEdit* EdtSecond = nullptr;
  QPushButton* BtnTimeSet = nullptr;
  QPushButton* BtnTimeRead = nullptr;
  QPushButton* BtnCancel = nullptr;

 private:
  void CreateControls();
  void DecodeNow();
  void ShowFields(const QStringList& texts);
  std::array<QLineEdit*, 6> boxes() const {
    return {EdtYear, EdtMonth, EdtDay, EdtHour, EdtMinute, EdtSecond};
  }

  uint16_t FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMinute = 0, FSecond = 0, FMSecond = 0;
};

}  // namespace brevik
