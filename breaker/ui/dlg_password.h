// The password dialog "设置密码": the system password changed with the old
// one (mode 1), or set without it (mode 2). An empty new password removes
// the stored one, so that the default password holds again.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace brevik {

class TPasswordForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPasswordForm(QWidget* parent = nullptr);  // FormCreate

  void SetNewPasswordMode();
  void BtnOkClick();
  int mode() const { return FMode; }

  QLabel *lblOld = nullptr, *lblNew = nullptr, *lblConfirm = nullptr;
  QLineEdit *EdtOld = nullptr, *EdtNew = nullptr, *EdtConfirm = nullptr;
  QPushButton *BtnOk = nullptr, *BtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int FMode = 1;
  bool firstShow_ = true;
};

}  // namespace brevik
