/*
 * Works out from the test record how long a data read is, and takes the bytes apart into sample
 * arrays. Over RS-232 the arrays are cut from one stream after the header; over USB an array is
 * made first with NewUsbArray() and then filled block by block. Every size comes from
 * ArrayBytesOf(), so the same record must be used from start to end of a read.
 */
#include "protocol/data_stream.h"

#include "protocol/device_cmd.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"

#include <algorithm>
#include <cstring>

namespace brevik {

int ArrayBytesOf(const TDataTableType& rec) {
  // With a factor of 1 and a time of 3 this is 6000 sample bytes plus the overhead.
  return TimeBaseFactor(rec) * rec.iM3TestTime * 2000 + kArrayOverhead;
}

int SerialStreamBytes(const TDataTableType& rec) {
  const int a = ArrayBytesOf(rec);
  return rec.iTestMode == 2                           ? kHeaderSize + 2 * a
         : rec.iTestMode == 3 || rec.iTestMode == 4 ? kHeaderSize + 3 * a
                                                    : kHeaderSize;
}

int SerialArraysArrived(qsizetype received, const TDataTableType& rec) {
  const int a = ArrayBytesOf(rec);
  const int expected = SerialStreamBytes(rec);
  int arrived = 0;
  // The second condition stops the count at the arrays this mode sends: two in mode 2, even if
  // more bytes came in.
  while (arrived < 3 && received >= kHeaderSize + (arrived + 1) * static_cast<qsizetype>(a) &&
         kHeaderSize + (arrived + 1) * a <= expected)
    ++arrived;
  return arrived;
}

void CutSerialStream(const QByteArray& stream, const TDataTableType& rec, QByteArray arrays[3]) {
  const int a = ArrayBytesOf(rec);
  const int blocks = std::max(0, (SerialStreamBytes(rec) - kHeaderSize) / std::max(a, 1));
  for (int n = 1; n <= blocks; ++n) {
    const int offset = kHeaderSize + (n - 1) * a;
    // A stream that ends before the kind byte gives 0, and the array is skipped.
    const int curve = offset + 4 < stream.size() ? static_cast<uint8_t>(stream[offset + 4]) : 0;
    if (curve < 1 || curve > 3) continue;
    // If two arrays carry the same kind, the later one stays.
    arrays[curve - 1] = stream.mid(offset, a);
  }
}

QByteArray UsbHeaderOf(const QByteArray& reply) {
  QByteArray header = reply.mid(2, 191);
  header.resize(kUsbBlockSize, '\0');
  return header;
}

int UsbBlocksOf(const TDataTableType& rec) {
  const int payload = ArrayBytesOf(rec) - kArrayOverhead;
  // Rounds up: 200000 bytes take one block, 200001 take two.
  return payload > 0 ? (payload - 1) / kUsbDataBlockSize + 1 : 0;
}

QByteArray NewUsbArray(const TDataTableType& rec, int curve) {
  QByteArray array(ArrayBytesOf(rec), '\0');
  if (array.size() > 4) array[4] = static_cast<char>(curve);
  return array;
}

bool PutUsbBlock(QByteArray& array, const TDataTableType& rec, int index, const QByteArray& block) {
  const int payload = ArrayBytesOf(rec) - kArrayOverhead;
  // The exact size is required because the copy below writes at an offset worked out from the
  // record, not from the array.
  if (index < 0 || index >= UsbBlocksOf(rec) || array.size() != payload + kArrayOverhead) return false;
  // The last block is cut to what is left: of 240000 bytes, block 1 brings 40000.
  const int bytes = std::min<int>(std::min(kUsbDataBlockSize, payload - index * kUsbDataBlockSize),
                                  static_cast<int>(block.size()));
  std::memcpy(array.data() + kArrayHead + index * kUsbDataBlockSize, block.constData(),
              static_cast<size_t>(bytes));
  return true;
}

}  // namespace brevik
