// Program-wide state of the breaker analyzer: paths and serial line, the
// reply collectors of the instrument link, the test record, the sample
// arrays and the flags of the loaded test. Everything lives for the whole run
// and is touched on the user-interface thread only, except RecvBuf/RecvLen
// (written by the serial reader thread while the user-interface thread is
// blocked in the hand-off) and what the curve thread reads and writes while
// the user-interface thread waits for it.
#pragma once

#include "records/test_record.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

namespace brevik {

// --- paths and serial line ---
extern QString AppPath;   // folder of the program, with a trailing separator
extern QString CommName;  // serial line used to open the port
extern int BaudRate, ByteSize, Parity, StopBits;

// --- receive hand-over and reply state ---
constexpr int kRecvBufSize = 4096;
extern uint8_t RecvBuf[kRecvBufSize];  // bytes of the last serial read
extern int RecvLen;
extern uint8_t gCmdType;               // command byte whose reply is awaited
extern bool gbWaiting, gbReplyOk;      // a reply is awaited; the last one was positive
extern int giRecvCount, giExpectLen;   // bytes collected / expected of a multi-part reply
extern QByteArray gReplyBuf;           // general reply collector
extern QByteArray gStatusBuf;          // channel and sensor status replies
extern QByteArray gDataBuf;            // data stream

// --- the test ---
constexpr int kHeaderSize = 193;
extern TDataTableType gTestRecord;
extern QByteArray gHeader;  // the instrument's 193-byte test header
// Sample arrays: 6-byte head, one 16-bit word per sample, 2-byte tail
// (sample_arrays.h).
extern QByteArray gRawCurrent, gRawTravel, gRawContacts;     // as received or loaded
extern QByteArray gCurrentData, gTravelData, gContactData;   // working arrays
extern QByteArray gFilteredCurrent, gFilteredTravel;         // median-filtered curves
constexpr int kCurveMarkCount = 11;
extern int gCurveMarks[kCurveMarkCount];  // [0]: the curves have been filtered
extern int gOperateIndex[kChannelCount];  // operating instant per channel 1..12 (index 0 = channel 1)
extern int gPhaseDiff[3];
extern int giPhaseSpread;
extern int giEndMargin;        // samples left off the end in searches and curves
extern bool gbLittleEndian;    // working arrays hold little-endian words (USB)
extern uint8_t giResolution;   // raw arrays: 1 full rate, 2 already reduced
extern bool gbHasData, gbSaved;
extern QString gsTestName;     // shown in the window caption
extern std::atomic<bool> gbDrawRequest;  // the curve thread is asked to filter and draw
extern int giDevSampleOption, giDevPowerOption, giDevFeatureNibble;
extern uint8_t giMinTripVoltage;  // voltage (V) at which the breaker acted in the last min-trip test

// Sets AppPath to the program folder (platform::programFolder("Brevik")) with
// a trailing separator, and bTimeBase to 1, as the start-up does.
void InitProgramState();

// Reloads the settings (the record returns to the saved settings, its
// channels switched on by its number of breaks), clears gbSaved and
// gbHasData and names the test "新建试验"/"New test". The arrays are not
// touched.
void NewTest();

// Empties gDataBuf, gHeader, the three working, two filtered and three raw
// arrays and zeroes gCurveMarks (gbDecimated cleared). gReplyBuf and gStatusBuf
// are not touched.
void ClearTestData();

// 5 when the test is shorter than 0.6 s, else 14.
int EndMarginFor(const TDataTableType& record);

// Picks the Chinese or the English text by gbChinese.
QString LangText(const char* chinese, const char* english);

}  // namespace brevik
