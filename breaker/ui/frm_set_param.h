// The test-parameter dialog: eight pages (titles, test mode, speed
// definition, power, sequence, minimum trip, trigger, result display) over
// the test record. It edits a copy: OK checks every box in its fixed order
// (records/param_inputs.h) and takes the copy over only when all passed, so a
// failed OK or Cancel leaves the record as it was. It also reads the title
// block from the instrument and writes it back.
#pragma once

#include "records/param_inputs.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace brevik {

class TFrmSetParam : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSetParam(QWidget* parent = nullptr);  // FormCreate

  // How the dialog is run once ShowPage has placed it (tests drive it); by
  // default modally. Returns the dialog's result.
  using Runner = std::function<int(TFrmSetParam*)>;
  static void setRunner(Runner runner);
  static int run(TFrmSetParam* dialog);

  void ShowPage(int page);
  void LoadControls();
  bool CheckInput();
  bool CheckTitleFields();
  void BtnOkClick();
  void BtnReadClick();
  void BtnSetClick();

  // What the controls hold, and filling them.
  TParamInputs inputs() const;
  void setInputs(const TParamInputs& in);
  // The record the dialog edits (gTestRecord until OK takes it over).
  const TDataTableType& edited() const { return record_; }

  // --- controls (object names as the translation files know them) ---
  QTabWidget* PageControl = nullptr;
  std::array<QWidget*, 8> pages{};
  // page 0
  QLineEdit *EdtSetXHGG, *EdtSetZZDW, *EdtSetCCBH, *EdtSetY, *EdtSetM, *EdtSetD;
  QLineEdit *EdtSetSYDD, *EdtSetSYDW, *EdtSetSYRY, *EdtSetSYYQ, *MemoRemark;
  QPushButton *BtnRead, *BtnSet;
  // page 1
  QLineEdit* EdtM3TestTime;
  QGroupBox* GBSampleRate;
  QRadioButton *SampleRate0, *SampleRate1;
  QGroupBox* RGTimeInterval;
  std::array<QRadioButton*, 2> timeIntervalItems{};
  QGroupBox* GBTestMode;
  QRadioButton *RBTestMode1, *RBTestMode2, *RBTestMode3, *RBTestMode4;
  QGroupBox* GBResSetup;
  QRadioButton *RBResSetup0, *RBResSetup1;
  QLineEdit *EdtTestResLength, *EdtTestResDistance;
  // page 2
  QGroupBox* GBEntry;
  QRadioButton *rbentry1, *rbentry2, *rbentry3;
  QGroupBox *RGOutSddyS1, *RGOutSddyS2;
  std::array<QRadioButton*, kFixedSpeedItems> fixedSpeedItems{};
  std::array<QRadioButton*, kEditableSpeedItems> editableSpeedItems{};
  QLineEdit *EdtTT1_1, *EdtTT1_2, *EdtTT2, *EdtSS1_1, *EdtSS1_2, *EdtSS2;
  QLineEdit *EdtPP1_1, *EdtPP1_2, *EdtPP2_1, *EdtPP2_2;
  // page 3
  QRadioButton *RBSourceMode0, *RBSourceMode1, *RBSourceMode2;
  QLineEdit* EdtSetVoltage;
  QGroupBox* GBCoil;
  QRadioButton *rbCir1, *rbCir2;
  // page 4
  std::array<QRadioButton*, 6> RBOperateMode{};
  QLineEdit *EdtCloseTime, *EdtOpenTime, *EdtCloseOpenDelay, *EdtOpenCloseDelay;
  QLineEdit *EdtOpenCloseOpenDelay1, *EdtOpenCloseOpenDelay2, *EdtCloseOpenCloseDelay1,
      *EdtCloseOpenCloseDelay2;
  std::vector<QLabel*> sequenceLabels;
  // page 5
  QLineEdit *EdtM1StartVoltage, *EdtM1StopVoltage, *EdtM1VoltageOffset, *EdtM1TimeOffset;
  QGroupBox* RGLowVolTrig;
  std::array<QRadioButton*, 2> lowVolTrigItems{};
  // page 6
  QCheckBox *CBTrigVoltage, *CBTrigCurrent, *CBTrigSensor, *CBTrigCloseOpen;
  QLineEdit* EdtTrigCurrent;
  // page 7
  QGroupBox* Gbrest;
  std::array<QCheckBox*, kDisplaySwitchCount> displaySwitches{};
  QPushButton *BtnOk, *BtnCancel;

  // --- handlers ---
  void TestModeOrRateClick(int tag);
  void OperateModeClick();
  void TrigClick(QCheckBox* clicked);
  void RGTimeIntervalClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateControls();
  void SetLanguageTexts();
  void LockVoltageInputs();
  void PlaceGapBoxes();
  void ShowTitleBoxes(const TDataTableType& r);
  void EnableSequences(bool on);
  void info(const QString& text);

  struct GapBox {
    QLineEdit* box;
    QRadioButton* owner;
    int gap;  // which run of blanks of the owner's text
  };
  std::vector<GapBox> gapBoxes_;
  std::array<QLineEdit*, kDelayBoxCount> delayBoxes_{};
  QButtonGroup *fixedGroup_ = nullptr, *editableGroup_ = nullptr;
  TDataTableType record_;
};

// Runs the dialog on a page over any window (the test-run window's
// double-clicks); true when it ended with OK.
bool RunSetParamDialog(QWidget* parent, int page);

}  // namespace brevik
