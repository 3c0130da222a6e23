// The records stored in the instrument: which record number the operator may
// read or delete, and the delete frame FE 01 r AA 55 (r 0 deletes all) over
// the link in use.
#pragma once

#include <QString>

namespace brevik {

constexpr int kMaxStoredRecord = 100;

// The trimmed text as a whole number (sign allowed); false when it is none.
bool RecordNumberOf(const QString& text, int* n);

// "读取": a whole number 0..100 (0 reads the last test).
bool CheckReadRecordNumber(const QString& text, int* n);

enum class TDeleteCheck {
  Nothing,     // empty, not a number, or 0: nothing to delete
  OutOfRange,  // a number outside 1..100 (it would not fit the frame's byte)
  Ok
};
TDeleteCheck CheckDeleteRecordNumber(const QString& text, int* n);

// The delete frame for record n (1..100), or 0 for all of them. Over USB one
// transfer, over RS-232 written without waiting (the instrument does not
// answer). False when it could not be written or transferred, or n is out of
// range.
bool DeleteStoredRecord(int n);

}  // namespace brevik
