/*
 * Holds the state of a simulated breaker analyzer behind one mutex and turns a kept test into the
 * bytes of a data read. runTest() copies the parameter frame, the clock and the breaker model into
 * a Test; that copy becomes the last test, can be stored as a record, and is what header() and
 * curve() later encode, so changed settings do not alter a finished test. Samples come from
 * BreakerMechanism, or from fixed formulas for the Ramp kind. Model curves go through a small
 * cache that has its own mutex and is shared by the whole process.
 */
#include "breaker/breaker_instrument.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sim {
namespace {

// Milliseconds since the first call. The source is an elapsed timer and not the time of day, so
// changing the computer's clock does not normally move the simulated one.
qint64 nowMs() {
  static QElapsedTimer t = [] {
    QElapsedTimer e;
    e.start();
    return e;
  }();
  return t.elapsed();
}

// Bytes past the end read as 0, so a short frame falls into the zero case of a setting.
inline uint8_t u8(const QByteArray& a, int i) { return i < a.size() ? static_cast<uint8_t>(a[i]) : 0; }

// Contact bits of channel 1..12 in the contact word (high byte << 8 | low).
int channelBit(int channel) {
  static const int kBits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
  return kBits[channel - 1];
}

// Channels 1..12 that a number-of-breaks code uses.
std::vector<int> channelList(int breaks) {
  // Codes other than 2 and 3 mean one break per phase. breaker_mechanism.cpp has its own copy of
  // this list and of the bit table above; the copies must agree, or contactWord() and the ramp
  // curves would put contacts on other bits than the model does.
  switch (breaks) {
    case 2: return {1, 2, 5, 6, 9, 10};
    case 3: return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    default: return {1, 5, 9};
  }
}

}  // namespace

BreakerInstrument::BreakerInstrument() {
  clockBase_ = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
  clockSetMs_ = nowMs();
  static const char* const kTitles[8] = {"ZN63-12", "KELVO", "A1234", "SUBSTN 3", "TEST DEPT",
                                         "LI", "KV-3", "OK"};
  title_ = titleBlockOf(kTitles, 120, 3, 15);
  params_ = defaultParams();
}

QByteArray BreakerInstrument::titleBlockOf(const char* const titles[8], uint8_t y, uint8_t m,
                                           uint8_t d) {
  QByteArray out(107, '\0');
  auto put = [&](int at, const char* text) {
    // Characters are stored as code minus 32, so 'A' (65) becomes 33. One outside 32 to 127
    // becomes 0, the same byte as a space, and the unused end of a short field stays 0 too. Text
    // beyond 13 characters is cut so it cannot run into the next field.
    for (int i = 0; i < 13 && text[i]; ++i) {
      const int c = static_cast<unsigned char>(text[i]);
      out[at + i] = static_cast<char>(c >= 32 && c < 128 ? c - 32 : 0);
    }
  };
  put(0, titles[0]);
  put(13, titles[1]);
  put(26, titles[2]);
  out[39] = static_cast<char>(y);
  out[40] = static_cast<char>(m);
  out[41] = static_cast<char>(d);
  // The three date bytes sit between the third and fourth titles, so these five start at 42, 55,
  // 68, 81 and 94, and the last one fills the block to its 107th byte.
  for (int i = 3; i < 8; ++i) put(42 + 13 * (i - 3), titles[i]);
  return out;
}

QByteArray BreakerInstrument::defaultParams() {
  // The instrument's own defaults: time test, 0.3 s at 0.1 ms, one break.
  QByteArray p(70, '\0');
  // Byte 3 counts tenths of a second and a nonzero byte 4 selects the 0.1 ms interval, so 3 and 1
  // give 3000 samples. Byte 39 stays 0, which the breaker model takes as a plain closing
  // operation.
  const uint8_t head[] = {0xF5, 0x42, 0x02, 0x03, 0x01, 0x01, 0x00, 0x01, 0xF4, 0x05, 0xDC, 0x05,
                          0xDC, 0x00, 0x10, 0x00};
  std::memcpy(p.data(), head, sizeof head);
  p[67] = 0x03;
  p[68] = static_cast<char>(0xAA);
  p[69] = 0x55;
  return p;
}

