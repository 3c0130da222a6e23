/*
 * Answers 14-byte command frames with checksummed reply frames of varying length. onReceive cuts
 * frames out of the byte stream, logs each good one and passes it to handle(), which changes the
 * settings, answers, or starts a measurement. Running measurements are chains of scheduled
 * callbacks; each carries the value of generation_ it started with and ends itself once that has
 * moved on, so a start or stop needs no cancelling. lock_ guards the command log and refusals,
 * stateLock_ the settings and records; neither can be taken twice by one thread, so state() and
 * records() must not be called while stateLock_ is held.
 */
#include "dcresistance_sim.h"

#include "harness/registry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

namespace sim {

namespace {

constexpr int kFrame = 14;

// Low byte first: 1.0 goes out as 00 00 80 3F.
QByteArray floatBytes(float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return b;
}

QByteArray wordBytes(unsigned v) {
  QByteArray b(2, '\0');
  b[0] = static_cast<char>(v & 0xFF);
  b[1] = static_cast<char>((v >> 8) & 0xFF);
  return b;
}

// Bytes above 200 stand for temperatures below zero: 246 is -10, while 200 is still 200.
int signedTemperature(std::uint8_t b) { return b > 200 ? b - 256 : b; }

// Spread over the mean in hundredths of a percent: 1.00, 1.02 and 0.98 give 0.04 x 300 / 3 = 4 %,
// so 400. A sum of 0 gives 0 rather than a division by zero.
std::uint16_t unbalanceHundredths(const std::array<float, 3>& v) {
  const float sum = v[0] + v[1] + v[2];
  if (sum == 0) return 0;
  const float rate = (*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end())) * 300.0f / sum;
  return static_cast<std::uint16_t>(std::clamp(rate * 100.0f + 0.5f, 0.0f, 65535.0f));
}

bool isLine(std::uint8_t w) { return w == 0x72 || w == 0x73; }

}  // namespace

DcResistanceSim::DcResistanceSim(const QStringList& args) : Simulator(QStringLiteral("dcresistance")) {
  for (int i = 0; i + 1 < args.size(); ++i) {
    const QString& a = args[i];
    const QString v = args[i + 1];
    if (a == "--resistance") {
      const QStringList p = v.split(',');
      for (int k = 0; k < 3 && k < p.size(); ++k) state_.resistance[k] = p[k].toFloat();
    } else if (a == "--clock-offset") {
      state_.clockOffsetSeconds = v.toInt();
    } else if (a == "--interval") {
      state_.intervalMs = std::max(10, v.toInt());
    } else if (a == "--device") {
      state_.deviceNumber = v.left(8);
    } else if (a == "--model") {
      // Each argument goes to applyModel by itself, which works because the base values live in
      // members and not in the call.
      for (; i + 1 < args.size() && !args[i + 1].startsWith("--") && args[i + 1].contains('='); ++i)
        applyModel(args[i + 1]);
    } else if (a == "--records") {
      // Made-up stored records, a day apart, of the wiring codes in turn.
      static const std::uint8_t codes[] = {0x10, 0x40, 0x72, 0x73, 0x71, 0x90};
      const int n = std::clamp(v.toInt(), 0, 100);
      for (int k = 0; k < n; ++k) {
        Record r;
        r.time = QDateTime(QDate(2026, 1, 1).addDays(k), QTime(9, 30, k % 60));
        r.wiringCode = codes[k % 6];
        r.currentCode = static_cast<std::uint8_t>(1 + k % 7);
        r.tap = static_cast<std::uint8_t>(1 + k % 39);
        r.values = {1.0f + 0.01f * static_cast<float>(k), 1.02f, 0.99f};
        records_.push_back(r);
      }
    }
  }
}

DcResistanceSim::~DcResistanceSim() { stop(); }

