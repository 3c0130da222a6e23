/*
 * Plays the generator over a serial byte stream: onReceive splits the input into one-byte commands
 * and 16-byte parameter frames, and command() moves between the menu, parameter, test and result
 * screens. The model has no timer of its own; voltage, current and time move on when poll()
 * answers 'g', apart from the keys that nudge the voltage. A normal run is mode letter, optional
 * parameter frame, 0x0D, 'R', then polls until resultFrame() closes the test. m_ guards this
 * state, so the private helpers expect it held and the public methods that touch the state take it
 * themselves.
 */
#include "dchv/dchv_sim.h"

#include "harness/registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {

void put16(QByteArray& f, int n, int v) {
  f[n] = static_cast<char>(v & 0xFF);
  f[n + 1] = static_cast<char>((v >> 8) & 0xFF);
}

int get16(const QByteArray& f, int n) {
  return static_cast<unsigned char>(f[n]) + 256 * static_cast<unsigned char>(f[n + 1]);
}

// 'M' and unknown letters give 0, so the result is a valid index into params_ whatever is passed
// in.
int letterIndex(char c) { return c == 'A' ? 1 : c == 'O' ? 2 : 0; }

Registration reg("dchv", "DC high-voltage generator with arrester test (Plorn)",
                 [](const QStringList& args) { return std::make_unique<DchvSim>(args); });

}  // namespace

DchvSim::DchvSim(const QStringList& args) : Simulator("dchv") {
  // The four fields change meaning with the mode. Manual and automatic hold test voltage,
  // overvoltage, current limit and seconds; arrester holds overvoltage, test current, seconds at
  // the test current and seconds at 75 % voltage. Voltages are in tenths of a kV.
  params_[0] = {0, {100, 120, 300, 60}};   // 10 kV, overvoltage 12 kV, 300 uA, 60 s
  params_[1] = {0, {100, 120, 300, 60}};
  params_[2] = {0, {500, 1000, 60, 30}};   // overvoltage 50 kV, 1000 uA, 60 s, 30 s
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == "--records" && i + 1 < args.size()) {
      const int n = std::clamp(args[++i].toInt(), 0, 256);
      for (int k = 0; k < n; ++k) {
        Record r;
        r.mode = k % 3;
        r.minute = k % 60;
        r.hour = 8 + k / 60;
        r.value1 = static_cast<uint16_t>(100 + k);
        r.value2 = static_cast<uint16_t>(r.mode == 2 ? 75 + k : 300);
        r.value3 = static_cast<uint16_t>(r.mode == 2 ? 20 : 60);
        records_.push_back(r);
      }
    } else if (args[i] == "--status-time") {
      withTime_ = true;
    } else if (args[i] == "--no-probe") {
      answerProbe_ = false;
    } else if (args[i] == "--model") {
      while (i + 1 < args.size() && !args[i + 1].startsWith("--") && args[i + 1].contains('='))
        setModel(args[++i]);
    }
  }
}

DchvSim::~DchvSim() { stop(); }

// Good parts take effect even when another is refused: "ramp=5,foo=1" sets the ramp and returns
// false.
bool DchvSim::setModel(const QString& text) {
  std::lock_guard<std::mutex> g(m_);
  bool all = true;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0).trimmed().toLower();
    bool ok = false;
    const double v = part.section('=', 1).trimmed().toDouble(&ok);
    if (ok && key == "ramp" && v >= 0 && v <= 100)
      rampKvPerS_ = v;
    else if (ok && key == "leakage" && v >= 0 && v <= 10000)
      leakagePerKv_ = v;
    else if (ok && key == "growth" && v >= 1 && v <= 10)
      growth_ = v;
    else if (ok && key == "u1ma" && v >= 0 && v <= 600)
      u1mAkV_ = v;
    else if (ok && key == "alpha" && v >= 2 && v <= 100)
      alpha_ = v;
    else {
      std::fprintf(stderr,
                   "instrument-sim dchv: no model parameter %s (known: ramp, leakage, growth, u1ma, alpha)\n",
                   qPrintable(part));
      all = false;
    }
  }
  return all;
}

// The growth exponent pivots at 10 kV, where each exponent gives the same current. With 20 uA a kV
// and growth 2, 20 kV gives 20 x 20 x 2 = 800 uA, against 400 uA with growth 1.
int DchvSim::leakage(int tenthsKv) const {
  if (growth_ == 1 && leakagePerKv_ == 20) return tenthsKv * 2;  // 20 uA a kV, as it always was
  const double kv = tenthsKv / 10.0;
  return static_cast<int>(std::lround(leakagePerKv_ * kv * std::pow(kv / 10.0, growth_ - 1)));
}

