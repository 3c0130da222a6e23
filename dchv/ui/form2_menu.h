// TForm2, the function menu. It keeps the test state, and moves the windows
// on the replies 'x' and 'b' and when the connection is lost; the port, the
// status poll and the reading of the replies are the session's.
#pragma once

#include "protocol/device_command.h"
#include "ui/picture_window.h"

namespace plorn {

class TForm2 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm2(Plorn& app);

  QToolButton* SpeedButton1 = nullptr;  // "本地查询"
  QToolButton* SpeedButton2 = nullptr;  // "上传数据"
  QToolButton* SpeedButton3 = nullptr;  // "仪器查询"
  QToolButton* SpeedButton4 = nullptr;  // "手动升压"
  QToolButton* SpeedButton5 = nullptr;  // "自动升压"
  QToolButton* SpeedButton6 = nullptr;  // "MOA自测"
  QToolButton* SpeedButton7 = nullptr;  // "退出"

  // The test state.
  QString TestMode;        // "手动试验", "自动试验", "MOA试验" or empty
  int SetVoltage = 0;      // tenths of kV, as sent (or as measured at state 6)
  int CurrentLimit = 0;    // uA
  int DeviceState = 0;     // 1 no protection; 2..5 after protection 1..4
  QString ResultText;      // the report of the last finished test
  int RecordNo = 0;        // the pager's record number
  bool UploadStarted = false;

  // The moves of the replies 'x' and 'b'.
  void backToMenu();
  void backToPanel();
  // The port vanished: the windows say so and the upload ends.
  void connectionLost();

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();

 private:
  void startUp();
  void selectMode(DeviceCommand c, char letter);
};

}  // namespace plorn
