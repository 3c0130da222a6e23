// A data read as a cable may bring it: the first byte picks the link, the
// rest is the header and the arrays (RS-232: one stream; USB: the header
// block, then data blocks of the rest). Nothing may crash or read past what
// arrived.
#include "protocol/data_stream.h"
#include "protocol/device_cmd.h"
#include "records/device_header.h"
#include "records/program_state.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevik;
  if (size < 1) return 0;
  const bool usb = data[0] & 1;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
  TDataTableType rec = DefaultTestRecord();
  if (!usb) {
    ParseDeviceHeader(bytes.left(kHeaderSize), false, rec);
    SerialArraysArrived(bytes.size(), rec);
    QByteArray arrays[3];
    CutSerialStream(bytes, rec, arrays);
    for (const QByteArray& a : arrays)
      if (!a.isEmpty() && a.size() > ArrayBytesOf(rec)) __builtin_trap();
    return 0;
  }
  const QByteArray header = UsbHeaderOf(bytes.left(kUsbBlockSize));
  if (!ParseDeviceHeader(header, true, rec)) return 0;
  const QByteArray rest = bytes.mid(kUsbBlockSize);
  QByteArray array = NewUsbArray(rec, 1);
  const int blocks = UsbBlocksOf(rec);
  for (int j = 0; j <= blocks; ++j) {
    const bool put = PutUsbBlock(array, rec, j, rest.mid(j * 64, 64));
    if (put != (j < blocks)) __builtin_trap();
  }
  if (array.size() != ArrayBytesOf(rec)) __builtin_trap();
  return 0;
}