int DchvSim::arresterCurrent(int tenthsKv) const {
  const double ref = u1mAkV_ * 10;
  return ref > 0 ? static_cast<int>(std::lround(1000.0 * std::pow(tenthsKv / ref, alpha_))) : 0;
}

bool DchvSim::checkProtection() {
  if (!hv_ || protection_) return false;
  const Parameters& p = params_[static_cast<size_t>(modeIndex())];
  const int overvoltage = mode_ == 'O' ? p.fields[0] : p.fields[1];
  const int currentLimit = mode_ == 'O' ? 0 : p.fields[2];
  // The 5 uA added below is what statusFrame() adds to the reported current while the output is
  // on, so the trip matches the reported figure: a limit of 300 trips from 295.
  if (overvoltage > 0 && voltage_ > overvoltage)
    tripped_ = 3;  // high-voltage side overvoltage
  else if (currentLimit > 0 && current_ + 5 > currentLimit)
    tripped_ = 4;  // overcurrent
  else
    return false;
  hv_ = false;
  voltage_ = current_ = 0;
  state_ = 0;
  return true;
}

void DchvSim::setAnswerProbe(bool on) {
  std::lock_guard<std::mutex> g(m_);
  answerProbe_ = on;
}
void DchvSim::setRecords(const std::vector<Record>& records) {
  std::lock_guard<std::mutex> g(m_);
  records_ = records;
  if (records_.size() > 256) records_.resize(256);
  recordIndex_ = 0;
}
std::vector<DchvSim::Record> DchvSim::records() const {
  std::lock_guard<std::mutex> g(m_);
  return records_;
}
void DchvSim::setProtection(int code) {
  std::lock_guard<std::mutex> g(m_);
  protection_ = code;
}
void DchvSim::setStatusWithTime(bool on, uint16_t secondCurrent) {
  std::lock_guard<std::mutex> g(m_);
  withTime_ = on;
  secondCurrent_ = secondCurrent;
}
void DchvSim::setObjectCurrentRaw(uint16_t raw) {
  std::lock_guard<std::mutex> g(m_);
  objectCurrentRaw_ = raw;
}
// Queued frames go out one a poll, in order, on whatever screen, and the model stands still for
// each of them.
void DchvSim::queueStatus(const QByteArray& frame) {
  std::lock_guard<std::mutex> g(m_);
  scripted_.push_back(frame);
}
void DchvSim::setResultDate(int year, int month, int day, int hour, int minute) {
  std::lock_guard<std::mutex> g(m_);
  clock_.year = year;
  clock_.month = month;
  clock_.day = day;
  clock_.hour = hour;
  clock_.minute = minute;
}
DchvSim::Parameters DchvSim::parameters(char modeLetter) const {
  std::lock_guard<std::mutex> g(m_);
  return params_[static_cast<size_t>(letterIndex(modeLetter))];
}
void DchvSim::setParameters(char modeLetter, const Parameters& p) {
  std::lock_guard<std::mutex> g(m_);
  params_[static_cast<size_t>(letterIndex(modeLetter))] = p;
}
QByteArray DchvSim::lastParameterFrame() const {
  std::lock_guard<std::mutex> g(m_);
  return lastFrame_;
}
DchvSim::Screen DchvSim::screen() const {
  std::lock_guard<std::mutex> g(m_);
  return screen_;
}
bool DchvSim::highVoltage() const {
  std::lock_guard<std::mutex> g(m_);
  return hv_;
}
int DchvSim::voltage() const {
  std::lock_guard<std::mutex> g(m_);
  return voltage_;
}
int DchvSim::polls() const {
  std::lock_guard<std::mutex> g(m_);
  return polls_;
}

