/*
 * Fetches one test from the instrument and hands it back complete, or with nothing but a failure
 * text. ReadInstrumentData sets the shared reply state and picks the link. The USB path asks for
 * the header and then for each curve block by block; the RS-232 path sends one request and watches
 * gDataBuf grow while step() lets events run. On both links the header is checked before array
 * sizes are derived from it. gTestRecord is only copied, so the loaded test stays as it was.
 */
#include "link/data_read.h"

#include "link/comm_port.h"
#include "link/instrument_link.h"
#include "platform/progress.h"
#include "protocol/data_stream.h"
#include "protocol/device_cmd.h"
#include "records/device_header.h"
#include "records/helpers.h"
#include "records/program_state.h"
#include "records/sample_arrays.h"
#include "records/settings.h"
#include "records/zud_file.h"

#include <QElapsedTimer>

#include <algorithm>

namespace brevik {

// Until the header is in, the sum of the two bounds a serial read that keeps trickling: 5000 +
// 10000 ms, so 15 s.
int giDataQuietMs = 5000;
int giDataMarginMs = 10000;

namespace {

// An index past the end reads as 0, so a short reply cannot cause an out-of-range access.
uint8_t at(const QByteArray& a, int i) {
  return i >= 0 && i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
}

// One step of the busy window (count bar, process bar, 10 ms of events).
void step(platform::ProgressReporter* busy, int count, int process) {
  // The serial read polls through here, so the pause is needed without a window too; otherwise its
  // loop would spin.
  if (busy)
    busy->step(count, process);
  else
    Delay(10);
}

// The read ends without a test: nothing is awaited any more.
TInstrumentData failed(const QString& text) {
  gbWaiting = false;
  gCmdType = 0;
  gDataBuf.clear();
  // A fresh object: a header or curves already fetched are dropped with the failed read.
  TInstrumentData d;
  d.failure = text;
  return d;
}

TInstrumentData failed(const char* zh, const char* en) {
  return failed(LangText(zh, en));
}

// A header whose mode, length or time base the test file cannot hold: the
// text that ends the read, empty when it is in range.
QString HeaderProblem(const TDataTableType& rec) {
  const QString problem = TestRangeProblem(rec.iTestMode, rec.iM3TestTime, rec.bTimeBase);
  if (problem.isEmpty()) return QString();
  return LangText("仪器送来的测试数据无效：", "The test data from the instrument are invalid: ") + problem;
}

TInstrumentData ReadOverUsb(int record, platform::ProgressReporter* busy) {
  const auto usbFailed = [] { return failed("获取参数失败！", "Get parameters failed!"); };
  step(busy, 1, 1);
  int prepareMs = 0;
  if (record != 0) {
    QByteArray reply;
    if (UsbCommand(UsbReadDataFrame(record, partPrepare, 0), &reply, busy) != 0) return usbFailed();
    // A reply byte of 30 gives 30 * 100 + 2000 = 5000 ms, which the header transfer below spends
    // as progress time. For the last test it stays 0, and that transfer uses the long reply
    // time-out instead.
    prepareMs = at(reply, 2) * 100 + 2000;
  }
  QByteArray reply(kUsbBlockSize, '\0');
  const QByteArray headerRequest = UsbBlock(UsbReadDataFrame(record, partHeader, 0));
  if (UsbTransfer(reinterpret_cast<const uint8_t*>(headerRequest.constData()), kUsbBlockSize,
                  reinterpret_cast<uint8_t*>(reply.data()), busy, prepareMs, kUsbBlockSize) != 0)
    return usbFailed();
  TInstrumentData d;
  d.header = UsbHeaderOf(reply);
  d.record = gTestRecord;
  TDataTableType& rec = d.record;
  if (!ParseDeviceHeader(d.header, true, rec)) return usbFailed();
  const QString problem = HeaderProblem(rec);
  if (!problem.isEmpty()) return failed(problem);
  int k = 1;
  step(busy, k, 193);
  const int blocks = UsbBlocksOf(rec);
  QByteArray* arrays[3] = {&d.current, &d.travel, &d.contacts};
  // One buffer serves all blocks, so PutUsbBlock has to take its content before the next transfer
  // overwrites it.
  QByteArray block(kUsbDataBlockSize, '\0');
  for (int curve = 1; curve <= 3; ++curve) {
    // Mode 2 skips the travel curve and mode 1 leaves before the first array is made; the arrays
    // passed over stay empty.
    if (curve == kCurveTravel && rec.iTestMode == 2) continue;
    if (rec.iTestMode == 1) break;
    QByteArray& array = *arrays[curve - 1];
    array = NewUsbArray(rec, curve);
    ++k;
    step(busy, k, 0);
    for (int j = 0; j < blocks; ++j) {
      const QByteArray request = UsbBlock(UsbReadDataFrame(record, static_cast<uint8_t>(curve), j));
      if (UsbTransfer(reinterpret_cast<const uint8_t*>(request.constData()), kUsbBlockSize,
                      reinterpret_cast<uint8_t*>(block.data()), busy, 0, kUsbDataBlockSize) != 0)
        return usbFailed();
      PutUsbBlock(array, rec, j, block);
    }
    step(busy, k, 193);
  }
  gbWaiting = false;
  gCmdType = 0;
  return d;
}

TInstrumentData ReadOverSerial(int record, platform::ProgressReporter* busy) {
  const QByteArray frame = SerialReadDataFrame(record);
  if (!WriteSerialFrame(frame))
    return failed("发送获取数据命令失败！", "Send to obtain data command failed!");
  bool headerTaken = false;
  TInstrumentData d;
  d.record = gTestRecord;
  TDataTableType& rec = d.record;
  int a = 0, expected = 0, k = 1, arrived = 0;
  QElapsedTimer quiet, total;
  quiet.start();
  total.start();
  qint64 allowedMs = giDataQuietMs + giDataMarginMs;  // until the header says more
  int lastSize = 0;
  while (gbWaiting) {
    if (!headerTaken && gDataBuf.size() > kHeaderSize - 1) {
      d.header = gDataBuf.left(kHeaderSize);
      ParseDeviceHeader(d.header, false, rec);
      const QString problem = HeaderProblem(rec);
      if (!problem.isEmpty()) return failed(problem);
      a = ArrayBytesOf(rec);
      expected = SerialStreamBytes(rec);
      ++k;
      // The lower limit of 2 keeps the bar's range from collapsing when the arrays are tiny.
      if (busy) busy->setProcessRange(1, std::max(a, 2));
      headerTaken = true;
      // The stream's time at the line rate (10 bits a byte) and a margin.
      const qint64 lineMs = BaudRate > 0 ? static_cast<qint64>(expected) * 10 * 1000 / BaudRate : 0;
      // At 9600 baud, 96000 bytes take 100 s, so 200 s plus the margin are allowed from now on.
      // The product is formed in 64 bits because expected * 10000 leaves the int range above
      // 214748 bytes.
      allowedMs = total.elapsed() + lineMs * 2 + giDataMarginMs;
    }
    if (headerTaken) {
      const int whole = SerialArraysArrived(gDataBuf.size(), rec);
      k += whole - arrived;
      arrived = whole;
      if (gDataBuf.size() >= expected) gbWaiting = false;
    }
    if (!gbWaiting) break;
    // Bytes of the array now coming in: with two arrays complete and 50 bytes of the third, the
    // size less the header less 2 * a gives 50.
    const int received = headerTaken ? static_cast<int>(gDataBuf.size()) - kHeaderSize - arrived * a
                                     : static_cast<int>(gDataBuf.size());
    step(busy, k, std::max(received, 1));
    // Any growth restarts the quiet time, so a slow stream survives; the total limit still ends
    // one that never completes.
    if (gDataBuf.size() != lastSize) {
      lastSize = static_cast<int>(gDataBuf.size());
      quiet.restart();
    }
    if (SerialComm() && SerialComm()->Vanished())
      return failed("读取数据失败：串口已断开！", "Reading the data failed: the serial port is gone!");
    if (quiet.elapsed() > giDataQuietMs || total.elapsed() > allowedMs)
      return failed("读取数据超时，数据不完整！", "Reading the data timed out: the data are incomplete!");
  }
  QByteArray arrays[3];
  // The arrays must be cut out before gDataBuf is cleared below.
  CutSerialStream(gDataBuf, rec, arrays);
  d.current = arrays[0];
  d.travel = arrays[1];
  d.contacts = arrays[2];
  gCmdType = 0;
  gDataBuf.clear();
  return d;
}

}  // namespace

TInstrumentData ReadInstrumentData(TDataLink link, int record, platform::ProgressReporter* busy) {
  // Set before the request goes out, so the first delivery finds the read awaited. The buffer must
  // start empty because its first bytes are taken as the header.
  gCmdType = cmdReadData;
  gbWaiting = true;
  gDataBuf.clear();
  return link == TDataLink::Usb ? ReadOverUsb(record, busy) : ReadOverSerial(record, busy);
}

}  // namespace brevik
