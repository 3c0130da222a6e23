/*
 * Answers an analyzer's serial requests from a shared instrument object, which holds the settings,
 * the tests and the stored records. Incoming bytes gather in pending_, BreakerRequestLength cuts
 * them into frames, and handle answers the frames in order of arrival. Calibration reports and the
 * record stream go out later, through scheduled callbacks. The mutex m_ guards the pending bytes,
 * the request log and the stream state, while generation_ tells a scheduled stream tick whether
 * its stream is still the current one.
 */
#include "breaker/breaker_sim.h"

#include "breaker/breaker_usb_sim.h"
#include "harness/registry.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace sim {
namespace {

Registration reg("breaker", "circuit-breaker analyzer (Brevik), RS-232 and USB",
                 [](const QStringList& args) { return std::make_unique<BreakerSim>(args); });

// Reading past the end gives 0, so the handlers can index a short frame: FA AA 55 has no byte 3,
// and its step voltage reads as 0.
inline uint8_t u8(const QByteArray& a, int i) { return i < a.size() ? static_cast<uint8_t>(a[i]) : 0; }

QByteArray bytesOf(std::initializer_list<int> l) {
  QByteArray out;
  for (int v : l) out.append(static_cast<char>(v & 0xFF));
  return out;
}

constexpr int kTickMs = 10;
constexpr int kUnpacedChunk = 4096;

}  // namespace

// Bytes below F0 other than E0, E1 and E2 start no request. A lone byte from F0 up gives 0,
// because the second byte decides between the short and the long form.
int BreakerRequestLength(const QByteArray& b) {
  if (b.isEmpty()) return 0;
  const uint8_t cmd = u8(b, 0);
  if (cmd == 0xE0 || cmd == 0xE1 || cmd == 0xE2) return 1;
  if (cmd < 0xF0) return -1;
  if (b.size() < 2) return 0;
  // AA in second place marks the short form, so a long frame cannot have a payload of 170 bytes.
  if (u8(b, 1) == 0xAA) return b.size() >= 3 ? (u8(b, 2) == 0x55 ? 3 : -1) : 0;
  // The 4 covers the command, the length byte and the two tail bytes: FF 01 33 AA 55 has length 1
  // and total 5. A wrong tail gives -1, so the caller drops one byte and searches again instead of
  // losing the whole span.
  const int total = u8(b, 1) + 4;
  if (b.size() < total) return 0;
  return (u8(b, total - 2) == 0xAA && u8(b, total - 1) == 0x55) ? total : -1;
}

BreakerSim::BreakerSim(const QStringList& args)
    : Simulator(QStringLiteral("breaker")), inst_(std::make_shared<BreakerInstrument>()) {
  // Stays -1 without the option; --records 0 still runs a test but saves nothing.
  int records = -1;
  for (int i = 0; i < args.size(); ++i) {
    // Moves i onto the value, so the loop does not take it for an option. With no argument left it
    // gives an empty text, which toInt turns into 0.
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (args[i] == QLatin1String("--baud")) {
      baud_ = next().toInt();
    } else if (args[i] == QLatin1String("--options")) {
      const QStringList p = next().split(QLatin1Char(':'));
      inst_->setOptions(static_cast<uint8_t>(p.value(0).toInt()), static_cast<uint8_t>(p.value(1).toInt()));
    } else if (args[i] == QLatin1String("--refuse")) {
      inst_->setRefused(static_cast<uint8_t>(next().toInt(nullptr, 16)), true);
    } else if (args[i] == QLatin1String("--records")) {
      records = next().toInt();
    } else if (args[i] == QLatin1String("--calibration")) {
      BreakerInstrument::Calibration c;
      const int n = next().toInt();
      // The measured value climbs by 2 and ends on the set value: three reports give 216, 218 and
      // 220 against 220.
      for (int k = 0; k < n; ++k) c.reports.push_back({220, 220 - 2 * (n - 1 - k)});
      inst_->setCalibration(c);
    } else if (args[i] == QLatin1String("--model")) {
      // --model KEY=VALUE [KEY=VALUE ...] (or KEY=VALUE,KEY=VALUE): the breaker.
      MechanismParams p = inst_->mechanism();
      // Takes texts up to the next option or the first one without an equals sign. They are
      // applied to the instrument's present mechanism, so a second --model builds on the first.
      while (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--")) && args[i + 1].contains('=')) {
        QString error;
        if (!p.setAll(args[++i], &error)) std::fprintf(stderr, "instrument-sim breaker: %s\n", qPrintable(error));
      }
      inst_->setMechanism(p);
    } else if (args[i] == QLatin1String("--usb-socket")) {
      const QString path = next();
      usb_ = std::make_unique<BreakerUsbDevice>(inst_);
      QString error;
      if (!usb_->start(path, &error)) usb_.reset();
    }
  }
  if (records >= 0) {  // made on the breaker the options set up
    inst_->runTest();
    for (int k = 0; k < records; ++k) inst_->saveToCard();
  }
}

