/*
 * Serves an instrument over two pairs of USB pipes, so that it can be shared with the serial
 * simulator. On pair 0 the host announces a length and gets the ready byte; on pair 1 it sends
 * requests in blocks of 4096 bytes, and answer turns each into one reply block. Announced lengths
 * and requests are logged under m_, which both pairs use. The two sides do not check each other: a
 * request is answered whether or not a length was announced.
 */
#include "breaker/breaker_usb_sim.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace sim {
namespace {

constexpr int kBlock = 4096;
constexpr int kDataBlock = 200000;

inline uint8_t u8(const QByteArray& a, int i) { return i < a.size() ? static_cast<uint8_t>(a[i]) : 0; }

// Pads with zeros or cuts, so the result has exactly kBlock bytes whatever goes in.
QByteArray block(std::initializer_list<int> l, const QByteArray& more = {}) {
  QByteArray out;
  for (int v : l) out.append(static_cast<char>(v & 0xFF));
  out += more;
  return out.leftJustified(kBlock, '\0', true);
}

// The length of the frame a request block starts with, for the log.
int requestLength(const QByteArray& b) {
  const uint8_t cmd = u8(b, 0);
  switch (cmd) {
    case 0xE0: case 0xE1: case 0xF1: case 0xF3: case 0xF7: case 0xF8: case 0xFD: return 1;
    // These lengths leave out the AA 55 tail: F0 has two leading bytes and six of clock, F2 two
    // and 107 of title block. The default counts the tail, so FF 01 44 AA 55 gives 5.
    case 0xF0: return 8;
    case 0xF2: return 109;
    case 0xFB: return 3;
    case 0xFC: return 6;
    default: return u8(b, 1) + 4;  // the frame form with AA 55
  }
}

}  // namespace

class BreakerUsbDevice::ReadyPipes : public Simulator {
 public:
  explicit ReadyPipes(BreakerUsbDevice* d) : Simulator(QStringLiteral("breaker-usb-ready")), d_(d) {}
  ~ReadyPipes() override { stop(); }

 protected:
  void onReceive(const QByteArray& bytes) override {
    // The length comes high byte first, 10 00 being 4096. A shorter message is not logged but
    // still gets the ready byte.
    if (bytes.size() >= 2) {
      std::lock_guard<std::mutex> g(d_->m_);
      d_->announced_.push_back((u8(bytes, 0) << 8) | u8(bytes, 1));
    }
    reply(QByteArray(1, static_cast<char>(d_->readyByte_.load())));
  }

 private:
  BreakerUsbDevice* d_;
};

class BreakerUsbDevice::RequestPipes : public Simulator {
 public:
  explicit RequestPipes(BreakerUsbDevice* d) : Simulator(QStringLiteral("breaker-usb")), d_(d) {}
  ~RequestPipes() override { stop(); }

 protected:
  void onReceive(const QByteArray& bytes) override {
    pending_ += bytes;
    // Reads need not match blocks: of 10000 bytes two blocks are answered, and the remaining 1808
    // wait in pending_ for more.
    while (pending_.size() >= kBlock) {
      const QByteArray b = pending_.left(kBlock);
      pending_.remove(0, kBlock);
      const QByteArray a = d_->answer(b);
      if (!a.isEmpty()) reply(a);
    }
  }

 private:
  BreakerUsbDevice* d_;
  QByteArray pending_;
};

BreakerUsbDevice::BreakerUsbDevice(std::shared_ptr<BreakerInstrument> instrument)
    : inst_(std::move(instrument)),
      ready_(std::make_unique<ReadyPipes>(this)),
      request_(std::make_unique<RequestPipes>(this)) {
  // The pair number decides the role: 0 is the ready exchange, 1 the requests.
  server_.servePair(0, ready_.get());
  server_.servePair(1, request_.get());
}

// The server (declared last) goes first and stops the pair simulators, which
// are freed after it.
BreakerUsbDevice::~BreakerUsbDevice() { server_.stop(); }