bool DcResistanceSim::applyModel(const QString& text) {
  bool all = true;
  double& r20 = modelR20_;
  double& unbalance = modelUnbalance_;
  double& temperature = modelTemperature_;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0).trimmed().toLower();
    bool ok = false;
    const double v = part.section('=', 1).trimmed().toDouble(&ok);
    if (ok && key == "tau" && v >= 0 && v <= 600)
      state_.tauSeconds = v;
    else if (ok && key == "resistance" && v > 0)
      r20 = v;
    else if (ok && key == "unbalance" && v >= 0 && v < 100)
      unbalance = v;
    else if (ok && key == "temperature" && v > -60 && v < 200)
      temperature = v;
    else {
      std::fprintf(stderr,
                   "instrument-sim dcresistance: no model parameter %s (known: tau, resistance, unbalance, "
                   "temperature)\n",
                   qPrintable(part));
      all = false;
    }
  }
  if (r20 > 0 || unbalance >= 0 || temperature != 20) {
    // r20 is a reference to modelR20_, so the first resistance is kept as the 20-degree value. A
    // later call starts from it again and does not apply the temperature factor twice.
    if (r20 <= 0) r20 = state_.resistance[0];
    // Phase A at 20 degrees, B a little above and C below it so that the
    // unbalance, (largest - smallest) x 300 / sum, is the one asked for; all
    // at the winding's temperature (copper or aluminium).
    const double a = r20;
    const double u = std::max(unbalance, 0.0) / 100.0;
    const double k = state_.material == 1 ? 225 : 235;
    const double t = (k + temperature) / (k + 20);
    const double b = a * (1 + u / 2), c = a * (1 - u / 2);  // a + b + c = 3a
    // With 1 ohm, 2 % and 75 degrees in copper, t is 310 / 255 = 1.2157 and the phases become
    // about 1.2157, 1.2278 and 1.2035.
    state_.resistance = {static_cast<float>(a * t), static_cast<float>(b * t), static_cast<float>(c * t)};
  }
  return all;
}

// Share of the final current reached since the test began, 1 - exp(-t / tau): 63 % after one tau,
// 99.5 % after about 5.3. The floor of 0.001 is there because measurementData() divides by it; a
// tau of 0 means full current at once.
double DcResistanceSim::chargeShare() const {
  const double tau = state().tauSeconds;
  if (tau <= 0) return 1.0;
  const double t = (elapsedMs() - testStartMs_) / 1000.0;
  return std::max(1e-3, 1 - std::exp(-std::max(t, 0.0) / tau));
}

std::uint16_t DcResistanceSim::loadSeconds() const {
  return static_cast<std::uint16_t>(std::clamp((elapsedMs() - testStartMs_) / 1000.0, 0.0, 65535.0));
}

