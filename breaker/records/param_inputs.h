// What the test-parameter dialog shows and what the operator typed and chose,
// apart from the widgets: loading the inputs from a test record, and the
// checks that store them back into a record, in their fixed order, with the
// message of the first check that fails. The dialog checks a copy of the
// record and takes it over only when every check passed, so a failed OK
// leaves the record as it was.
#pragma once

#include "records/test_record.h"

#include <QString>

#include <array>

namespace brevik {

// The eight title boxes, in page order.
enum TTitleBox {
  titleXHGG,
  titleZZDW,
  titleCCBH,
  titleSYDD,
  titleSYDW,
  titleSYRY,
  titleSYYQ,
  titleBZ,
  kTitleBoxCount
};

// The six delay boxes of the sequence page, in the order they are checked.
enum TDelayBox {
  delayCloseOpen,
  delayOpenClose,
  delayOpenCloseOpen1,
  delayOpenCloseOpen2,
  delayCloseOpenClose1,
  delayCloseOpenClose2,
  kDelayBoxCount
};

// The eight result-display switches, in page order.
constexpr int kDisplaySwitchCount = 8;

// Speed definitions: the fixed group's 13 items and the editable group's 6.
constexpr int kFixedSpeedItems = 13;
constexpr int kEditableSpeedItems = 6;

struct TParamInputs {
  // Page 0: titles and factory date, as typed.
  std::array<QString, kTitleBoxCount> titles;
  QString year, month, day;
  // Page 1.
  QString testTime;                // s
  bool rate10k = false;            // "10Ksps" checked
  int timeInterval = 0;            // item of "时间分辨率" (0 0.01 ms, 1 0.1 ms), -1 none
  int testMode = 2;                // checked test-mode button 1..4, 0 none
  int resSetUp = 0;                // checked sensor button 0 or 1, -1 neither
  QString resLength, resDistance;  // mm
  // Page 2.
  int breaks = 1;                  // checked break button 1..3, 0 none
  int speedFixed = 0;              // item of the fixed group 0..12, -1 none
  int speedEditable = -1;          // item of the editable group 0..5, -1 none
  QString tt11, tt12, tt2;         // ms
  QString ss11, ss12, ss2;         // mm
  QString pp11, pp12, pp21, pp22;  // %
  // Page 3.
  int sourceMode = 0;        // checked power button 0..2, -1 none
  bool holdingCoil = false;  // "电保持" checked
  QString setVoltage;        // V
  // The instrument's power option locks the voltage box and the minimum-trip
  // boxes (giDevPowerOption 1): the program sets neither.
  bool voltagesLocked = false;
  // Page 4.
  int operateMode = 0;                         // checked operation button 0..5, -1 none
  QString closeTime, openTime;                 // ms
  std::array<QString, kDelayBoxCount> delays;  // ms
  // Page 5.
  QString m1Start, m1Stop, m1Step, m1Interval;
  int lowVolTrig = 0;  // item of "动作判断", -1 none
  // Page 6.
  bool trigVoltage = true, trigCurrent = true, trigSensor = true, trigCloseOpen = true;
  QString trigCurrentValue;  // A
  // Page 7.
  std::array<bool, kDisplaySwitchCount> display{};
};

// The inputs as the dialog loads them from a record.
TParamInputs LoadParamInputs(const TDataTableType& record);

// Speed-definition code of a fixed item (0..12) or an editable item (0..5),
// and the items a code selects (-1 for none).
int FixedSpeedCode(int item);
int EditableSpeedCode(int item);
int FixedSpeedItemOf(int code);
int EditableSpeedItemOf(int code);

// The result of a check: step 0 when every check passed, else the number of
// the failing step (1..25) and its message in the language asked for.
struct TParamCheck {
  int step = 0;
  QString message;
  bool ok() const { return step == 0; }
};

// Steps 1 to 10: checks the titles and the factory date and stores them into
// the record. A title passes when its trimmed text takes at most 13 bytes of
// GBK (a Chinese character takes two).
TParamCheck CheckTitleInputs(const TParamInputs& in, TDataTableType& record, bool chinese);

// Every step in order, storing each field as its check passes (the caller
// passes a copy), with the choices that need no check stored between them
// and, when all passed, the channel switches set from the number of breaks.
// Steps 17 to 24 check only what the chosen power, operation and test mode
// run with; a field they do not check takes its box's value when that is in
// range and keeps the record's otherwise.
// featureNibble is the instrument's feature nibble (giDevFeatureNibble): when
// it is not 0, "10Ksps" allows tests up to 20.0 s and the coil bit is kept.
TParamCheck CheckParamInputs(const TParamInputs& in, TDataTableType& record, int featureNibble, bool chinese);

// True when a title of the record holds a character the instrument cannot
// keep (it keeps only the codes 32..127).
bool TitlesHoldNonAscii(const TDataTableType& record);

}  // namespace brevik
