// The unlock dialog "系统解锁": the system password, three tries, and two
// lock pictures that blink in turn.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace brevik {

class TLoginDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TLoginDlg(QWidget* parent = nullptr);  // FormCreate

  QLineEdit* EdtPass = nullptr;
  QLabel *lblLocked = nullptr, *lblPass = nullptr;
  QLabel *Image1 = nullptr, *Image2 = nullptr;
  QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;
  QTimer* Timer1 = nullptr;

  void BtnOkClick();
  void Timer1Timer();
  int tries() const { return FTries; }

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow
  void done(int r) override;               // FormClose
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int FTries = 0;
  int FTryLimit = 2;
  bool blink_ = false;
};

}  // namespace brevik
