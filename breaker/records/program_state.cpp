/*
 * Defines the globals shared by the serial link, the test record and the sample arrays, with the
 * few functions that reset them. InitProgramState supplies AppPath, which file names are built on.
 * NewTest resets the record and the flags, while ClearTestData empties the buffers; neither does
 * the other's work, so a fresh test without old curves takes both.
 */
#include "records/program_state.h"

#include "platform/program_folder.h"
#include "records/helpers.h"
#include "records/sample_arrays.h"
#include "records/settings.h"

#include <algorithm>
#include <iterator>

namespace brevik {

QString AppPath;
QString CommName;
int BaudRate = 0, ByteSize = 0, Parity = 0, StopBits = 0;

uint8_t RecvBuf[kRecvBufSize] = {};
int RecvLen = 0;
uint8_t gCmdType = 0;
bool gbWaiting = false, gbReplyOk = false;
int giRecvCount = 0, giExpectLen = 0;
QByteArray gReplyBuf, gStatusBuf, gDataBuf;

TDataTableType gTestRecord;
QByteArray gHeader;
QByteArray gRawCurrent, gRawTravel, gRawContacts;
QByteArray gCurrentData, gTravelData, gContactData;
QByteArray gFilteredCurrent, gFilteredTravel;
int gCurveMarks[kCurveMarkCount] = {};
int gOperateIndex[kChannelCount] = {};
int gPhaseDiff[3] = {};
int giPhaseSpread = 0;
int giEndMargin = 0;
bool gbLittleEndian = false;
uint8_t giResolution = 0;
bool gbHasData = false, gbSaved = false;
QString gsTestName;
std::atomic<bool> gbDrawRequest{false};
int giDevSampleOption = 0, giDevPowerOption = 0, giDevFeatureNibble = 0;
uint8_t giMinTripVoltage = 0;

void InitProgramState() {
  AppPath = AddBackslash(platform::programFolder(QStringLiteral("Brevik")));
  gTestRecord.bTimeBase = 1;
}

void NewTest() {
  // Must come first: loading returns the record to the saved settings, which would undo channels
  // switched earlier.
  LoadSettings();
  // The channels switched on as the parameter dialog's OK switches them, by
  // the number of breaks (fresh settings hold none).
  SwitchChannelsByBreaks(gTestRecord);
  gbSaved = false;
  gbHasData = false;
  gsTestName = LangText("新建试验", "New test");
}

void ClearTestData() {
  gDataBuf.clear();
  gHeader.clear();
  for (QByteArray* a : {&gCurrentData, &gTravelData, &gContactData, &gFilteredCurrent,
                        &gFilteredTravel, &gRawCurrent, &gRawTravel, &gRawContacts})
    a->clear();
  // Element 0 marks the curves as filtered, so it has to drop together with the filtered arrays.
  std::fill(std::begin(gCurveMarks), std::end(gCurveMarks), 0);
  gbDecimated = false;
}

// iM3TestTime counts tenths of a second: 5 (0.5 s) gives 5 samples, 6 (0.6 s) already gives 14.
int EndMarginFor(const TDataTableType& r) { return r.iM3TestTime < 6 ? 5 : 14; }

QString LangText(const char* chinese, const char* english) {
  return QString::fromUtf8(gbChinese ? chinese : english);
}

}  // namespace brevik