// The sum covers the data alone, not code or length: code 0xBA with data 01 gives 24 BA 01 01 01
// 2A. The length is one byte, so data must stay below 256 bytes.
QByteArray DcResistanceSim::replyFrame(std::uint8_t code, const QByteArray& data) {
  QByteArray f;
  f.append('$');
  f.append(static_cast<char>(code));
  f.append(static_cast<char>(data.size()));
  f.append(data);
  std::uint8_t sum = 0;
  for (char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  f.append(static_cast<char>(sum));
  f.append('*');
  return f;
}

QByteArray DcResistanceSim::commandFrame(std::uint8_t code, const std::array<std::uint8_t, 9>& data) {
  QByteArray f(kFrame, '\0');
  f[0] = '$';
  f[1] = static_cast<char>(code);
  f[2] = 9;
  std::uint8_t sum = 0;
  for (int i = 0; i < 9; ++i) {
    f[3 + i] = static_cast<char>(data[i]);
    sum = static_cast<std::uint8_t>(sum + data[i]);
  }
  f[12] = static_cast<char>(sum);
  f[13] = '*';
  return f;
}

std::vector<DcResistanceSim::Command> DcResistanceSim::commands() const {
  std::lock_guard<std::mutex> g(lock_);
  return commands_;
}

std::vector<std::uint8_t> DcResistanceSim::commandCodes() const {
  std::vector<std::uint8_t> out;
  for (const Command& c : commands()) out.push_back(c.code);
  return out;
}

int DcResistanceSim::badFrames() const {
  std::lock_guard<std::mutex> g(lock_);
  return bad_;
}

void DcResistanceSim::clearCommands() {
  std::lock_guard<std::mutex> g(lock_);
  commands_.clear();
  bad_ = 0;
}

// Counts from the last clearCommands(), so commands that came in before the call satisfy it. The
// log is checked before the clock, so a timeout of 0 still looks once, and the lock is free during
// the sleep so that onReceive can add to it.
bool DcResistanceSim::waitForCommand(std::uint8_t code, int timeoutMs, int n) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (std::count_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.code == code; }) >= n)
        return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool DcResistanceSim::waitForCommandCount(int count, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(lock_);
      if (static_cast<int>(commands_.size()) >= count) return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

DcResistanceSim::State DcResistanceSim::state() const {
  std::lock_guard<std::mutex> g(stateLock_);
  return state_;
}

void DcResistanceSim::setState(const State& s) {
  std::lock_guard<std::mutex> g(stateLock_);
  state_ = s;
}

// Kept as an offset from the host's clock, so a set time goes on running.
QDateTime DcResistanceSim::instrumentClock() const {
  return QDateTime::currentDateTime().addSecs(state().clockOffsetSeconds);
}

void DcResistanceSim::addRecord(const Record& r) {
  std::lock_guard<std::mutex> g(stateLock_);
  if (records_.size() < 100) records_.push_back(r);
}

std::vector<DcResistanceSim::Record> DcResistanceSim::records() const {
  std::lock_guard<std::mutex> g(stateLock_);
  return records_;
}

QByteArray DcResistanceSim::recordData(const Record& r) {
  QByteArray d;
  for (int v : {r.time.time().hour(), r.time.time().minute(), r.time.time().second(), r.time.date().year() - 2000,
                r.time.date().month(), r.time.date().day()})
    d.append(static_cast<char>(v));
  // Packed as group, wiring, current: group 1, wiring 0x72 and current code 3 make 0x1723, sent as
  // 23 17. Command 0x11 unpacks the same word.
  const unsigned w = (r.windingGroup << 12) | (r.wiringCode << 4) | (r.currentCode & 0x0F);
  d += wordBytes(w & 0xFFFF);
  d.append(static_cast<char>(r.tap));
  for (int k = 0; k < 8; ++k) {
    // Digits travel as their value, 0x30 less than the character. A short number is filled with
    // spaces, which become 0xF0; command 0x58 adds 0x30 back and gets the space again.
    const unsigned ch = k < r.deviceNumber.size() ? r.deviceNumber.at(k).unicode() : 0x20u;
    d.append(static_cast<char>((ch - 0x30u) & 0xFF));
  }
  for (std::uint8_t v : {r.conversionSwitch, r.testTemperature, r.referenceTemperature, r.material})
    d.append(static_cast<char>(v));
  const bool three = r.wiringCode >= 0x71 && r.wiringCode <= 0x73;
  for (int k = 0; k < (three ? 3 : 1); ++k) d += floatBytes(r.values[k]);
  return d;
}

void DcResistanceSim::sendFrame(std::uint8_t code, const QByteArray& data) { sendReply(replyFrame(code, data)); }

void DcResistanceSim::sendReceiveError() { sendFrame(0xBC, QByteArray(1, '\x01')); }

void DcResistanceSim::sendZeroLengthFrame(std::uint8_t code) {
  QByteArray f;
  f.append('$');
  f.append(static_cast<char>(code));
  f.append('\0');
  f.append('\0');
  f.append('*');
  sendReply(f);
}

void DcResistanceSim::sendBadTerminator(std::uint8_t code, const QByteArray& data) {
  QByteArray f = replyFrame(code, data);
  f[f.size() - 1] = '#';
  sendReply(f);
}

void DcResistanceSim::sendBurst(const std::vector<QByteArray>& frames) {
  QByteArray all;
  for (const QByteArray& f : frames) all += f;
  sendRaw(all);
}

// Byte i is due i x pauseMs after the call. Each callback owns its copy of the byte, so the
// caller's frame may be gone by then.
void DcResistanceSim::sendByteByByte(const QByteArray& frame, int pauseMs) {
  for (int i = 0; i < frame.size(); ++i) {
    const QByteArray one = frame.mid(i, 1);
    schedule(i * pauseMs, [this, one] { sendRaw(one); });
  }
}

void DcResistanceSim::refuseNext(std::uint8_t code) {
  std::lock_guard<std::mutex> g(lock_);
  refuse_.push_back(code);
}

void DcResistanceSim::onReceive(const QByteArray& bytes) {
  rx_ += bytes;
  for (;;) {
    const int start = rx_.indexOf('$');
    if (start < 0) {
      rx_.clear();
      return;
    }
    // Bytes in front of a "$" count as one bad frame however many they are; input without a "$" is
    // dropped uncounted.
    if (start > 0) {
      std::lock_guard<std::mutex> g(lock_);
      ++bad_;
      rx_.remove(0, start);
    }
    if (rx_.size() < kFrame) return;
    const auto* b = reinterpret_cast<const std::uint8_t*>(rx_.constData());
    std::uint8_t sum = 0;
    for (int i = 3; i < 12; ++i) sum = static_cast<std::uint8_t>(sum + b[i]);
    if (b[2] != 9 || b[13] != '*' || b[12] != sum) {
      {
        std::lock_guard<std::mutex> g(lock_);
        ++bad_;
      }
      // A true frame may begin inside the rejected 14 bytes, which is why one byte goes and not
      // all of them.
      rx_.remove(0, 1);  // look for the next "$"
      continue;
    }
    Command c;
    c.timeMs = elapsedMs();
    c.code = b[1];
    std::copy(b + 3, b + 12, c.data.begin());
    // b points into rx_, so the command had to be copied out before this.
    rx_.remove(0, kFrame);
    bool refused = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      // Logged before it is answered and even when refused, so a test waiting on the log sees
      // every well-formed frame.
      commands_.push_back(c);
      auto it = std::find(refuse_.begin(), refuse_.end(), c.code);
      if (it != refuse_.end()) {
        refuse_.erase(it);
        refused = true;
      }
    }
    if (refused) answer(0xBC, QByteArray(1, '\x01'));
    else handle(c);
  }
}

