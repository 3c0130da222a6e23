// The .zud test file: a 4000-byte head (parameters, titles, dates, the
// byte-order and resolution flags) followed by the sample arrays the test
// mode carries, in the order current, travel, contacts, each without its
// 6-byte head and 2-byte tail. Two-byte fields are high byte first.
#pragma once

#include "records/test_record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QIODevice;

namespace brevik {

constexpr int kZudHeadSize = 4000;
constexpr int kZudTitleBytes = 13;  // length byte and 12 characters

// Bytes per stored array: iM3TestTime x 2000 when bTimeBase is set, else
// iM3TestTime x 20000.
int ZudArrayBytes(const TDataTableType& record);
// Which arrays a test mode stores: mode 2 current and contacts, modes 3 and 4
// all three, mode 1 (and any other) none.
bool ZudStoresCurrent(uint8_t mode);
bool ZudStoresTravel(uint8_t mode);
bool ZudStoresContacts(uint8_t mode);
int ZudArrayCount(uint8_t mode);
// Longest test the instrument records: 9.9 s at 0.01 ms per sample, 20.0 s
// at 0.1 ms.
int MaxTestLength(bool tenthMs);

// What is wrong with a test's mode, length (0.1 s) and time-base flag, in
// the ranges a .zud file holds (the reader refuses anything else), for the
// operator; empty when they are in range. A test from the instrument is
// checked against the same ranges, so every test that loads can be saved and
// opened again.
QString TestRangeProblem(int mode, int length, int timeBase);

// Everything a .zud file holds.
struct ZudContents {
  TDataTableType record;
  uint8_t minTripVoltage = 0;
  bool littleEndian = false;
  uint8_t resolution = 1;
  // Whole sample arrays (head and tail zero), empty when the mode has none.
  QByteArray current, travel, contacts;
};

// The 4000-byte head.
QByteArray BuildZudHead(const TDataTableType& record, uint8_t minTripVoltage, bool littleEndian,
                        uint8_t resolution);

// The whole file: the head and, for each array the mode stores, exactly
// ZudArrayBytes bytes of it from its byte 6 on (zero-padded when the array is
// shorter, trimmed when it is longer).
QByteArray BuildZudFile(const ZudContents& contents);

enum class ZudError {
  None,
  Missing,     // no such file (no message)
  ReadError,   // the file could not be read
  Damaged,     // values out of their ranges, or the file too short
  OutOfMemory,
};

struct ZudLoadResult {
  ZudError error = ZudError::None;
  QString detail;  // what was wrong, for the operator (Chinese or English by gbChinese)
  bool ok() const { return error == ZudError::None; }
};

// Reads a .zud file in one pass. `base` supplies what the file does not hold
// (the thirteenth byte of a title is cleared; the channel switches follow
// the number of breaks; iTimeInterval follows the stored resolution). Checks
// mode, test length and time base against their ranges and the file size
// before anything is allocated; *out is written only on success.
ZudLoadResult ReadZud(QIODevice& file, const TDataTableType& base, ZudContents* out);
ZudLoadResult ReadZudFile(const QString& path, const TDataTableType& base, ZudContents* out);
ZudLoadResult ParseZudBytes(const QByteArray& bytes, const TDataTableType& base, ZudContents* out);

// Writes the test (gTestRecord, giMinTripVoltage, gbLittleEndian,
// giResolution and the raw arrays, or the working arrays where no raw array
// is held) through a temporary file and a rename; true when everything was
// written (*error, when given, then says why not). The record is not changed.
bool SaveTestFile(const QString& fileName, QString* error = nullptr);

// Opens a test: on success replaces gTestRecord, giMinTripVoltage,
// gbLittleEndian, giResolution and the working and raw arrays (arrays the
// mode does not store are emptied, and the filtered curves and their marks
// too) and returns true. A missing file gives false without a message; a
// damaged or unreadable file shows why and leaves the loaded test as it was.
bool LoadTestFile(const QString& fileName);

}  // namespace brevik
