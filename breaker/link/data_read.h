// The data read of a test (FC), the last test or one stored in the
// instrument, over the link in use. Over RS-232 the request FC 02 r 00 AA 55
// goes out and the stream comes back as the reader thread delivers it (the
// reply parser appends it to gDataBuf): the 193-byte header, then each
// array whole. Over USB a stored record first answers the preparation query,
// then the header block and each curve's data blocks are fetched. The busy
// window shows the steps (its count bar) and the bytes of the step (its
// process bar); the read hands back the test it brought, or the text that
// says why it failed. Nothing of the loaded test changes here.
#pragma once

#include "records/test_record.h"

#include <QByteArray>
#include <QString>

namespace platform {
class ProgressReporter;
}

namespace brevik {

enum class TDataLink { Rs232, Usb };

struct TInstrumentData {
  QString failure;                       // empty when the whole test arrived
  QByteArray header;                     // the header as it came (over USB in a 4096-byte block)
  TDataTableType record;                 // the record of the program with the header's fields
  QByteArray current, travel, contacts;  // head and tail included; empty when not in the test
  bool ok() const { return failure.isEmpty(); }
};

// Longest quiet time of an RS-232 data read before it is given up, and the
// margin over the stream's time at the line rate (10 bits a byte).
extern int giDataQuietMs;
extern int giDataMarginMs;

// Reads test `record` (0: the last test) with the record of the program
// (gTestRecord) as the start of the one the header gives. The reply state is
// set for the read and left clear (nothing awaited, gDataBuf empty) on every
// way out. Failures:
//   over USB a failed exchange or a header that cannot be read:
//     "获取参数失败！"/"Get parameters failed!";
//   over RS-232 a request that did not go out:
//     "发送获取数据命令失败！"/"Send to obtain data command failed!";
//   the port gone: "读取数据失败：串口已断开！"/"Reading the data failed: the serial port is gone!";
//   5 s without a byte, or far beyond the stream's time at the line rate:
//     "读取数据超时，数据不完整！"/"Reading the data timed out: the data are incomplete!";
//   on either link a header whose mode, length or time base a test file cannot hold:
//     "仪器送来的测试数据无效："/"The test data from the instrument are invalid: " and why.
TInstrumentData ReadInstrumentData(TDataLink link, int record, platform::ProgressReporter* busy);

}  // namespace brevik