float DcResistanceSim::testCurrent() const {
  std::lock_guard<std::mutex> g(stateLock_);
  if (state_.currentOverride >= 0) return state_.currentOverride;
  static const float amps[] = {1, 2, 3, 5, 10, 15, 20};
  const int c = state_.currentCode;
  return c >= 1 && c <= 7 ? amps[c - 1] : 1.0f;
}

// Scales by (k + reference) / (k + test), with k 235 for copper and 225 for aluminium: 1 ohm at 20
// degrees referred to 75 in copper gives 310 / 255 = 1.2157.
float DcResistanceSim::convertToReference(float atTest) const {
  const State s = state();
  const int k = s.material == 1 ? 225 : 235;
  return atTest * static_cast<float>(k + signedTemperature(s.referenceTemperature)) /
         static_cast<float>(k + signedTemperature(s.testTemperature));
}

QByteArray DcResistanceSim::measurementData(int channel, float winding, std::uint16_t seconds) const {
  // While the current still rises, the source's voltage over the current
  // reads more than the winding.
  const double share = chargeShare();
  // At half the final current a 1 ohm winding on the 10 A range reads 5 A and 2 ohm; the voltage,
  // their product, stays 10 V throughout the rise.
  const float i = static_cast<float>(testCurrent() * share);
  const float resistance = share >= 1.0 ? winding : static_cast<float>(winding / share);
  const State s = state();
  const float converted = s.conversionSwitch == 1 ? convertToReference(resistance) : resistance;
  QByteArray d;
  d.append(static_cast<char>(channel));
  d += floatBytes(converted);
  d += floatBytes(i);
  d += floatBytes(resistance * i);
  d += floatBytes(resistance);
  d.append('\0');
  d += wordBytes(seconds);
  return d;
}

