// The cutting of a test's data read into its header and sample arrays: over
// RS-232 one stream (the 193-byte header, then each array whole with its kind
// byte), over USB the header block and the arrays in data blocks. No I/O; the
// data read (link/data_read.h) feeds what arrived.
#pragma once

#include "records/test_record.h"

#include <QByteArray>

namespace brevik {

// Bytes of one sample array of a test with this record (head and tail included).
int ArrayBytesOf(const TDataTableType& rec);

// RS-232: the bytes of the whole stream a test with this header sends
// (the header alone for a test without arrays).
int SerialStreamBytes(const TDataTableType& rec);

// RS-232: how many arrays (0..3) have arrived whole in `received` bytes.
int SerialArraysArrived(qsizetype received, const TDataTableType& rec);

// RS-232: cuts a stream whole (header first) into the current, travel and
// contact arrays by the kind byte (1..3) at offset 4 of each array; an
// array of another kind is left out and its place stays empty.
void CutSerialStream(const QByteArray& stream, const TDataTableType& rec, QByteArray arrays[3]);

// USB: the 193-byte header (as a USB block) inside the header reply block.
QByteArray UsbHeaderOf(const QByteArray& reply);

// USB: the data blocks one array takes, whatever the time base.
int UsbBlocksOf(const TDataTableType& rec);

// USB: an empty array of the given kind (1..3), ready for its blocks.
QByteArray NewUsbArray(const TDataTableType& rec, int curve);

// USB: puts data block `index` into the array; false (and nothing changed)
// for an index past the array.
bool PutUsbBlock(QByteArray& array, const TDataTableType& rec, int index, const QByteArray& block);

}  // namespace brevik