BreakerSim::BreakerSim(std::shared_ptr<BreakerInstrument> instrument)
    : Simulator(QStringLiteral("breaker")), inst_(std::move(instrument)) {}

BreakerSim::~BreakerSim() {
  // Scheduled callbacks hold this, so the simulator is stopped while the members they use still
  // exist.
  stop();
  usb_.reset();
}

void BreakerSim::setLineRate(int baud) { baud_ = baud; }

std::vector<QByteArray> BreakerSim::requests() const {
  std::lock_guard<std::mutex> g(m_);
  return requests_;
}

void BreakerSim::clearRequests() {
  std::lock_guard<std::mutex> g(m_);
  requests_.clear();
}

void BreakerSim::onReceive(const QByteArray& bytes) {
  std::vector<QByteArray> frames;
  {
    std::lock_guard<std::mutex> g(m_);
    pending_ += bytes;
    for (;;) {
      const int n = BreakerRequestLength(pending_);
      if (n == 0) break;
      if (n < 0) {
        pending_.remove(0, 1);  // line noise: look for the next request
        continue;
      }
      frames.push_back(pending_.left(n));
      requests_.push_back(pending_.left(n));
      pending_.remove(0, n);
    }
  }
  // Handled after the lock is released, since E2 and FC lock m_ again and a std::mutex cannot be
  // taken twice by one thread.
  for (const QByteArray& f : frames) handle(f);
}

void BreakerSim::ack(uint8_t cmd) {
  reply(inst_->refused(cmd) ? bytesOf({cmd, 0xA5, 0x5A}) : bytesOf({cmd, 0xAA, 0x55}));
}

void BreakerSim::handle(const QByteArray& f) {
  if (!listensOnSerial()) return;  // the requests are logged, nothing is done
  BreakerInstrument& in = *inst_;
  const uint8_t cmd = u8(f, 0);
  switch (cmd) {
    case 0xE0:
      reply(bytesOf({0xE0, in.option1(), in.option2()}));
      return;
    case 0xE1:
      in.noteClose();
      return;
    case 0xE2:  // ends a running test (or a min-trip step)
      {
        std::lock_guard<std::mutex> g(m_);
        // A waiting stream tick then finds another generation and returns, so this ends a running
        // stream too.
        ++generation_;
      }
      // The answer carries FA, the command that runs tests, while the refusal is looked up under
      // E2.
      reply(in.refused(0xE2) ? bytesOf({0xFA, 0xA5, 0x5A}) : bytesOf({0xFA, 0xAA, 0x55}));
      return;
    case 0xF0:
      if (f.size() >= 8 && !in.refused(cmd))
        in.setClock(QDateTime(QDate(2000 + u8(f, 2), u8(f, 3), u8(f, 4)),
                              QTime(u8(f, 5), u8(f, 6), u8(f, 7))));
      ack(cmd);
      return;
    case 0xF1:
      replyClock();
      return;
    case 0xF2:
      // 111 bytes are the command, the length, 107 bytes of title block and the two tail bytes;
      // only the 107 are kept.
      if (f.size() == 111 && !in.refused(cmd)) in.setTitleBlock(f.mid(2, 107));
      ack(cmd);
      return;
    case 0xF3:
      reply(bytesOf({0xF3, 0x6B}) + in.titleBlock() + bytesOf({0xAA, 0x55}));
      return;
    case 0xF4:
      startCalibration();
      return;
    case 0xF5:
      if (f.size() == 70 && !in.refused(cmd)) in.setParams(f);
      ack(cmd);
      return;
    case 0xF7:
      reply(bytesOf({0xF7, 2, in.channelsHigh(), in.channelsLow(), 0xAA, 0x55}));
      return;
    case 0xF8:
      reply(bytesOf({0xF8, 1, in.sensor(), 0xAA, 0x55}));
      return;
    case 0xF9: {
      const bool on = u8(f, 2) == 1;
      // High byte first: 01 2C is 300 V. The report below has a single byte for the voltage, so
      // 300 is sent as 255 instead of wrapping to 44.
      const int volts = (u8(f, 3) << 8) | u8(f, 4);
      if (!in.refused(cmd)) in.setPower(on, volts);
      // Switching on, the instrument reports the voltage it has reached
      // before it acknowledges.
      if (on && !in.refused(cmd)) reply(bytesOf({0xF9, 1, std::min(volts, 255), 0xAA, 0x55}));
      ack(cmd);
      return;
    }
    case 0xFA: {
      if (in.refused(cmd)) {
        reply(bytesOf({0xFA, 0xA5, 0x5A}));
        return;
      }
      const QByteArray p = in.params();
      if (u8(p, 2) != 1) {  // time modes: the test runs and is kept
        in.runTest();
        reply(bytesOf({0xFA, 0xAA, 0x55}));
        return;
      }
      // Min-trip step: the step voltage is reached, then the contacts tell
      // whether the breaker acted.
      const int v = u8(f, 3);
      reply(bytesOf({0xFA, 1, v, 0xAA, 0x55}));
      const bool acted = v >= in.actionVoltage();
      const int word = BreakerInstrument::contactWord(u8(p, 5), acted);
      if (acted) in.runTest(static_cast<uint8_t>(v));
      reply(bytesOf({0xFA, 3, word >> 8, word & 0xFF, v, 0xAA, 0x55}));
      return;
    }
    case 0xFB:
      if (in.refused(cmd) || !in.saveToCard()) reply(bytesOf({0xFB, 0xA5, 0x5A}));
      else reply(bytesOf({0xFB, 0xAA, 0x55}));
      return;
    case 0xFC: {
      BreakerInstrument::Test t;
      if (!in.test(u8(f, 2), &t)) return;  // no such record: nothing comes
      startStream(in.serialStream(t));
      return;
    }
    case 0xFD:
      reply(bytesOf({0xFD, 1, in.recordCount(), 0xAA, 0x55}));
      return;
    case 0xFE:
      in.deleteRecord(u8(f, 2));
      return;
    case 0xFF:
      if (u8(f, 2) == 0x33) in.setUsbMode(true);
      return;
    default:
      return;
  }
}