void BreakerInstrument::setOptions(uint8_t o1, uint8_t o2) {
  std::lock_guard<std::mutex> g(m_);
  o1_ = o1;
  o2_ = o2;
}
uint8_t BreakerInstrument::option1() const { std::lock_guard<std::mutex> g(m_); return o1_; }
uint8_t BreakerInstrument::option2() const { std::lock_guard<std::mutex> g(m_); return o2_; }

void BreakerInstrument::setChannels(uint8_t high, uint8_t low) {
  std::lock_guard<std::mutex> g(m_);
  chHigh_ = high;
  chLow_ = low;
}
void BreakerInstrument::setSensor(uint8_t s) { std::lock_guard<std::mutex> g(m_); sensor_ = s; }
uint8_t BreakerInstrument::channelsHigh() const { std::lock_guard<std::mutex> g(m_); return chHigh_; }
uint8_t BreakerInstrument::channelsLow() const { std::lock_guard<std::mutex> g(m_); return chLow_; }
uint8_t BreakerInstrument::sensor() const { std::lock_guard<std::mutex> g(m_); return sensor_; }

void BreakerInstrument::setRefused(uint8_t cmd, bool r) {
  std::lock_guard<std::mutex> g(m_);
  if (r) refused_.insert(cmd);
  else refused_.erase(cmd);
}
bool BreakerInstrument::refused(uint8_t cmd) const {
  std::lock_guard<std::mutex> g(m_);
  return refused_.count(cmd) != 0;
}

void BreakerInstrument::setClock(const QDateTime& t) {
  std::lock_guard<std::mutex> g(m_);
  clockBase_ = t;
  clockSetMs_ = nowMs();
}
QDateTime BreakerInstrument::clock() const {
  std::lock_guard<std::mutex> g(m_);
  // The clock is a base time plus the timer reading at which it was set, so those two fields must
  // change together. Set to 07:08:09, it reads 07:08:14 five seconds later.
  return clockBase_.addMSecs(nowMs() - clockSetMs_);
}

void BreakerInstrument::setClockReplyLength(int n) {
  std::lock_guard<std::mutex> g(m_);
  clockReplyLength_ = std::clamp(n, 0, 250);
}

QByteArray BreakerInstrument::clockPayload() const {
  // clock() takes the mutex itself and the mutex is not recursive, so the call has to finish
  // before the lock below is taken; the other way round it would deadlock.
  const QDateTime t = clock();
  QByteArray p;
  for (int v : {t.date().year() - 2000, t.date().month(), t.date().day(), t.time().hour(),
                t.time().minute(), t.time().second()})
    p.append(static_cast<char>(v & 0xFF));
  std::lock_guard<std::mutex> g(m_);
  // A length of 4 gives yy mo dd hh; a length of 8 gives all six values and two zero bytes.
  return p.left(clockReplyLength_).leftJustified(clockReplyLength_, '\0');
}

void BreakerInstrument::setTitleBlock(const QByteArray& b) {
  std::lock_guard<std::mutex> g(m_);
  // header() copies 107 title bytes by index without looking at the length, so the block is
  // brought to that size here.
  title_ = b.left(107).leftJustified(107, '\0');
}
QByteArray BreakerInstrument::titleBlock() const { std::lock_guard<std::mutex> g(m_); return title_; }

void BreakerInstrument::setParams(const QByteArray& f) {
  std::lock_guard<std::mutex> g(m_);
  // header() reads frame bytes up to index 67 directly; cutting or padding to 70 keeps those reads
  // inside the array.
  params_ = f.left(70).leftJustified(70, '\0');
}
QByteArray BreakerInstrument::params() const { std::lock_guard<std::mutex> g(m_); return params_; }

void BreakerInstrument::setActionVoltage(int v) { std::lock_guard<std::mutex> g(m_); actionVoltage_ = v; }
int BreakerInstrument::actionVoltage() const { std::lock_guard<std::mutex> g(m_); return actionVoltage_; }