void DcResistanceSim::handle(const Command& c) {
  const auto& d = c.data;
  switch (c.code) {
    case 0xAA:
      change([](State& s) { s.connected = true; });
      answer(0xBA, QByteArray(1, '\x01'));
      break;
    case 0xA5: change([](State& s) { s.connected = false; }); break;
    case 0x51: {
      const QDateTime t = instrumentClock();
      const State s = state();
      QByteArray r;
      r.append(static_cast<char>(t.time().hour()));
      r.append(static_cast<char>(t.time().minute()));
      r.append(static_cast<char>(t.time().second()));
      r.append(static_cast<char>(t.date().year() - 2000));
      r.append(static_cast<char>(t.date().month()));
      r.append(static_cast<char>(t.date().day()));
      for (int k = 0; k < 8; ++k) {
        const unsigned ch = k < s.deviceNumber.size() ? s.deviceNumber.at(k).unicode() : 0x20u;
        r.append(static_cast<char>((ch - 0x30u) & 0xFF));
      }
      answer(0x61, r);
      break;
    }
    case 0x52: {
      const State s = state();
      QByteArray r;
      for (std::uint8_t v : {s.conversionSwitch, s.material, s.testTemperature, s.referenceTemperature, s.testOrder})
        r.append(static_cast<char>(v));
      answer(0x62, r);
      break;
    }
    case 0x53: {
      const State s = state();
      const unsigned w = (s.windingGroup << 12) | (s.wiringCode << 4) | (s.currentCode & 0x0F);
      QByteArray r;
      r.append(static_cast<char>(s.tap));
      r += wordBytes(w & 0xFFFF);
      r.append(static_cast<char>(s.currentMask));
      answer(0x63, r);
      break;
    }
    case 0x57: {
      // Order is hour, minute, second, year less 2000, month, day. An impossible date or time
      // leaves the clock as it was.
      const QDateTime set(QDate(2000 + d[3], d[4], d[5]), QTime(d[0], d[1], d[2]));
      if (set.isValid()) {
        const int offset = static_cast<int>(QDateTime::currentDateTime().secsTo(set));
        change([offset](State& s) { s.clockOffsetSeconds = offset; });
      }
      break;
    }
    case 0x58: {
      QString n;
      for (int k = 0; k < 8; ++k) n.append(QChar(static_cast<std::uint8_t>(d[k] + 0x30)));
      change([n](State& s) { s.deviceNumber = n; });
      break;
    }
    case 0x59:
      change([&d](State& s) {
        s.conversionSwitch = d[0];
        s.material = d[1];
        s.testTemperature = d[2];
        s.referenceTemperature = d[3];
        s.testOrder = d[4];
      });
      break;
    case 0x11: {
      const unsigned w = d[1] | (d[2] << 8);
      change([&d, w](State& s) {
        s.tap = d[0];
        s.windingGroup = static_cast<std::uint8_t>(w >> 12);
        s.wiringCode = static_cast<std::uint8_t>((w >> 4) & 0xFF);
        s.currentCode = static_cast<std::uint8_t>(w & 0x0F);
        // A new set-up makes the line measurement begin again with the first line.
        s.step = 0;
      });
      break;
    }
    case 0x19: change([&d](State& s) { s.tap = d[0]; }); break;
    case 0x1B: change([&d](State& s) { s.currentCode = d[0]; }); break;
    case 0x1C: change([&d](State& s) { s.windingGroup = d[0]; }); break;
    case 0x1D: change([&d](State& s) { s.testOrder = d[0]; }); break;
    case 0x13: {
      // Retires whatever chain is running before the new one starts; testStartMs_ is then the zero
      // for the rising current and the load time.
      const int gen = ++generation_;
      testStartMs_ = elapsedMs();
      const State s = state();
      change([](State& st) { st.testing = true; });
      // 0x71 sends three channels a round and ends by itself, the line wirings measure one line
      // now and wait for 0x1A, the others stream one channel until stopped.
      if (s.wiringCode == 0x71) schedule(s.intervalMs, [this, gen] { streamThreePhase(gen, 0); });
      else if (isLine(s.wiringCode)) measureLine(0);
      else schedule(s.intervalMs, [this, gen] { streamSingle(gen, 0); });
      break;
    }
    case 0x1A: {
      const State s = state();
      if (s.step < 3) measureLine(s.step);
      break;
    }
    case 0x14:
    case 0x15:
    case 0x16:
      ++generation_;
      change([&c](State& s) {
        s.testing = false;
        if (c.code == 0x16) s.step = 0;
      });
      break;
    case 0x18: {
      const State st = state();
      Record r;
      r.time = instrumentClock();
      r.windingGroup = st.windingGroup;
      r.wiringCode = st.wiringCode;
      r.currentCode = st.currentCode;
      r.tap = st.tap;
      r.deviceNumber = st.deviceNumber;
      r.conversionSwitch = st.conversionSwitch;
      r.testTemperature = st.testTemperature;
      r.referenceTemperature = st.referenceTemperature;
      r.material = st.material;
      // Stores the model's windings, not the last streamed reading, so a record saved while the
      // current rises holds the settled values.
      for (int k = 0; k < 3; ++k)
        r.values[k] = st.conversionSwitch == 1 ? convertToReference(st.resistance[k]) : st.resistance[k];
      addRecord(r);
      break;
    }
    case 0x31:
      change([](State& s) { s.browsingRecords = true; });
      answer(0x41, QByteArray(1, static_cast<char>(records().size())));
      break;
    case 0x39: change([](State& s) { s.browsingRecords = false; }); break;
    case 0x32: {
      const std::vector<Record> all = records();
      QByteArray burst;
      // Numbers start at 1: with five records, start 4 and count 3 give rows 4 and 5 in one burst.
      // A start of 0 or past the end gives no answer.
      for (int n = d[0]; n < d[0] + d[1] && n >= 1 && n <= static_cast<int>(all.size()); ++n) {
        const Record& r = all[n - 1];
        QByteArray row;
        for (int v : {n, r.time.time().hour(), r.time.time().minute(), r.time.time().second(),
                      r.time.date().year() - 2000, r.time.date().month(), r.time.date().day(),
                      static_cast<int>(r.currentCode)})
          row.append(static_cast<char>(v));
        burst += replyFrame(0x42, row);
      }
      if (!burst.isEmpty()) reply(burst);
      break;
    }
    case 0x36: {
      const std::vector<Record> all = records();
      if (d[0] >= 1 && d[0] <= all.size()) answer(0x46, recordData(all[d[0] - 1]));
      break;
    }
    case 0x35: {
      std::lock_guard<std::mutex> g(stateLock_);
      // The index counts from 0 here, while 0x32 and 0x36 count from 1.
      if (d[0] < records_.size()) records_.erase(records_.begin() + d[0]);
      break;
    }
    case 0x34: {
      std::lock_guard<std::mutex> g(stateLock_);
      records_.clear();
      break;
    }
    case 0x71: {
      // The counter is shared with the measurements, so demagnetizing ends a running stream, and
      // the stop commands of either end the other. 0x71 to 0x73 here are command codes, not the
      // wiring codes of the same value.
      const int gen = ++generation_;
      change([&d](State& s) {
        s.demagnetizeSide = d[0];
        s.demagnetizing = true;
      });
      schedule(state().intervalMs, [this, gen] { demagnetize(gen, 1); });
      break;
    }
    case 0x72:
    case 0x73:
      ++generation_;
      change([](State& s) { s.demagnetizing = false; });
      break;
    default: break;  // 0x17, 0x18 and the record commands: accepted, nothing to answer
  }
}