bool BreakerUsbDevice::start(const QString& path, QString* error) { return server_.start(path, error); }
void BreakerUsbDevice::stop() { server_.stop(); }
Simulator& BreakerUsbDevice::readyPipes() { return *ready_; }
Simulator& BreakerUsbDevice::requestPipes() { return *request_; }
void BreakerUsbDevice::setReadyByte(uint8_t b) { readyByte_ = b; }
void BreakerUsbDevice::setPrepareTime(uint8_t units) { prepare_ = units; }

std::vector<QByteArray> BreakerUsbDevice::requests() const {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}

std::vector<int> BreakerUsbDevice::announcedLengths() const {
  std::lock_guard<std::mutex> g(m_);
  return announced_;
}

QByteArray BreakerUsbDevice::answer(const QByteArray& b) {
  {
    std::lock_guard<std::mutex> g(m_);
    requests_.push_back(b.left(std::min(requestLength(b), kBlock)));
  }
  BreakerInstrument& in = *inst_;
  const uint8_t cmd = u8(b, 0);
  auto verdict = [&](uint8_t c) {
    return in.refused(c) ? block({c, 0xA5, 0x5A}) : block({c, 0xAA, 0x55});
  };
  switch (cmd) {
    case 0xE0: return block({0xE0, in.option1(), in.option2()});
    case 0xE1:
      in.noteClose();
      return block({0xE1});
    case 0xF0:
      // A refused F0 or F2 gets a block of zeros, not the A5 5A verdict that F5, F9, FA and FB
      // give.
      if (in.refused(cmd)) return block({0x00});
      in.setClock(QDateTime(QDate(2000 + u8(b, 2), u8(b, 3), u8(b, 4)),
                            QTime(u8(b, 5), u8(b, 6), u8(b, 7))));
      return block({0xF0});
    case 0xF1: {
      const QByteArray payload = in.clockPayload();
      return block({0xF1, static_cast<int>(payload.size())}, payload);
    }
    case 0xF2:
      if (in.refused(cmd)) return block({0x00});
      in.setTitleBlock(b.mid(2, 107));
      return block({0xF2});
    case 0xF3: return block({0xF3, 0x6B}, in.titleBlock());
    case 0xF5:
      if (!in.refused(cmd)) in.setParams(b.left(70));
      return verdict(cmd);
    case 0xF7: return block({0xF7, 2, in.channelsHigh(), in.channelsLow()});
    case 0xF8: return block({0xF8, 1, in.sensor()});
    case 0xF9:
      if (!in.refused(cmd)) in.setPower(u8(b, 2) == 1, (u8(b, 3) << 8) | u8(b, 4));
      return verdict(cmd);
    case 0xFA:
      if (!in.refused(cmd)) in.runTest();
      return verdict(cmd);
    case 0xFB:
      if (in.refused(cmd) || !in.saveToCard()) return block({0xFB, 0xA5, 0x5A});
      return block({0xFB, 0xAA, 0x55});
    case 0xFC: {
      BreakerInstrument::Test t;
      // A missing record gets a zero block here, while the serial side stays silent.
      if (!in.test(u8(b, 2), &t)) return block({0x00});
      const uint8_t part = u8(b, 4);
      const int n = u8(b, 5);
      if (part == 255) return block({0xFC, 4, prepare_.load()});
      // The two leading bytes and 191 of the header make 193 bytes, and the rest of the block is
      // padding.
      if (part == 0) return block({0xFC, 4}, BreakerInstrument::header(t, in.titleBlock(), true).left(191));
      const QByteArray a = BreakerInstrument::curve(t, part, true);
      // Skips the first 6 bytes of the curve and cuts the rest into blocks of 200000: block 0
      // starts at byte 6, block 1 at 200006. The last piece is filled up with zeros, and a block
      // number past the end gives zeros only. This reply is kDataBlock long, not kBlock.
      return a.mid(6 + kDataBlock * n, kDataBlock).leftJustified(kDataBlock, '\0', true);
    }
    case 0xFD: return block({0xFD, 1, in.recordCount()});
    case 0xFE:
      in.deleteRecord(u8(b, 2));
      return block({0xFE});
    case 0xFF:
      if (u8(b, 2) == 0x44) in.setUsbMode(false);
      return block({0xFF});
    default: return block({0x00});
  }
}

}  // namespace sim