void BreakerInstrument::setMechanism(const MechanismParams& p) {
  std::lock_guard<std::mutex> g(m_);
  mechanism_ = p;
  // This replaces a voltage given earlier to setActionVoltage(), so a value that should differ
  // from the mechanism's must be set after it.
  actionVoltage_ = static_cast<int>(std::lround(p.tripVoltage));
}
MechanismParams BreakerInstrument::mechanism() const { std::lock_guard<std::mutex> g(m_); return mechanism_; }

void BreakerInstrument::setPower(bool on, int volts) {
  std::lock_guard<std::mutex> g(m_);
  powerOn_ = on;
  powerVoltage_ = volts;
}
bool BreakerInstrument::powerOn() const { std::lock_guard<std::mutex> g(m_); return powerOn_; }
int BreakerInstrument::powerVoltage() const { std::lock_guard<std::mutex> g(m_); return powerVoltage_; }
void BreakerInstrument::noteCalibration() { std::lock_guard<std::mutex> g(m_); ++calibrations_; }
int BreakerInstrument::calibrations() const { std::lock_guard<std::mutex> g(m_); return calibrations_; }
void BreakerInstrument::setCalibration(const Calibration& c) { std::lock_guard<std::mutex> g(m_); calibration_ = c; }
BreakerInstrument::Calibration BreakerInstrument::calibration() const {
  std::lock_guard<std::mutex> g(m_);
  return calibration_;
}
void BreakerInstrument::noteClose() { std::lock_guard<std::mutex> g(m_); ++closes_; }
int BreakerInstrument::closeNotices() const { std::lock_guard<std::mutex> g(m_); return closes_; }
void BreakerInstrument::setUsbMode(bool usb) { std::lock_guard<std::mutex> g(m_); usbMode_ = usb; }
bool BreakerInstrument::usbMode() const { std::lock_guard<std::mutex> g(m_); return usbMode_; }

void BreakerInstrument::runTest(uint8_t actionVoltage) {
  Test t;
  // These getters lock one by one and so run before the lock below. Only the finished copy is
  // stored under it, so a reader never sees a half-filled test.
  t.params = params();
  t.when = clock();
  t.actionVoltage = actionVoltage;
  t.mechanism = mechanism();
  std::lock_guard<std::mutex> g(m_);
  last_ = t;
  hasLast_ = true;
}

bool BreakerInstrument::hasLastTest() const { std::lock_guard<std::mutex> g(m_); return hasLast_; }
BreakerInstrument::Test BreakerInstrument::lastTest() const { std::lock_guard<std::mutex> g(m_); return last_; }
void BreakerInstrument::setLastTest(const Test& t) {
  std::lock_guard<std::mutex> g(m_);
  last_ = t;
  hasLast_ = true;
}

bool BreakerInstrument::saveToCard() {
  std::lock_guard<std::mutex> g(m_);
  if (!hasLast_) return false;
  records_.push_back(last_);
  return true;
}
int BreakerInstrument::recordCount() const {
  std::lock_guard<std::mutex> g(m_);
  return static_cast<int>(records_.size());
}
void BreakerInstrument::addRecord(const Test& t) { std::lock_guard<std::mutex> g(m_); records_.push_back(t); }
void BreakerInstrument::deleteRecord(int n) {
  std::lock_guard<std::mutex> g(m_);
  // Record numbers start at 1, vector positions at 0. Later records move down: after deleting 2 of
  // 3, the old record 3 answers as 2. Other numbers are ignored.
  if (n == 0) records_.clear();
  else if (n >= 1 && n <= static_cast<int>(records_.size())) records_.erase(records_.begin() + (n - 1));
}

bool BreakerInstrument::test(int r, Test* out) const {
  std::lock_guard<std::mutex> g(m_);
  // Record 0 is the last test, whether or not it was saved. When the result is false, out is left
  // unchanged.
  if (r == 0) {
    if (!hasLast_) return false;
    *out = last_;
    return true;
  }
  if (r < 1 || r > static_cast<int>(records_.size())) return false;
  *out = records_[static_cast<size_t>(r - 1)];
  return true;
}