void DcResistanceSim::streamSingle(int gen, int round) {
  // A newer start or a stop has moved the counter on, so this chain ends here without
  // rescheduling.
  if (gen != generation_) return;
  const State s = state();
  if (round < 2) {
    // The current rises first.
    QByteArray d;
    d.append('\x01');
    // Without a time constant the rise is made up as half, then full current: 5 A and 10 A on the
    // 10 A range. Readings follow from the third round until the chain is retired.
    const double share = s.tauSeconds > 0 ? chargeShare() : (round + 1) / 2.0;
    d += floatBytes(static_cast<float>(testCurrent() * share));
    answer(0x23, d);
  } else {
    answer(0x21, measurementData(1, s.resistance[0], loadSeconds()));
  }
  schedule(s.intervalMs, [this, gen, round] { streamSingle(gen, round + 1); });
}

void DcResistanceSim::streamThreePhase(int gen, int round) {
  if (gen != generation_) return;
  const State s = state();
  for (int ch = 0; ch < 3; ++ch) answer(0x21, measurementData(ch + 1, s.resistance[ch], loadSeconds()));
  // The result comes once the current has settled (99.5 %).
  if (round + 1 >= s.threePhaseRounds && chargeShare() >= 0.995) {
    // Both conditions must hold, so with a tau of 10 s the rounds go on for about 53 s even when
    // fewer were asked for.
    sendThreePhaseResult();
    change([](State& st) { st.testing = false; });
    return;
  }
  schedule(s.intervalMs, [this, gen, round] { streamThreePhase(gen, round + 1); });
}

