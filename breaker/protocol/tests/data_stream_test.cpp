// The cutting of a data read into header and arrays, over either link.
#include "protocol/data_stream.h"
#include "protocol/device_cmd.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"

#include <gtest/gtest.h>

namespace brevik {
namespace {

// testTime counts tenths of a second and tenthMs picks the 0.1 ms time base, so (3, 1, true) is
// 0.1 s or 1000 two-byte samples: 2000 bytes.
TDataTableType recordOf(int mode, int testTime, bool tenthMs) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = static_cast<uint8_t>(mode);
  r.iM3TestTime = static_cast<uint8_t>(testTime);
  r.bTimeBase = tenthMs ? 1 : 0;
  return r;
}

// bytes must exceed 4, because the kind byte sits at index 4; all other bytes, head and tail
// included, hold fill.
QByteArray arrayOf(int bytes, int kind, char fill) {
  QByteArray a(bytes, fill);
  a[4] = static_cast<char>(kind);
  return a;
}

// The arrays arrive in an order unlike their slots, to show that the kind byte and not the
// position decides: kind k lands in slot k - 1.
TEST(DataStream, SerialStreamIsCutByTheKindByteOfEachArray) {
  const TDataTableType rec = recordOf(3, 1, true);
  const int a = ArrayBytesOf(rec);
  EXPECT_EQ(a, 2000 + kArrayOverhead);
  // The test mode sets how many arrays follow the header: three for mode 3, two for mode 2, none
  // for mode 1.
  EXPECT_EQ(SerialStreamBytes(rec), kHeaderSize + 3 * a);
  EXPECT_EQ(SerialStreamBytes(recordOf(2, 1, true)), kHeaderSize + 2 * a);
  EXPECT_EQ(SerialStreamBytes(recordOf(1, 1, true)), kHeaderSize);
  // Contacts first, then current, then an array of an unknown kind.
  const QByteArray stream = QByteArray(kHeaderSize, 'h') + arrayOf(a, kCurveContacts, 'c') +
                            arrayOf(a, kCurveCurrent, 'i') + arrayOf(a, 9, 'x');
  // Whole arrays count, so one byte short of the first gives 0, and the 100 surplus bytes below do
  // not raise the count above 3.
  EXPECT_EQ(SerialArraysArrived(kHeaderSize + a - 1, rec), 0);
  EXPECT_EQ(SerialArraysArrived(kHeaderSize + 2 * a, rec), 2);
  EXPECT_EQ(SerialArraysArrived(stream.size() + 100, rec), 3);
  QByteArray arrays[3];
  CutSerialStream(stream, rec, arrays);
  EXPECT_EQ(arrays[kCurveCurrent - 1], arrayOf(a, kCurveCurrent, 'i'));
  EXPECT_EQ(arrays[kCurveContacts - 1], arrayOf(a, kCurveContacts, 'c'));
  EXPECT_TRUE(arrays[kCurveTravel - 1].isEmpty());
  // A stream cut short leaves what is missing empty, never reads past it.
  QByteArray shortArrays[3];
  // Three bytes after the header end before the kind byte at index 4.
  CutSerialStream(stream.left(kHeaderSize + 3), rec, shortArrays);
  for (const QByteArray& x : shortArrays) EXPECT_TRUE(x.isEmpty());
}

TEST(DataStream, UsbBlocksFillTheArrayAndTheLastIsCut) {
  const TDataTableType rec = recordOf(3, 30, false);  // 600000 samples bytes: 3 blocks
  const int payload = ArrayBytesOf(rec) - kArrayOverhead;
  ASSERT_EQ(payload, 600000);
  EXPECT_EQ(UsbBlocksOf(rec), 3);
  EXPECT_EQ(UsbBlocksOf(recordOf(3, 1, true)), 1);
  // A test length of 0 leaves no payload and so no block.
  EXPECT_EQ(UsbBlocksOf(recordOf(3, 0, true)), 0);
  QByteArray array = NewUsbArray(rec, kCurveTravel);
  ASSERT_EQ(array.size(), payload + kArrayOverhead);
  EXPECT_EQ(array[4], static_cast<char>(kCurveTravel));
  for (int j = 0; j < 3; ++j)
    EXPECT_TRUE(PutUsbBlock(array, rec, j, QByteArray(kUsbDataBlockSize, static_cast<char>('a' + j))));
  // Block numbers run from 0 to UsbBlocksOf - 1, so both 3 and -1 are refused.
  EXPECT_FALSE(PutUsbBlock(array, rec, 3, QByteArray(kUsbDataBlockSize, 'z')));
  EXPECT_FALSE(PutUsbBlock(array, rec, -1, QByteArray(kUsbDataBlockSize, 'z')));
  EXPECT_EQ(array[kArrayHead], 'a');
  EXPECT_EQ(array[kArrayHead + kUsbDataBlockSize], 'b');
  EXPECT_EQ(array[kArrayHead + payload - 1], 'c');
  EXPECT_EQ(array[kArrayHead + payload], '\0');  // the tail stays
  // A short block fills only what it holds.
  QByteArray other = NewUsbArray(rec, kCurveCurrent);
  EXPECT_TRUE(PutUsbBlock(other, rec, 0, "xy"));
  EXPECT_EQ(other.mid(kArrayHead, 3), QByteArray("xy\0", 3));
  // The leading FC 01 is dropped and the 191 bytes after it move to the front; the place of the
  // "tail" text reads 0.
  const QByteArray header = UsbHeaderOf(QByteArray("\xFC\x01", 2) + QByteArray(191, 'H') + "tail");
  EXPECT_EQ(header.size(), kUsbBlockSize);
  EXPECT_EQ(header.left(191), QByteArray(191, 'H'));
  EXPECT_EQ(header[191], '\0');
}

}  // namespace
}  // namespace brevik