int BreakerInstrument::arrayBytes(const QByteArray& p) {
  // A sample takes two bytes, and a unit of byte 3 is 1000 samples at 0.1 ms or 10000 at 0.01 ms.
  // A 3 in byte 3 thus gives 6008 or 60008 bytes with head and tail. BreakerMechanism::plan()
  // works out its sample count by the same rule, so the two must change together.
  const int factor = u8(p, 4) ? 1 : 10;
  return factor * u8(p, 3) * 2000 + 8;
}

std::vector<int> BreakerInstrument::curvesFor(const QByteArray& p) {
  switch (u8(p, 2)) {
    case 2: return {1, 3};
    case 3:
    case 4: return {1, 2, 3};
    default: return {};
  }
}

QByteArray BreakerInstrument::header(const Test& t, const QByteArray& title, bool usb) {
  const QByteArray& p = t.params;
  // The frame does not move across in one piece. Header bytes 9, 40, 44 and 69 stay zero, so the
  // distance from frame index to header index grows from 3 at the mode byte to 7 at the last five
  // bytes copied.
  QByteArray h(193, '\0');
  h[5] = p[2];
  h[6] = static_cast<char>(usb ? 255 - u8(p, 3) : u8(p, 3));
  h[7] = p[4];
  h[8] = p[5];
  h[10] = p[6];
  for (int i = 0; i <= 28; ++i) h[11 + i] = p[7 + i];
  h[41] = p[36];
  h[42] = p[37];
  h[43] = p[38];
  h[45] = p[39];
  for (int i = 0; i < 20; ++i) h[46 + i] = p[40 + i];
  h[66] = p[60];
  h[67] = p[61];
  h[68] = p[62];
  for (int i = 0; i < 5; ++i) h[70 + i] = p[63 + i];
  for (int i = 0; i < 107; ++i) h[75 + i] = title[i];
  const QDate d = t.when.date();
  const QTime tm = t.when.time();
  h[182] = static_cast<char>(d.year() - 2000);
  h[183] = static_cast<char>(d.month());
  h[184] = static_cast<char>(d.day());
  h[185] = static_cast<char>(tm.hour());
  h[186] = static_cast<char>(tm.minute());
  h[187] = static_cast<char>(tm.second());
  return h;
}

namespace {

// The plain made-up curves: a straight travel ramp with a small overshoot, a
// half-sine coil current, contacts that change once without bouncing.
QByteArray rampCurve(const BreakerInstrument::Test& t, int curveId, bool usb) {
  const int bytes = BreakerInstrument::arrayBytes(t.params);
  const int n = (bytes - 8) / 2;
  QByteArray a(bytes, '\0');
  a[4] = static_cast<char>(curveId);
  const int breaks = u8(t.params, 5);
  const std::vector<int> channels = channelList(breaks);
  const bool closing = u8(t.params, 39) != 1;  // every operation but "open" ends closed here
  // Samples start after the 6-byte head, where only byte 4, the curve number, is set. The 2-byte
  // tail stays zero.
  auto* out = reinterpret_cast<uint8_t*>(a.data()) + 6;
  for (int i = 0; i < n; ++i) {
    int v = 0;
    const double x = static_cast<double>(i) / std::max(n, 1);
    switch (curveId) {
      case 1:  // coil current: a pulse from 10 % to 30 % of the record
        v = (x > 0.1 && x < 0.3) ? static_cast<int>(1600 * std::sin((x - 0.1) * 3.14159 / 0.2)) : 0;
        break;
      case 2:  // travel: moves from 15 % to 40 %, with a small overshoot
        // Halfway up, at x = 0.275, the value is 8400. The ramp ends at 16400; the last part
        // starts 300 above that and decays back towards it.
        v = x < 0.15 ? 400
            : x < 0.40 ? 400 + static_cast<int>(16000 * (x - 0.15) / 0.25)
                       : 16400 + static_cast<int>(300 * std::exp(-(x - 0.40) * 40));
        break;
      case 3: {  // contacts: each channel changes a little after the last one
        int word = 0;
        for (size_t c = 0; c < channels.size(); ++c) {
          // A set bit means closed: after the change in a closing test, before it in an opening
          // one. In a record of 3000 samples at 0.1 ms, the step of 0.002 is 6 samples or 0.6 ms.
          const bool after = x > 0.25 + 0.002 * static_cast<double>(c);
          if (after == closing) word |= 1 << channelBit(channels[c]);
        }
        v = word;
        break;
      }
      default: break;
    }
    v &= 0xFFFF;
    out[2 * i] = static_cast<uint8_t>(usb ? v & 0xFF : v >> 8);
    out[2 * i + 1] = static_cast<uint8_t>(usb ? v >> 8 : v & 0xFF);
  }
  return a;
}

// The last curves made, so the blocks of one data read (over USB each block
// asks for its curve again) do not make the whole curve each time.
struct CurveCache {
  std::mutex m;
  struct Entry {
    QByteArray params;
    MechanismParams mechanism;
    int curveId;
    bool usb;
    QByteArray bytes;
  };
  std::vector<Entry> entries;
};
CurveCache& curveCache() {
  static CurveCache c;
  return c;
}

}  // namespace

