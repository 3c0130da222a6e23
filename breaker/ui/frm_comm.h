// "通讯设置": how the program reaches the instrument, over USB or over an
// RS-232 port at a chosen speed. OK applies the choice at once.
#pragma once

#include "link/link_switch.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brevik {

class TFrmMain;

class TFrmComm : public QDialog {
  Q_OBJECT
 public:
  // host: what applying the choice needs of the window and the link.
  TFrmComm(TLinkSwitchHost* host, bool* usbLinkOpen, QWidget* parent = nullptr);

  void FormCreate();
  void FillPortList();
  void rbCommModeClick();
  void BtnTestClick();

  // What the last OK did (TLinkApply::BadPort / BadSpeed keep the dialog open).
  TLinkApply applied() const { return result_; }

  QRadioButton* rbCommMode1 = nullptr;  // USB
  QRadioButton* rbCommMode2 = nullptr;  // 串口
  QLabel* lblPort = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* lblRate = nullptr;
  QComboBox* cbrate = nullptr;
  QPushButton* BtnTest = nullptr;
  QPushButton* BtnCancel = nullptr;

 private:
  TLinkSwitchHost* host_;
  bool* usbLinkOpen_;
  TLinkApply result_ = TLinkApply::Usb;
};

// The link-switch side of the main window: its serial port, the handshake,
// its status bar and message boxes.
class TMainLinkSwitch : public TLinkSwitchHost {
 public:
  explicit TMainLinkSwitch(TFrmMain& main) : main_(main) {}
  void writeSerial(const QByteArray& frame) override;
  void usbCommand(const QByteArray& frame) override;
  void delayMs(int ms) override;
  void closeSerialPort() override;
  bool openSerialPort(QString* error) override;
  bool connect() override;
  void setLinkStatus(const QString& text) override;
  void showError(const QString& text) override;

 private:
  TFrmMain& main_;
};

}  // namespace brevik
