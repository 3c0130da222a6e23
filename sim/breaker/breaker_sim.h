// The circuit-breaker analyzer instrument on its RS-232 line: takes the
// request frames (E0, E1, E2 as one byte; <cmd> AA 55; <cmd> <len> <payload>
// AA 55) however they arrive, answers each by the instrument's rules
// (acknowledgement <cmd> AA 55, refusal <cmd> A5 5A, or the reply frame), and
// streams the data read FC: the 193-byte header, then the sample arrays with
// their words high byte first, paced at the line rate when asked.
#pragma once

#include "breaker/breaker_instrument.h"
#include "harness/simulator.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

namespace sim {

class BreakerSim : public Simulator {
 public:
  // Options: --baud N (the data stream paced at that line rate, 10 bits a
  // byte), --options O1:O2 (handshake options, decimal), --refuse HEX (that
  // command is refused), --records N (N stored records), --usb-socket PATH
  // (also serve the USB pipes there, see breaker_usb_sim.h), --calibration N
  // (a calibration sends N reports, one a second, before it ends), --model
  // KEY=VALUE ... (the breaker's mechanism, breaker_mechanism.h).
  explicit BreakerSim(const QStringList& args = {});
  // A simulator that shares an instrument with another (its USB side).
  explicit BreakerSim(std::shared_ptr<BreakerInstrument> instrument);
  ~BreakerSim() override;

  BreakerInstrument& instrument() { return *inst_; }
  std::shared_ptr<BreakerInstrument> sharedInstrument() { return inst_; }

  // Pace the data stream at this line rate; 0: as fast as the line takes it.
  void setLineRate(int baud);
  // Requests received whole, in order (each as its bytes).
  std::vector<QByteArray> requests() const;
  void clearRequests();
  // Bytes of the data stream sent so far, and whether a stream runs.
  int streamSent() const { return streamSent_.load(); }
  bool streaming() const { return streaming_.load(); }
  // Stops the stream after this many bytes (an instrument that goes quiet);
  // -1: send it all.
  void setStreamCut(int bytes) { streamCut_.store(bytes); }

 protected:
  void onReceive(const QByteArray& bytes) override;

 private:
  void handle(const QByteArray& frame);
  // After FF 01 33 the instrument listens on USB only, until FF 01 44 comes there.
  bool listensOnSerial() const { return !inst_->usbMode(); }
  void replyClock();
  void startCalibration();
  void ack(uint8_t cmd);
  void startStream(const QByteArray& data);
  void streamTick(int generation);

  std::shared_ptr<BreakerInstrument> inst_;
  mutable std::mutex m_;
  QByteArray pending_;
  std::vector<QByteArray> requests_;
  QByteArray stream_;
  int streamPos_ = 0;
  double streamStartMs_ = 0;
  int generation_ = 0;
  std::atomic<int> baud_{0};
  std::atomic<int> streamSent_{0};
  std::atomic<bool> streaming_{false};
  std::atomic<int> streamCut_{-1};
  std::unique_ptr<class BreakerUsbDevice> usb_;
};

// The length of the request frame at the start of bytes: 0 when more bytes
// are needed, -1 when the first byte starts no request.
int BreakerRequestLength(const QByteArray& bytes);

}  // namespace sim