QByteArray BreakerInstrument::curve(const Test& t, int curveId, bool usb) {
  if (t.mechanism.kind == MechanismParams::Ramp) return rampCurve(t, curveId, usb);
  CurveCache& cache = curveCache();
  {
    std::lock_guard<std::mutex> g(cache.m);
    // The time and action voltage of the test are not compared, because the samples do not depend
    // on them. Anything new that shapes a curve must take part in this comparison, or a stale
    // curve would be returned.
    for (const CurveCache::Entry& e : cache.entries)
      if (e.curveId == curveId && e.usb == usb && e.params == t.params && e.mechanism == t.mechanism) return e.bytes;
  }
  const int bytes = arrayBytes(t.params);
  const int n = (bytes - 8) / 2;
  QByteArray a(bytes, '\0');
  a[4] = static_cast<char>(curveId);
  // The curve is made without holding the cache lock, so other threads can still look up theirs.
  // Two threads that miss the same key both compute it and store equal entries.
  const std::vector<uint16_t> words = BreakerMechanism(t.mechanism, t.params).curve(curveId);
  auto* out = reinterpret_cast<uint8_t*>(a.data()) + 6;
  for (int i = 0; i < n && i < static_cast<int>(words.size()); ++i) {
    const int v = words[static_cast<size_t>(i)];
    out[2 * i] = static_cast<uint8_t>(usb ? v & 0xFF : v >> 8);
    out[2 * i + 1] = static_cast<uint8_t>(usb ? v >> 8 : v & 0xFF);
  }
  std::lock_guard<std::mutex> g(cache.m);
  // The entry stored first leaves, however recently it was read. Six places hold the three curves
  // of two tests in one byte order.
  if (cache.entries.size() >= 6) cache.entries.erase(cache.entries.begin());
  cache.entries.push_back({t.params, t.mechanism, curveId, usb, a});
  return a;
}

int BreakerInstrument::contactWord(int breaks, bool closed) {
  // One closed break per phase sets channels 1, 5 and 9, which are bits 0, 2 and 4, so the word is
  // 0x15. Two breaks give 0x3F and the full twelve channels 0x0FFF.
  int word = 0;
  if (closed)
    for (int c : channelList(breaks)) word |= 1 << channelBit(c);
  return word;
}

QByteArray BreakerInstrument::serialStream(const Test& t) const {
  // The title is the instrument's present one, since a Test does not keep its own. With the
  // default frame the stream is 193 + 2 * 6008 = 12209 bytes.
  QByteArray s = header(t, titleBlock(), false);
  for (int c : curvesFor(t.params)) s += curve(t, c, false);
  return s;
}

}  // namespace sim
