// The test record of the breaker analyzer: the title block the operator
// types, the test parameters that the instrument reports and the .zud file
// stores, in the program's own (in-memory) order. The parameter frame and the
// .zud file each have their own byte order of these fields (zud_file.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace brevik {

// Caption of every message box of the program, and the application title.
extern const char* const kProductTitle;      // "Kelvo高压开关动特性测试仪"
extern const char* const kApplicationTitle;  // "Kelvo高压开关动特性测试仪(3.7)"
QString ProductTitle();

// A counted text of capacity 13: one length byte and 13 bytes of GBK text.
// Texts are cut at a character boundary, never inside a double-byte
// character; a length byte above 13 counts as 13.
struct TTitleText {
  static constexpr int kCapacity = 13;
  uint8_t len = 0;
  uint8_t chars[kCapacity] = {};

  // The stored bytes (at most 13, up to the first NUL, cut at a character
  // boundary) decoded from GBK.
  QString text() const;
  // The stored bytes as they stand (length clamped to 13).
  QByteArray bytes() const;
  // Encodes to GBK and keeps what fits in 13 bytes; line breaks are dropped.
  void setText(const QString& value);
  // Keeps the longest GBK-whole prefix of at most 13 bytes.
  void setBytes(const QByteArray& gbk);
  void clear();
  bool operator==(const TTitleText& o) const;
  bool operator!=(const TTitleText& o) const { return !(*this == o); }
};

// Date and time of the test (six 16-bit words; the year in full, e.g. 2013).
struct TTestDate {
  uint16_t Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool operator==(const TTestDate& o) const;
  bool operator!=(const TTestDate& o) const { return !(*this == o); }
};

// The title block at the head of the record.
struct TRestParamDataType {
  TTitleText strSetXHGG;  // breaker type (型号规格)
  TTitleText strSetZZDW;  // manufacturer (制造单位)
  TTitleText strSetCCBH;  // serial number (出厂编号)
  uint8_t iSetY = 11;     // factory year minus 1900
  uint8_t iSetM = 1;      // factory month
  uint8_t iSetD = 1;      // factory day
  TTitleText strSetSYDD;  // test location
  TTitleText strSetSYDW;  // test unit
  TTitleText strSetSYRY;  // operator
  TTitleText strSetSYYQ;  // instrument
  TTitleText strSetBZ;    // remark
  TTestDate TestDate;     // not kept in Zud.ini
};

// Number of break channels: A1..A4, B1..B4, C1..C4.
constexpr int kChannelCount = 12;

struct TDataTableType : TRestParamDataType {
  uint8_t iTestMode = 2;        // 1 min-trip, 2 time, 3 time-speed, 4 time-speed (3)
  bool bSubTestMode = false;    // kept and stored only
  uint8_t SampleRate = 0;       // instrument sampling option (handshake)
  uint8_t bTimeBase = 1;        // 1: 0.1 ms per sample, 0: 0.01 ms per sample
  uint8_t InterPowerMode = 0;   // instrument power option (handshake)
  uint8_t iTimeInterval = 1;    // display resolution: 1 = 0.01 ms, 2 = 0.1 ms
  uint8_t iM3TestTime = 3;      // test length in 0.1 s
  uint8_t iMaxSpeedMode = 3;    // kept and stored only
  uint8_t iDuanKouShu = 1;      // breaks per phase: 1, 2, 3 for 1, 2, 4
  uint8_t iResSetUp = 0;        // travel sensor: 0 nominal length, 1/2 calibrated stroke
  int32_t iTestResLength = 500;     // nominal sensor length (mm)
  int32_t iTestResDistance = 1500;  // calibrated stroke, sensor kind 1 (0.1 mm)
  int32_t iTestResAdd = 1500;       // calibrated stroke, sensor kind 2 (0.1 mm)
  uint8_t iSpeedPage = 0;           // speed-definition page of the parameter dialog
  int32_t iOutSddyS = 16;           // speed definition code: number in bits 4-11
  int32_t iTT11 = 1000, iTT12 = 1000, iTT2 = 1000;  // editable definitions: sample offsets
  int32_t iSS11 = 100, iSS12 = 100, iSS2 = 100;     // travel amounts (0.1 mm)
  int32_t iPP11 = 100, iPP12 = 900, iPP21 = 900, iPP22 = 100;  // stroke percentages (0.1 %)
  uint8_t iSourceMode = 1;   // low nibble 1 internal, 2 external, 3 external synchronous; 16 holding coil
  int32_t iSetVoltage = 110; // internal power voltage (V)
  uint8_t iOperateMode = 0;  // 0 close, 1 open, 2 close-open, 3 open-close, 4 O-C-O, 5 C-O-C
  int32_t iOpenTime = 300, iCloseTime = 300;  // coil pulses (ms)
  int32_t iOpenCloseDelay = 300, iCloseOpenDelay = 300;
  int32_t iOpenCloseOpenDelay1 = 300, iOpenCloseOpenDelay2 = 300;
  int32_t iCloseOpenCloseDelay1 = 300, iCloseOpenCloseDelay2 = 300;
  int32_t iM1StartVoltage = 30, iM1StopVoltage = 110;  // min-trip voltages (V)
  uint8_t iM1VoltageOffset = 5;  // min-trip voltage step (V)
  uint8_t iM1TimeOffset = 5;     // min-trip step interval (s)
  uint8_t iLowVolTrig = 1;       // min-trip detection: 1 break contacts, 2 auxiliary switch
  uint8_t iTrigModeVoltage = 1, iTrigModeCurrent = 1, iTrigModeSensor = 1, iTrigModeCloseOpen = 1;
  int32_t iTrigCurrent = 3;      // coil-current trigger threshold (0.1 A)
  uint8_t iTimeDisplay[kChannelCount] = {};  // channel 1..12 switched on (index 0 = channel 1)
  uint8_t iSwitchTimeDisplay = 1, iAllDistanceDisplay = 1, iOpenDistanceDisplay = 1,
          iOverDistanceDisplay = 1, iExcessDistanceDisplay = 1, iReboundDistanceDisplay = 1,
          iSpeedDisplay = 1, iMaxSpeedDisplay = 1, iPushThreePhase = 1;

  // Every field, title bytes included.
  bool operator==(const TDataTableType& o) const;
  bool operator!=(const TDataTableType& o) const { return !(*this == o); }
};

// A record with every field at its default (bTimeBase 1, test date zero).
TDataTableType DefaultTestRecord();

// Switches the channels on by the number of breaks: all twelve off, then
// code 1 A1, B1, C1; code 2 A1, A2, B1, B2, C1, C2; code 3 all twelve.
void SwitchChannelsByBreaks(TDataTableType& record);

// Sample factor of the working arrays of a test with this record: 1 when
// bTimeBase is set or the working arrays were decimated to 0.1 ms
// (gbDecimated, sample_arrays.h), else 10. Samples per test: factor x
// iM3TestTime x 1000.
int SampleFactorOf(const TDataTableType& record);

// Sample factor of the instrument's sampling alone (1 when bTimeBase is set,
// else 10), whatever the working arrays hold: for sizing the arrays the
// instrument sends.
int TimeBaseFactor(const TDataTableType& record);

}  // namespace brevik