void BreakerSim::replyClock() {
  const QByteArray payload = inst_->clockPayload();
  reply(bytesOf({0xF1, static_cast<int>(payload.size())}) + payload + bytesOf({0xAA, 0x55}));
}

// The reports, one each interval, then the end of the calibration.
void BreakerSim::startCalibration() {
  BreakerInstrument& in = *inst_;
  in.noteCalibration();
  if (in.refused(0xF4)) {
    reply(bytesOf({0xF4, 0xA5, 0x5A}));
    return;
  }
  const BreakerInstrument::Calibration plan = in.calibration();
  int at = 0;
  for (const auto& [set, measured] : plan.reports) {
    // The times add up from now: with an interval of 1000 ms, three reports come at 1000, 2000 and
    // 3000 ms. The end follows after endDelayMs, or at 4000 ms when that is negative; without
    // reports and with no refusal it is scheduled at 0.
    at += plan.intervalMs;
    const QByteArray report =
        bytesOf({0xF4, 0x04, set >> 8, set & 0xFF, measured >> 8, measured & 0xFF});
    schedule(at, [this, report] { reply(report); });
  }
  if (!plan.reports.empty()) at += plan.endDelayMs >= 0 ? plan.endDelayMs : plan.intervalMs;
  const QByteArray end = plan.succeeds ? bytesOf({0xF4, 0xAA, 0x55}) : bytesOf({0xF4, 0xA5, 0x5A});
  schedule(at, [this, end] { reply(end); });
}

void BreakerSim::startStream(const QByteArray& data) {
  int gen;
  {
    std::lock_guard<std::mutex> g(m_);
    stream_ = data;
    streamPos_ = 0;
    streamStartMs_ = elapsedMs();
    // Taken under the same lock as the new data, so a tick left over from an earlier stream cannot
    // send bytes of this one.
    gen = ++generation_;
  }
  streamSent_ = 0;
  streaming_ = true;
  schedule(0, [this, gen] { streamTick(gen); });
}

void BreakerSim::streamTick(int generation) {
  QByteArray chunk;
  bool more = false;
  {
    std::lock_guard<std::mutex> g(m_);
    if (generation != generation_) return;
    int total = static_cast<int>(stream_.size());
    const int cut = streamCut_.load();
    if (cut >= 0) total = std::min(total, cut);
    int due;
    const int baud = baud_.load();
    if (baud > 0) {
      // The bytes due follow from the time since the start, not from the number of ticks, so a
      // late tick catches up and rounding does not add up. At 9600 baud and 10 bits a byte, 9
      // bytes are due after 10 ms and 19 after 20 ms.
      const double ms = elapsedMs() - streamStartMs_;
      due = static_cast<int>(std::min<double>(total, ms * baud / 10000.0));
    } else {
      due = std::min(total, streamPos_ + kUnpacedChunk);
    }
    if (due > streamPos_) {
      chunk = stream_.mid(streamPos_, due - streamPos_);
      streamPos_ = due;
    }
    more = streamPos_ < total;
    if (!more) stream_.clear();
  }
  if (!chunk.isEmpty()) {
    sendRaw(chunk);
    streamSent_ += static_cast<int>(chunk.size());
  }
  if (more) schedule(baud_.load() > 0 ? kTickMs : 1, [this, generation] { streamTick(generation); });
  else streaming_ = false;
}

}  // namespace sim