void DcResistanceSim::measureLine(int line) {
  const State s = state();
  QByteArray cur;
  cur.append(static_cast<char>(line + 1));
  cur += floatBytes(testCurrent());
  answer(0x23, cur);
  answer(0x21, measurementData(line + 1, s.resistance[line], static_cast<std::uint16_t>(line + 1)));
  change([line](State& st) {
    st.step = line + 1;
    st.testing = line + 1 < 3;
  });
  // The third line completes the set: testing is already off and step stands at 3, so a further
  // 0x1A does nothing.
  if (line == 2) sendThreePhaseResult();
}

void DcResistanceSim::sendThreePhaseResult() {
  const State s = state();
  std::array<float, 3> in = s.resistance;
  if (s.conversionSwitch == 1)
    for (float& v : in) v = convertToReference(v);
  std::array<float, 3> phase = in;
  if (s.wiringCode == 0x72) {
    // Each line value is two star phases in series: 2.0, 2.2 and 2.1 give 0.95, 1.05 and 1.15, and
    // 0.95 + 1.05 is 2.0 again.
    phase = {(in[0] + in[2] - in[1]) / 2, (in[0] + in[1] - in[2]) / 2, (in[1] + in[2] - in[0]) / 2};
  } else if (s.wiringCode == 0x73) {
    const float p = (in[0] + in[1] + in[2]) / 2;
    // In a delta each line value is one phase parallel to the other two in series: 2, 2, 2 give p
    // = 3 and c - p = -1, so -1 + 4 = 3, and 3 ohm beside 6 is 2 again. The test for 0 avoids a
    // division by zero.
    auto f = [p](float a, float b, float c) { return c - p == 0 ? 0.0f : (c - p) - a * b / (c - p); };
    phase = {f(in[0], in[1], in[2]), f(in[1], in[2], in[0]), f(in[0], in[2], in[1])};
  }
  QByteArray d;
  for (float v : phase) d += floatBytes(v);
  // First the unbalance of the values as measured, then that of the phases; without a line wiring
  // the two are equal.
  d += wordBytes(unbalanceHundredths(in));
  d += wordBytes(unbalanceHundredths(phase));
  answer(0x27, d);
}

void DcResistanceSim::demagnetize(int gen, int progress) {
  if (gen != generation_) return;
  const State s = state();
  QByteArray d = floatBytes(s.chargeCurrent) + floatBytes(s.dischargeCurrent);
  d.append(static_cast<char>(progress));
  answer(0x81, d);
  // Progress runs from 1 to 20, one report an interval; the twentieth is followed at once by the
  // end message 0x82.
  if (progress >= 20) {
    change([](State& st) { st.demagnetizing = false; });
    answer(0x82, QByteArray(1, '\x01'));
    return;
  }
  schedule(state().intervalMs, [this, gen, progress] { demagnetize(gen, progress + 1); });
}

namespace {
Registration reg("dcresistance", "three-channel DC-resistance tester (Quorvex)",
                 [](const QStringList& args) { return std::make_unique<DcResistanceSim>(args); });
}

}  // namespace sim
