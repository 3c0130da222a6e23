// The test-run window: the twelve break channels as lamps, the travel
// sensor the instrument reports, the main parameters of the test and the
// operating-power switch. In the time modes one press of "测试" starts the
// instrument and ends the window with OK; in the minimum-trip mode (RS-232
// only) the window steps the coil voltage up, one press per step, until the
// breaker operates or the end voltage is passed.
#pragma once

#include <QDialog>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

namespace brevik {

class TFrmTest : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmTest(QWidget* parent = nullptr);
  ~TFrmTest() override;

  // Lamp states (the lamp's "state" property): dark (switched off), open
  // (silver), closed (red).
  enum LampState { LampDark = 0, LampOpen = 1, LampClosed = 2 };

  int ShowContactStates(uint8_t high, uint8_t low);
  void ShowSensorStatus(uint8_t code);
  void ShowParams();
  bool ReadStatus();
  bool SendParams();
  bool SetPower(bool on);
  void ArrangeForMode();

  // Handlers.
  void FormCreate();
  void BtnTestClick();
  void BtnStartClick();
  void BtnRefreshClick();
  void Timer1Timer();
  void TimerFHTimer();
  void TimerVolatageTimer();
  void EdtTestModeDblClick();
  void EdtM1AutoModeDblClick();
  void EdtVoltageOffsetDblClick();
  void EdtM1TimeOffsetDblClick();
  void EdtCloseOpenCtrlDblClick();
  void EdtSourceCtrlDblClick();

  int stepVoltage() const { return FStepVoltage; }
  bool busy() const { return FBusy; }

  // Longest waits: the power ramp (TimerVolatage ticks of 1 s) and a
  // minimum-trip step (Timer1 ticks of 500 ms).
  static int rampTicksMax;
  static int stepTicksMax;
  // The parameter dialog on a page (it comes with its own window); returns
  // when it closed.
  static void (*showParamPage)(QWidget* parent, int page);

  std::array<QLabel*, 12> hh{};      // hhA1 .. hhc4
  std::array<QLabel*, 12> lbl{};     // lblA1 .. lblC4
  std::array<QLabel*, 12> ImgSensor{};
  QGroupBox* GBState = nullptr;
  QGroupBox* GBSensor = nullptr;
  QLabel* lblSenorTip = nullptr;
  QWidget* Panel2 = nullptr;
  QPushButton* BtnRefresh = nullptr;
  QGroupBox* GBParaDisplay = nullptr;
  QLineEdit* EdtTestMode = nullptr;
  QLineEdit* EdtM1AutoMode = nullptr;
  QLineEdit* EdtVoltageOffset = nullptr;
  QLineEdit* EdtM1TimeOffset = nullptr;
  QLineEdit* EdtCloseOpenCtrl = nullptr;
  QLineEdit* EdtSourceCtrl = nullptr;
  QLabel* lblTestMode = nullptr;
  QLabel* lblActMode = nullptr;
  QLabel* lblVoltageOffset = nullptr;
  QLabel* lblTimeOffset = nullptr;
  QLabel* lblCloseOpenCtrl = nullptr;
  QLabel* lblPower = nullptr;
  QPushButton* BtnStart = nullptr;
  QLabel* Image1 = nullptr;  // power off
  QLabel* Image2 = nullptr;  // power on
  QProgressBar* GPVolatage = nullptr;
  QLabel* lblTip = nullptr;
  QPushButton* BtnTest = nullptr;
  QPushButton* BtnCancel = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* TimerFH = nullptr;
  QTimer* TimerVolatage = nullptr;
  QTimer* Timer2 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateControls();
  void ShowPowerOff();
  void ShowPowerOn();
  void EndMinTrip(const char* zh, const char* en);
  QString OperationName() const;
  void ParamDblClick(QLineEdit* box, int page);
  bool OnText(const QString& text, const char* zh, const char* en) const;

  int FStepVoltage = 0;
  bool FBusy = false;
  bool FContactsClosed = false;
  int FOperateModeAtOpen = 0;
  int rampTicks_ = 0;
  int stepTicks_ = 0;
  bool closing_ = false;
};

}  // namespace brevik