// Length byte 13 counts bytes 3 to 15: number, mode, five of date and time, three words. The
// number starts at 0, so a store of 256 fits its byte.
QByteArray DchvSim::recordFrame(int number, const Record& r) {
  QByteArray f(18, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = 13;
  f[3] = static_cast<char>(number);
  f[4] = static_cast<char>(r.mode);
  f[5] = static_cast<char>(r.year);
  f[6] = static_cast<char>(r.month);
  f[7] = static_cast<char>(r.day);
  f[8] = static_cast<char>(r.hour);
  f[9] = static_cast<char>(r.minute);
  put16(f, 10, r.value1);
  put16(f, 12, r.value2);
  put16(f, 14, r.value3);
  f[17] = static_cast<char>(0xFE);
  return f;
}

// Same layout that parameterFrame() accepts, so the program can send an echo back as a setting.
// 0x0B counts bytes 3 to 13, and byte 14 stays 0.
QByteArray DchvSim::echoFrame(char modeLetter, const Parameters& p) {
  QByteArray f(16, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = 0x0B;
  f[3] = modeLetter;
  f[4] = 'S';
  f[5] = static_cast<char>(p.stage);
  for (int i = 0; i < 4; ++i) put16(f, 6 + 2 * i, p.fields[static_cast<size_t>(i)]);
  f[15] = static_cast<char>(0xFE);
  return f;
}

int DchvSim::modeIndex() const { return letterIndex(mode_); }

// An 0xA4 outside a frame opens one, and the next 15 bytes belong to it whatever they are, so a
// 'g' among them is data and not a poll. collecting_ lives between calls because a frame may
// arrive in pieces.
void DchvSim::onReceive(const QByteArray& bytes) {
  for (char ch : bytes) {
    QByteArray out;
    {
      std::lock_guard<std::mutex> g(m_);
      if (!collecting_.isEmpty() || static_cast<unsigned char>(ch) == 0xA4) {
        collecting_.append(ch);
        if (collecting_.size() < 16) continue;
        QByteArray f;
        f.swap(collecting_);
        out = parameterFrame(f);
      } else {
        out = command(static_cast<unsigned char>(ch));
      }
    }
    // Sent after m_ is released and before the next byte is read, so answers follow the order of
    // the commands.
    if (!out.isEmpty()) reply(out);
  }
}

QByteArray DchvSim::parameterFrame(const QByteArray& f) {
  // Kept before the checks, so that a test can also look at a frame that was refused.
  lastFrame_ = f;
  const char letter = f[3];
  const bool fixedBytes = static_cast<unsigned char>(f[1]) == 0x01 &&
                          static_cast<unsigned char>(f[2]) == 0x0B && f[4] == 'S' &&
                          static_cast<unsigned char>(f[15]) == 0xFE;
  if (!fixedBytes || (letter != 'M' && letter != 'A' && letter != 'O')) return {};
  if (screen_ != Screen::Parameters || letter != mode_) return {};
  Parameters p;
  p.stage = static_cast<unsigned char>(f[5]);
  for (int i = 0; i < 4; ++i) p.fields[static_cast<size_t>(i)] = static_cast<uint16_t>(get16(f, 6 + 2 * i));
  if (p.stage > 3) return {};  // the instrument refuses a stage it does not have
  params_[static_cast<size_t>(letterIndex(letter))] = p;
  return QByteArray(1, letter);
}

QByteArray DchvSim::command(unsigned char c) {
  const Parameters& p = params_[static_cast<size_t>(modeIndex())];
  switch (c) {
    case 'g':
      return poll();
    case 0xAA:
      return answerProbe_ ? QByteArray(1, '\x55') : QByteArray();
    case 'M':
    case 'A':
    case 'O':
      if (screen_ != Screen::Menu) return {};
      mode_ = static_cast<char>(c);
      screen_ = Screen::Parameters;
      // p was bound to the previous mode at the top, so the parameters are looked up again for the
      // new one.
      return echoFrame(mode_, params_[static_cast<size_t>(modeIndex())]);
    case 0x0D:
      if (screen_ != Screen::Parameters) return {};
      screen_ = Screen::Test;
      hv_ = false;
      state_ = 0;
      tripped_ = 0;
      voltage_ = current_ = time_ = 0;
      return {};
    case 'x':
      screen_ = Screen::Menu;
      hv_ = false;
      tripped_ = 0;
      return QByteArray(1, 'x');
    case 'X':
      if (screen_ != Screen::Test) return {};
      hv_ = false;
      voltage_ = 0;
      tripped_ = 0;
      screen_ = Screen::Parameters;
      return echoFrame(mode_, p);
    case 'R':
      if (screen_ != Screen::Test || protection_ || tripped_) return {};
      hv_ = true;
      state_ = 3;
      time_ = 0;
      return QByteArray(1, 'R');
    case 'G':
      if (screen_ != Screen::Test) return {};
      // Manual mode lets the voltage fall step by step over the next polls (state 8); the others
      // drop to 0 at once. With the output already off the state is kept, so a second 'G' does not
      // cut a fall short.
      if (hv_) state_ = voltage_ > 0 && mode_ == 'M' ? 8 : 0;
      hv_ = false;
      return QByteArray(1, 'G');
    case 'Y':
      if (screen_ != Screen::Test || !hv_) return {};
      if (mode_ == 'A') return {};
      state_ = 5;
      time_ = 0;
      return QByteArray(1, 'Y');
    case 'w':
    case 'f':
    case 'F':
    case 'W':
      if (screen_ == Screen::Test && hv_ && mode_ == 'M') {
        const int step = c == 'w' ? -50 : c == 'f' ? -5 : c == 'F' ? 5 : 50;
        voltage_ = std::clamp(voltage_ + step, 0, 65535);
        current_ = leakage(voltage_);
        checkProtection();  // cut at once, before the next status
      }
      return {};
    case 's':
      if (screen_ != Screen::Result || !haveResult_) return {};
      // A full store still answers 's' but keeps its 256 records.
      if (records_.size() < 256) records_.push_back(lastResult_);
      return QByteArray(1, 's');
    case 'p':
      return {};
    case 'b':
      if (screen_ != Screen::Result) return {};
      screen_ = Screen::Test;
      state_ = 0;
      return QByteArray(1, 'b');
    case 'Q':
      recordIndex_ = 0;
      if (records_.empty()) return QByteArray(1, '\0');
      return recordFrame(0, records_[0]);
    case 'N':
    case 'P': {
      if (records_.empty()) return QByteArray(1, '\0');
      const int n = static_cast<int>(records_.size());
      // Stepping back adds n - 1 so the index never goes negative: with 3 records, 'P' at 0 gives
      // (0 + 2) % 3 = 2.
      recordIndex_ = (recordIndex_ + (c == 'N' ? 1 : n - 1)) % n;
      return recordFrame(recordIndex_, records_[static_cast<size_t>(recordIndex_)]);
    }
    case 'C':
      records_.clear();
      recordIndex_ = 0;
      return {};
  }
  return {};
}

QByteArray DchvSim::poll() {
  ++polls_;
  if (!scripted_.empty()) {
    QByteArray f = scripted_.front();
    scripted_.pop_front();
    return f;
  }
  if (screen_ != Screen::Test) return {};
  const Parameters& p = params_[static_cast<size_t>(modeIndex())];
  const int testV = p.fields[0];
  if (protection_ || tripped_) {
    hv_ = false;
    voltage_ = 0;
    state_ = 0;
    return statusFrame();
  }
  if (!hv_) {
    if (state_ == 8) {
      voltage_ = std::max(0, voltage_ - std::max(10, testV / 4));
      if (voltage_ == 0) state_ = 0;
    } else {
      voltage_ = 0;
      state_ = 0;
    }
    current_ = 0;
    return statusFrame();
  }
  // Tenths of a kV a poll, at least 1 so that a slow ramp or a small test voltage still ends. A
  // ramp of 0.5 kV/s gives 5; without one a test voltage of 100 gives 25.
  const int rise =
      rampKvPerS_ > 0 ? std::max(1, static_cast<int>(std::lround(rampKvPerS_ * 10))) : std::max(1, testV / 4);
  if (mode_ == 'M') {
    // State 3 waits for the keys to reach the test voltage, 6 holds it for the polls in field 3, 7
    // and 8 bring it down. After 'Y', state 5 takes 100 to 75 and 9 holds that before the same way
    // down.
    if (state_ == 3 && testV > 0 && voltage_ >= testV) state_ = 6, time_ = 0;
    else if (state_ == 6 && ++time_ >= p.fields[3]) state_ = 7;
    else if (state_ == 7 || state_ == 8) {
      voltage_ = std::max(0, voltage_ - rise);
      if (voltage_ == 0) return resultFrame();
    } else if (state_ == 5) {
      voltage_ = voltage_ * 3 / 4, state_ = 9, time_ = 0;
    } else if (state_ == 9 && ++time_ >= p.fields[3]) {
      state_ = 7;
    }
    current_ = leakage(voltage_);
  } else if (mode_ == 'A') {
    // With the defaults: four polls up (25, 50, 75, 100), 60 held, one in state 7 and four down,
    // so the result answers poll 69.
    if (state_ == 3) {
      voltage_ = std::min(testV, voltage_ + rise);
      if (voltage_ >= testV) state_ = 6, time_ = 0;
    } else if (state_ == 6) {
      if (++time_ >= p.fields[3]) state_ = 7;
    } else if (state_ == 7) {
      state_ = 8;
    } else if (state_ == 8) {
      voltage_ = std::max(0, voltage_ - rise);
      if (voltage_ == 0) return resultFrame();
    }
    current_ = leakage(voltage_);
  } else {
    // Arrester: the current rises steeply near the reference voltage.
    const int testI = p.fields[1];
    const int ref = 300;  // 30 kV gives 1 mA in this model
    const bool zno = u1mAkV_ > 0;  // the varistor's own curve, I = 1 mA x (U / U1mA)^alpha
    if (state_ == 3 && zno) {
      // Up at the ramp rate; the last step stops where the current reaches
      // the test current, as the instrument regulates on it.
      const double atTestI = u1mAkV_ * 10 * std::pow(std::max(testI, 1) / 1000.0, 1 / alpha_);
      // atTestI is the curve turned round, U1mA x (I / 1 mA)^(1/alpha). With 30 kV, alpha 12 and
      // 1000 uA it is 300; an unchecked step from 280 to 320 would read about 2169 uA, far over
      // the test current.
      const int next = std::min(voltage_ + (rampKvPerS_ > 0 ? rise : 40), 65535);
      if (next >= atTestI) {
        voltage_ = static_cast<int>(std::lround(atTestI));
        current_ = testI;
        state_ = 6, time_ = 0, u1mA_ = voltage_;
      } else {
        voltage_ = next;
        current_ = arresterCurrent(voltage_);
      }
    } else if (state_ == 3) {
      voltage_ = std::min(voltage_ + 40, 65535);
      // Below the reference the current is a quarter of the proportional share: at 280 and 1000 uA
      // it is 280 x 1000 / 1200 = 233. The next step, 320, jumps to the test current and becomes
      // u1mA_.
      current_ = voltage_ >= ref ? testI : voltage_ * testI / (ref * 4);
      if (current_ >= testI) state_ = 6, time_ = 0, u1mA_ = voltage_;
    } else if (state_ == 6) {
      if (++time_ >= p.fields[2]) state_ = 5;
    } else if (state_ == 5) {
      // Integer arithmetic: 320 gives 240. Both readings are kept for the result, since the
      // voltage then runs down to 0.
      voltage_ = u1mA_ * 3 / 4;
      u075_ = voltage_;
      current_ = i075_ = zno ? arresterCurrent(voltage_) : 20;
      state_ = 9;
      time_ = 0;
    } else if (state_ == 9) {
      if (++time_ >= p.fields[3]) state_ = 12;
    } else if (state_ == 12) {
      voltage_ = std::max(0, voltage_ - 100);
      current_ = 0;
      if (voltage_ == 0) return resultFrame();
    }
  }
  // Comes after the model's step, so that a trip shows in this same status with voltage 0 and its
  // code.
  checkProtection();
  return statusFrame();
}

QByteArray DchvSim::statusFrame() const {
  QByteArray f(withTime_ ? 18 : 16, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = static_cast<char>(withTime_ ? 14 : 11);
  f[3] = 0;  // signed display
  f[4] = static_cast<char>(protection_ ? protection_ : tripped_);
  f[5] = static_cast<char>(state_);
  put16(f, 6, voltage_);
  const int object = objectCurrentRaw_ >= 0 ? objectCurrentRaw_ : current_;
  put16(f, 8, current_ + (hv_ ? 5 : 0));
  put16(f, 10, object);
  put16(f, 12, time_);
  if (withTime_) put16(f, 14, secondCurrent_);
  f[f.size() - 1] = static_cast<char>(0xFE);
  return f;
}

// Ends the test and takes the place of the status that would have reported 0 V. On the result
// screen the model leaves further polls unanswered.
QByteArray DchvSim::resultFrame() {
  const Parameters& p = params_[static_cast<size_t>(modeIndex())];
  hv_ = false;
  state_ = 0;
  voltage_ = 0;
  screen_ = Screen::Result;
  Record r = clock_;
  r.mode = modeIndex();
  if (mode_ == 'O') {
    r.value1 = static_cast<uint16_t>(u1mA_);
    r.value2 = static_cast<uint16_t>(u075_);
    r.value3 = static_cast<uint16_t>(i075_);
  } else {
    r.value1 = p.fields[0];
    r.value2 = static_cast<uint16_t>(p.fields[0] * 2);
    r.value3 = p.fields[3];
  }
  lastResult_ = r;
  haveResult_ = true;
  // Gives successive results different times; it wraps from 59 to 0 without moving the hour.
  clock_.minute = (clock_.minute + 1) % 60;
  QByteArray f(16, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = static_cast<char>(0xBB);
  f[3] = static_cast<char>(r.year);
  f[4] = static_cast<char>(r.month);
  f[5] = static_cast<char>(r.day);
  f[6] = static_cast<char>(r.hour);
  f[7] = static_cast<char>(r.minute);
  put16(f, 8, r.value1);
  put16(f, 10, r.value2);
  put16(f, 12, r.value3);
  f[15] = static_cast<char>(0xFE);
  return f;
}

}  // namespace sim
