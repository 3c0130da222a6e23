// What the turns-ratio tester keeps in memory apart from its windows: the
// record of one measurement, the operator's settings and the state of the
// exchange with the instrument. Used on the user-interface thread only.
#pragma once

#include <QByteArray>
#include <QString>

namespace ratoxa {

// The test conditions and record data of one measurement.
struct TRestData {
  QString WorkType;    // "单相", "Z型" or "三相测试"
  QString Line1;       // high-voltage winding code, "D" .. "Z"; empty in single-phase mode
  QString Line2;       // low-voltage winding code, "d" .. "z"; empty in single-phase mode
  QString HVolt;       // high-voltage side rating as typed (kV)
  QString LVolt;       // low-voltage side rating as typed (kV)
  QString AdjustVolt;  // percent per tap step (three-phase only)
  QString PointNum;    // number of tap positions (three-phase only)
  QString TestUser;
  QString TestAdd;
  QString DeviceNum;
  QString TestTime;    // yy-mm-dd hh:mm:ss
};

// One measurement; every text as the instrument sent it (nothing converted).
struct TSampleData {
  QString DefineChange;  // rated ratio
  QString Step;          // tap position
  QString GroupSerial;   // vector group number
  QString Pole;          // polarity
  QString KAB, KBC, KCA; // measured ratios
  QString Eab, Ebc, Eca; // ratio errors
  quint8 Status = 0;     // status or fault code of the last test
  TRestData Rest;
};

// What the receive side is waiting for.
enum TReceiveState { rsTestResults = 0, rsHistoryRecord = 1, rsRecordCount = 2 };

// The measurement being received or entered.
extern TSampleData gSampleData;

// Settings (the names are the keys of SystemFile.ini).
extern int giTestType;         // 0 single-phase, 1 Z type, 2 three-phase
extern int giLine1;            // high-voltage winding list position, -1 none
extern int giLine2;            // low-voltage winding list position, -1 none
extern QString gstrHVolt;      // at most 5 characters
extern QString gstrLVolt;      // at most 5
extern QString gstrAdjustVolt; // at most 4
extern QString gstrPointNum;   // at most 2
extern QString gstrTestUser;   // at most 10
extern QString gstrTestAdd;    // at most 10
extern QString gstrDevice;     // at most 10
extern int giCommStyle;        // 0 USB, 1 serial port (the program always uses the port)
extern int giCommPort;         // COM port number
extern int giBaudRate;         // index into the port speed table

// Run-time state.
extern QString gstrTestTime;       // the time captured by the input check
extern bool gbReceiving;           // a reply batch is awaited
extern int giReceiveState;         // TReceiveState
extern int giHistoryCount;         // the record count the instrument reported
extern bool gbHistoryCountBad;     // the count reply held no usable number
extern QByteArray gstrRecvBuffer;  // the unfinished tail of the received bytes
extern int giSelectedRow;          // the row last selected in the record list

// Empties the 21 texts of gSampleData; Status keeps its value.
void ClearSampleData();

// Puts every global back to its start-up value (settings at their defaults).
void ResetDataCenter();

}  // namespace ratoxa
