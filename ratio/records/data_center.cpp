/*
 * Defines the globals that hold the current measurement, the operator's settings and the state of
 * the receive exchange. ResetDataCenter repeats the start-up values given in the definitions, so a
 * default changed in one place has to be changed in the other.
 */
#include "records/data_center.h"

namespace ratoxa {

TSampleData gSampleData;

int giTestType = 0;
int giLine1 = 0;
int giLine2 = 0;
QString gstrHVolt = QStringLiteral("10.00");
QString gstrLVolt = QStringLiteral("0.400");
QString gstrAdjustVolt = QStringLiteral("50");
QString gstrPointNum = QStringLiteral("1");
QString gstrTestUser;
QString gstrTestAdd;
QString gstrDevice;
int giCommStyle = 1;
int giCommPort = 1;
// Index 6 stands for 9600 baud: BaudRateOf takes entry 6 - 1 of its table.
int giBaudRate = 6;

QString gstrTestTime;
bool gbReceiving = false;
int giReceiveState = rsTestResults;
int giHistoryCount = 0;
bool gbHistoryCountBad = false;
QByteArray gstrRecvBuffer;
int giSelectedRow = 0;

void ClearSampleData() {
  // Status is carried across the replacement of the whole record, so the last result code outlives
  // its texts.
  const quint8 status = gSampleData.Status;
  gSampleData = TSampleData{};
  gSampleData.Status = status;
}

void ResetDataCenter() {
  gSampleData = TSampleData{};
  giTestType = 0;
  giLine1 = 0;
  giLine2 = 0;
  gstrHVolt = QStringLiteral("10.00");
  gstrLVolt = QStringLiteral("0.400");
  gstrAdjustVolt = QStringLiteral("50");
  gstrPointNum = QStringLiteral("1");
  gstrTestUser.clear();
  gstrTestAdd.clear();
  gstrDevice.clear();
  giCommStyle = 1;
  giCommPort = 1;
  giBaudRate = 6;
  gstrTestTime.clear();
  gbReceiving = false;
  giReceiveState = rsTestResults;
  giHistoryCount = 0;
  gbHistoryCountBad = false;
  gstrRecvBuffer.clear();
  giSelectedRow = 0;
}

}  // namespace ratoxa
