// The instrument's 193-byte test header, with which every data read opens,
// and the 109-byte title block of the read-title reply. Titles travel as
// 13 title characters each, every character stored as its code minus 32
// (0..95 for the characters 32..127).
#pragma once

#include "records/test_record.h"

#include <QByteArray>

#include <cstdint>

namespace brevik {

constexpr int kDeviceHeaderSize = 193;
constexpr int kTitleBlockSize = 109;      // F3 6B, 107 bytes
constexpr int kTitleBlockPayload = 107;   // what follows the command and length bytes
constexpr int kTitleChars = 13;

// Decodes 13 title characters: a byte above 95 is skipped, the others become
// byte + 32.
TTitleText DecodeTitleChars(const uint8_t* p);

// Encodes a title as 13 title characters: characters 32..127 as code - 32;
// the others (double-byte characters among them) are left out; the rest of
// the field is blank (0).
void EncodeTitleChars(const TTitleText& title, uint8_t* out);

// When header holds at least 193 bytes, copies the header fields into the
// record (over USB the test-length byte holds 255 minus the length), switches
// the channels on by the number of breaks, decodes the eight titles and
// takes the factory and test dates; returns true. Shorter input changes
// nothing and returns false.
bool ParseDeviceHeader(const QByteArray& header, bool usb, TDataTableType& record);
// The same on gHeader and gTestRecord; a new test's header also means the
// working arrays are no longer a decimated view (gbDecimated is cleared).
bool ParseDeviceHeader(bool usb);

// With at least 109 bytes (the reply from its command byte on) decodes the
// eight titles and the factory date into the record and returns true;
// shorter input changes nothing.
bool DecodeTitleBlock(const uint8_t* bytes, int length, TDataTableType& record);
// The same into gTestRecord.
bool DecodeTitleBlock(const uint8_t* bytes, int length);

// The 107 bytes that follow F2 6B in the write-title command: the eight
// titles and the factory date in the title-block layout.
QByteArray EncodeTitleBlock(const TDataTableType& record);

}  // namespace brevik
