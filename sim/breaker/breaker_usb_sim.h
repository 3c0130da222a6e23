// The circuit-breaker analyzer instrument on its USB pipes, for the socket
// backend of common/usb. Every exchange is:
//   pipe 1: the request's length, two bytes high first;
//   pipe 0: one byte, 1 when the instrument takes the request (the ready byte);
//   pipe 3: the request block (the frame at the start of 4096 zeroed bytes);
//   pipe 2: the reply block, the instrument's answer from its first byte
//           (4096 bytes; 200000 for a block of sample data).
// Replies: E0 o1 o2; E1; F0, F2: the command byte; F1 06 yy mo dd hh mi ss;
// F3 6B and the title block; F7 02 s1 s2; F8 01 s; F5, F9, FA, FB: <cmd> AA 55
// (or A5 5A refused); FD 01 n; the data read FC 04 r 01 k b: k 255 gives
// FC 04 t (t the preparation time in 100 ms), k 0 FC 04 and the first 191
// header bytes, k 1..3 block b of that curve (its bytes from position 6 +
// 200000 b of the array, words low byte first, padded to 200000).
#pragma once

#include "breaker/breaker_instrument.h"
#include "harness/simulator.h"
#include "harness/usb_pipe_server.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace sim {

class BreakerUsbDevice {
 public:
  explicit BreakerUsbDevice(std::shared_ptr<BreakerInstrument> instrument =
                                std::make_shared<BreakerInstrument>());
  ~BreakerUsbDevice();

  bool start(const QString& path = QString(), QString* error = nullptr);
  void stop();  // a pulled plug
  QString socketPath() const { return server_.socketPath(); }
  BreakerInstrument& instrument() { return *inst_; }

  // The pair that answers the length announcements with the ready byte, and
  // the pair that answers the requests: each takes the harness's fault knobs.
  Simulator& readyPipes();
  Simulator& requestPipes();
  // The ready byte (1: ready).
  void setReadyByte(uint8_t b);
  // The preparation time a stored record's data read announces (100 ms units).
  void setPrepareTime(uint8_t units);
  // Request blocks received whole, each cut to its frame's own length where
  // known (the block's first bytes otherwise).
  std::vector<QByteArray> requests() const;
  std::vector<int> announcedLengths() const;

 private:
  class ReadyPipes;
  class RequestPipes;
  friend class ReadyPipes;
  friend class RequestPipes;
  QByteArray answer(const QByteArray& block);

  std::shared_ptr<BreakerInstrument> inst_;
  std::unique_ptr<ReadyPipes> ready_;
  std::unique_ptr<RequestPipes> request_;
  UsbPipeServer server_;
  mutable std::mutex m_;
  std::vector<QByteArray> requests_;
  std::vector<int> announced_;
  std::atomic<int> readyByte_{1};
  std::atomic<int> prepare_{5};
};

}  // namespace sim
