// TFrmHistory, "上传数据": uploads one stored record, or all of them, from the
// instrument into the main window's record grids, with the busy window.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class TFrmProcess;

namespace ratoxa {

class TFrmMain;

class TFrmHistory : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmHistory(TFrmMain* main);

  void FormCreate();
  void BitBtnLoadClick();
  void BitBtnLoadAllClick();
  void EnableButtons(bool enable);
  bool FormCloseQuery() const;

  QComboBox* cbSerialNo;
  QPushButton *BitBtnLoad, *BitBtnLoadAll, *BitBtnExit;
  TFrmProcess* FrmProcess = nullptr;  // while an upload runs

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void Fail();

  TFrmMain* main_;
};

}  // namespace ratoxa
