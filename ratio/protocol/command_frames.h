// The frame of every command the program sends to the turns-ratio
// instrument, built from the values of the settings it carries. A batch of
// commands always ends with "D"; the instrument acts on the batch and answers
// after it.
//
//   test run          M, U, L, (three-phase: Y, W), B, D   -> results, ended by D
//   cancel            C, D                                 -> nothing
//   record count      R, D                                 -> one R frame
//   one stored record H n, D                               -> its frames, ended by H
#pragma once

#include <QByteArray>
#include <QString>

namespace ratoxa {

QByteArray StartFrame();         // "B"
QByteArray StopFrame();          // "C"
QByteArray EndFrame();           // "D"
QByteArray CountRequestFrame();  // "R"

// "M": the mode digit (0 single-phase, 2 Z type, 3 three-phase) of the test
// type, then the high- and low-voltage winding list positions, as plain
// decimal text.
QByteArray ModePayload(int testType, int line1, int line2);
QByteArray ModeFrame(int testType, int line1, int line2);
// "U" with the high side's rating or "L" with the low side's, width 5.
QByteArray VoltageFrame(bool highSide, const QString& rating);
QByteArray AdjustStepFrame(const QString& percent);  // "Y", width 4
QByteArray TapCountFrame(const QString& taps);       // "W", width 2
QByteArray RecordNoFrame(int recordNo);              // "H", "%2d"

}  // namespace ratoxa
