/*
 * Plays a transformer tester on a serial line: received bytes gather until CR LF, handleLine
 * matches the line to a command, and the answers leave as GBK text, paced if a line rate is set.
 * Starting a test sends live values and repeats them on a timer, step commands carry it through
 * its phases, and the last step sends the final text. Settings from the program and the model's
 * "~" keys share one map, from which static functions build the texts. Texts are built or copied
 * under m_ and sent after its release, because sending takes the same lock.
 */
#include "transformer/transformer_sim.h"

#include "harness/registry.h"
#include "platform/c_format.h"
#include "platform/text_codec.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace sim {
namespace {

Registration reg("transformer", "transformer parameter tester (Varnex)", [](const QStringList& args) {
  return std::make_unique<TransformerSim>(args);
});

// Voltages and impedances are labelled by terminal pair, currents and powers by a single letter.
const char* const kPhases[3] = {"AB", "BC", "CA"};
const char* const kCurrents[3] = {"A", "B", "C"};

// A missing, unreadable, zero or negative setting gives def, so with a positive def callers may
// divide by the result or take its logarithm.
double number(const QMap<QString, QString>& s, const char* key, double def) {
  bool ok = false;
  const double v = platform::parseCDouble(s.value(QString::fromLatin1(key)), &ok);
  return ok && v > 0 ? v : def;
}

QString f(const char* fmt, double v) { return platform::cformat(fmt, v); }

// The instrument's measured values of one phase, from the rated values.
struct PhaseValues {
  // Volts, amperes and watts.
  double u, i, p;
};

// k is the phase, 0 to 2, and raises voltage and current by 0.4 % a step so that the rows differ.
// With 10 kV and 630 kVA, item 1 gives 12.99 V, 3.637 A and 8.5 W for phase 0. Items 1, 2 and 8
// start from the high voltage "#V", the default case from the low voltage "#v".
PhaseValues phaseValues(int item, int k, const QMap<QString, QString>& s) {
  const double kv = number(s, "#V", 10.0);
  const double kva = number(s, "#I", 630.0);
  const double skew = 1.0 + 0.004 * k;
  switch (item) {
    case 1:
    case 2:
    case 8: {
      const double u = kv * 1000.0 * 0.045 / 1.732 * 0.05 * skew;
      const double i = kva / (1.732 * kv) * 0.1 * skew;
      return {u, i, u * i * 0.18};
    }
    default: {
      const double lv = number(s, "#v", 0.4);
      const double u = lv * 1000.0 * skew;
      const double i = kva / (1.732 * lv) * 0.012 * skew;
      return {u, i, u * i * 0.11};
    }
  }
}

// The rated data of the transformer on the terminals: its losses and no-load
// current from its rated capacity (the S11 series of 10 kV distribution
// transformers, interpolated), and the small departures of a real unit from
// them, fixed by the seed. Used when --model rated=1 is set.
struct RatedModel {
  // While false, liveText uses its fixed numbers and ignores the other fields.
  bool on = false;
  double capacity = 630, p0 = 810, pk = 6200, i0 = 0.62;            // kVA, W, W, %
  double ukError = 0, capacityError = 0, pkError = 0, p0Error = 0;  // shares
  int judged = 630;  // the standard capacity nearest to the measured one
};

RatedModel ratedModel(const QMap<QString, QString>& s) {
  RatedModel m;
  // The "~" keys come from setModel; the setter pattern in handleLine accepts names with "#"
  // alone, so the line cannot change them.
  if (s.value(QStringLiteral("~rated")) != QLatin1String("1")) return m;
  m.on = true;
  m.capacity = std::max(1.0, number(s, "#I", 630.0));
  struct Row {
    double kva, p0, pk;
  };
  // The rows must stay in ascending order: the search below and the tie rule for the judged
  // capacity depend on it.
  static const Row kRows[] = {
      {30, 100, 630},      {50, 130, 910},      {63, 150, 1090},     {80, 180, 1310},    {100, 200, 1580},
      {125, 240, 1890},    {160, 280, 2310},    {200, 340, 2730},    {250, 400, 3200},   {315, 480, 3830},
      {400, 570, 4520},    {500, 680, 5410},    {630, 810, 6200},    {800, 980, 7500},   {1000, 1150, 10300},
      {1250, 1360, 12000}, {1600, 1640, 14500}, {2000, 1940, 18300}, {2500, 2290, 21200}};
  const int n = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  // Ends at the lower row of the pair to interpolate: 900 kVA gives the 800 and 1000 rows. The
  // limit n - 2 keeps k + 1 inside the table, so larger units extend the last pair and units below
  // 30 kVA the first.
  int k = 0;
  while (k < n - 2 && m.capacity > kRows[k + 1].kva) ++k;
  // Log-log between the neighbouring rows (and beyond the table's ends).
  const Row& a = kRows[k];
  const Row& b = kRows[k + 1];
  // Position between the two rows on a logarithmic scale. For 900 kVA x is about 0.53 and p0 about
  // 1066 W; a capacity equal to the upper row gives x = 1 and that row's losses.
  const double x = std::log(m.capacity / a.kva) / std::log(b.kva / a.kva);
  m.p0 = a.p0 * std::pow(b.p0 / a.p0, x);
  m.pk = a.pk * std::pow(b.pk / a.pk, x);
  // Falls slowly with size: 0.62 % at 630 kVA, 0.55 % at 1000 kVA.
  m.i0 = 0.62 * std::pow(630.0 / m.capacity, 0.25);
  std::mt19937 rng(static_cast<uint32_t>(s.value(QStringLiteral("~seed"), QStringLiteral("1")).toUInt()));
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  // The order of the four draws is part of what a seed means: a draw added or moved here changes
  // the departures after it for existing seeds.
  m.ukError = 0.01 * d(rng);
  m.capacityError = 0.015 * d(rng);
  m.pkError = 0.02 * d(rng);
  m.p0Error = 0.03 * d(rng);
  // The nearest standard size is sought from the measured capacity, not the rated one. 630 kVA
  // measured as 638 is still judged 630; on an exact tie the smaller row stays, since the
  // comparison is strict.
  const double measured = m.capacity * (1 + m.capacityError);
  double best = 1e18;
  for (const Row& r : kRows)
    if (std::fabs(r.kva - measured) < best)
      best = std::fabs(r.kva - measured), m.judged = static_cast<int>(r.kva);
  return m;
}

}  // namespace

TransformerSim::TransformerSim(const QStringList& args) : Simulator("transformer") {
  int records = 2;
  // Tells an explicit "--records 2", which gives modes 1 and 2, from the default of two records,
  // which gives modes 1 and 3.
  const bool cycleModes = args.contains("--records");
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Consumes the following argument by advancing i. At the end of the list it returns an empty
    // string, which toInt turns into 0.
    auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--mask") setItemMask(next().toInt());
    else if (a == "--stream") streamMs_ = next().toInt();
    else if (a == "--baud") baud_ = next().toInt();
    else if (a == "--reject") reject_ = true;
    else if (a == "--records") records = std::max(0, std::min(99, next().toInt()));
    else if (a == "--model") {
      // One --model may be followed by several assignments; the next option or a word without "="
      // ends them. A refused one is reported by setModel and does not stop the start.
      while (i + 1 < args.size() && !args[i + 1].startsWith("--") && args[i + 1].contains('='))
        setModel(args[++i]);
    }
  }
  // Two records of every item by default (星型分相, 三相三线); with --records N,
  // N of every item whose modes go round all four.
  for (int item : {1, 2, 4, 8}) {
    QStringList texts;
    for (int n = 0; n < records; ++n) {
      const int mode = records == 2 && !cycleModes ? (n == 0 ? 1 : 3) : n % 4 + 1;
      // Built from an empty settings map, so stored records show the default values whatever the
      // model or the program sets. Record n + 1 sits at index n.
      texts << recordText(item, mode, n + 1, {});
    }
    records_[item] = texts;
  }
}

// Timers and replies call back into this object, so they are stopped before its members go.
TransformerSim::~TransformerSim() { stop(); }

QMap<QString, QString> TransformerSim::settings() const {
  std::lock_guard<std::mutex> g(m_);
  return settings_;
}

// Good assignments take effect even when another in the same text is refused; the result then is
// false. "rated=1,colour=red" switches the model on and returns false.
bool TransformerSim::setModel(const QString& text) {
  std::lock_guard<std::mutex> g(m_);
  bool all = true;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString key = part.section('=', 0, 0).trimmed().toLower();
    const QString v = part.section('=', 1).trimmed();
    bool ok = false;
    const uint n = v.toUInt(&ok);
    if (ok && key == "rated" && n <= 1)
      settings_[QStringLiteral("~rated")] = QString::number(n);
    else if (ok && key == "seed")
      settings_[QStringLiteral("~seed")] = QString::number(n);
    else {
      std::fprintf(stderr, "instrument-sim transformer: no model parameter %s (known: rated, seed)\n",
                   qPrintable(part));
      all = false;
    }
  }
  return all;
}

void TransformerSim::setMaskChar(char c) {
  std::lock_guard<std::mutex> g(m_);
  maskChar_ = c;
}

// The mask travels as one character, 55 plus its low four bits: 15 becomes 'F' and 10 becomes 'A'.
// Higher bits are dropped.
void TransformerSim::setItemMask(int mask) { setMaskChar(static_cast<char>(55 + (mask & 15))); }

void TransformerSim::setRejectSettings(bool reject) {
  std::lock_guard<std::mutex> g(m_);
  reject_ = reject;
}

// A running stream picks up the new interval at its next tick. 0 ends the repetition, and a stream
// ended that way resumes with the next phase or test.
void TransformerSim::setStreamIntervalMs(int ms) {
  std::lock_guard<std::mutex> g(m_);
  streamMs_ = ms;
}

void TransformerSim::setLineRate(int baud) {
  std::lock_guard<std::mutex> g(m_);
  baud_ = baud;
}

void TransformerSim::setRecords(int item, const QStringList& texts) {
  std::lock_guard<std::mutex> g(m_);
  records_[item] = texts;
}

// An empty text brings back the computed one.
void TransformerSim::setFinalText(const QString& text) {
  std::lock_guard<std::mutex> g(m_);
  finalOverride_ = text;
}

// Leaves the test state and the count of final texts as they are.
void TransformerSim::sendResultText(const QString& text) { send(text); }

QString TransformerSim::setting(const QString& prefix) const {
  std::lock_guard<std::mutex> g(m_);
  return settings_.value(prefix);
}

QString TransformerSim::deviceNo() const {
  std::lock_guard<std::mutex> g(m_);
  return deviceNo_;
}

bool TransformerSim::testRunning() const {
  std::lock_guard<std::mutex> g(m_);
  return running_;
}

int TransformerSim::testItem() const {
  std::lock_guard<std::mutex> g(m_);
  return item_;
}

int TransformerSim::testMode() const {
  std::lock_guard<std::mutex> g(m_);
  return mode_;
}

int TransformerSim::testPhase() const {
  std::lock_guard<std::mutex> g(m_);
  return phase_;
}

QStringList TransformerSim::commands() const {
  std::lock_guard<std::mutex> g(m_);
  return commands_;
}

int TransformerSim::finalTexts() const {
  std::lock_guard<std::mutex> g(m_);
  return finals_;
}

// Works on its arguments alone and must take no lock, because startPhase and streamTick call it
// with m_ held. In modes 1 and 2 the rows grow with the phase: phase 2 sends AB and BC. The phase
// must lie between 1 and 3, as it bounds the index into the label tables.
QString TransformerSim::liveText(int item, int mode, int phase, const QMap<QString, QString>& s) {
  QString t;
  const QString crlf = QStringLiteral("\r\n");
  // Single phase and three-phase three-wire report the first row by the
  // plain labels as well.
  const int rows = mode == 4 ? 1 : (mode == 3 ? 3 : phase);
  double zSum = 0, xSum = 0, rSum = 0;
  PhaseValues first{};
  for (int k = 0; k < rows; ++k) {
    const PhaseValues v = phaseValues(item, k, s);
    if (k == 0) first = v;
    t += QStringLiteral("U%1=").arg(QLatin1String(kPhases[k])) + f("%.2f", v.u) + crlf;
    t += QStringLiteral("I%1=").arg(QLatin1String(kCurrents[k])) + f("%.3f", v.i) + crlf;
    t += QStringLiteral("P%1=").arg(QLatin1String(kCurrents[k])) + f("%.1f", v.p) + crlf;
  }
  if (mode == 4) {
    t += QStringLiteral("U=") + f("%.2f", first.u) + crlf;
    t += QStringLiteral("I=") + f("%.3f", first.i) + crlf;
    t += QStringLiteral("P=") + f("%.1f", first.p) + crlf;
  }
  t += QStringLiteral("频    率:50.00Hz") + crlf;
  t += QStringLiteral("相    位:") + f("%.1f", 79.6 + phase * 0.1) + QStringLiteral("°") + crlf;
  t += QStringLiteral("功率因数:") + f("%.3f", 0.181 + phase * 0.001) + crlf;
  const RatedModel rm = ratedModel(s);
  // Without the model uk lies a fixed 1.2 % above the rated value.
  const double ukShare = rm.on ? rm.ukError : 0.012;  // measured against rated
  // "#Z" holds hundredths of a percent: 435 means 4.35 %, reported as 4.40 without the model.
  const double uk = number(s, "#Z", 435.0) / 100.0 * (1 + ukShare);
  switch (item) {
    case 1: {
      for (int k = 0; k < 3; ++k) {
        const PhaseValues v = phaseValues(item, k, s);
        // The phase skew cancels in v.u / v.i, so the factor 0.003 * k is what separates the
        // phases: with the default ratings 3.571, 3.582 and 3.593 ohms.
        const double z = v.u / v.i * (1.0 + 0.003 * k), x = z * 0.98, r = z * 0.18;
        zSum += z;
        xSum += x;
        rSum += r;
        t += QStringLiteral("Z%1=").arg(QLatin1String(kPhases[k])) + f("%.3f", z) + crlf;
        t += QStringLiteral("X%1=").arg(QLatin1String(kPhases[k])) + f("%.3f", x) + crlf;
        t += QStringLiteral("R%1=").arg(QLatin1String(kPhases[k])) + f("%.3f", r) + crlf;
      }
      if (mode == 3 || mode == 4) {
        const int n = mode == 3 ? 3 : 1;
        const PhaseValues v = phaseValues(item, 0, s);
        // Mode 3 reports the mean of the three phases, mode 4 the plain quotient of the first.
        t += QStringLiteral("Z=") + f("%.3f", mode == 3 ? zSum / n : v.u / v.i) + crlf;
        t += QStringLiteral("X=") + f("%.3f", mode == 3 ? xSum / n : v.u / v.i * 0.98) + crlf;
        t += QStringLiteral("R=") + f("%.3f", mode == 3 ? rSum / n : v.u / v.i * 0.18) + crlf;
      }
      t += QStringLiteral("阻抗电压:uk=") + f("%.2f", uk) + QStringLiteral("%") + crlf;
      t += QStringLiteral("误    差:") + f("%.2f", ukShare * 100) + QStringLiteral("%") + crlf;
      break;
    }
    case 2:
      // The label here is "u%=", where items 1 and 8 write "uk="; a reader that searches by label
      // must know both.
      t += QStringLiteral("阻抗电压:u%=") + f("%.2f", uk) + crlf;
      // Without the model the loss follows the rated voltage, 6200 W at 10 kV and 3720 W at 6 kV;
      // with it the voltage has no influence.
      t += QStringLiteral("负载损耗=") +
           f("%.1f", rm.on ? rm.pk * (1 + rm.pkError) : 6200.0 * number(s, "#V", 10) / 10) +
           QStringLiteral("W") + crlf;
      t += QStringLiteral("测试容量=") + f("%.1f", rm.on ? rm.capacity * (1 + rm.capacityError) : 628.4) +
           QStringLiteral("kVA") + crlf;
      t += QStringLiteral("判定容量=%1kVA").arg(rm.on ? rm.judged : 630) + crlf;
      t += QStringLiteral("判定形式:S11") + crlf;
      break;
    case 4:
      // No seeded departure applies to this current, so units of one capacity agree on it.
      t += QStringLiteral("空载电流:") + f("%.2f", rm.on ? rm.i0 : 0.62) + QStringLiteral("%") + crlf;
      t += QStringLiteral("波形畸变:") + f("%.2f", 1.35) + QStringLiteral("%") + crlf;
      t += QStringLiteral("铁芯形式:三相三柱") + crlf;
      t += QStringLiteral("空载损耗:") + f("%.1f", rm.on ? rm.p0 * (1 + rm.p0Error) : 812.6) +
           QStringLiteral("W") + crlf;
      break;
    case 8:
      t += QStringLiteral("阻抗电压:uk=") + f("%.2f", uk) + QStringLiteral("%") + crlf;
      t += QStringLiteral("系数法负载损耗=") + f("%.1f", rm.on ? rm.pk * (1 + rm.pkError) : 6123.4) +
           QStringLiteral("W") + crlf;
      // Kept just below the coefficient method's loss, with the model and without.
      t += QStringLiteral("电阻法负载损耗=") + f("%.1f", rm.on ? rm.pk * (1 + rm.pkError) * 0.996 : 6098.7) +
           QStringLiteral("W") + crlf;
      break;
  }
  return t;
}

QString TransformerSim::finalText(int item, int mode, const QMap<QString, QString>& s, const QString& deviceNo,
                                  const QString& time) {
  const QString crlf = QStringLiteral("\r\n");
  // Passes the setting on as the program wrote it, without reformatting: "10" is shown as "10",
  // not "10.00".
  auto val = [&](const char* key, const char* def) {
    const QString v = s.value(QString::fromLatin1(key));
    return v.isEmpty() ? QString::fromLatin1(def) : v;
  };
  QString t = QStringLiteral("测试时间:") + time + crlf;
  t += QStringLiteral("设备编号:") + deviceNo + crlf;
  t += QStringLiteral("额定电压:") + val("#V", "10.00") + QStringLiteral("kV") + crlf;
  // Item 2 leaves out the rated capacity; its live part reports a measured and a judged one.
  if (item != 2) t += QStringLiteral("额定容量:") + val("#I", "630.00") + QStringLiteral("kVA") + crlf;
  t += QStringLiteral("额定温度:") + val("#T", "75.0") + QStringLiteral("℃") + crlf;
  t += QStringLiteral("当前油温:") + val("#O", "20.0") + QStringLiteral("℃") + crlf;
  if (item == 1 || item == 2) {
    const double z = number(s, "#Z", 435.0) / 100.0;
    // Unlike the settings copied as text, this one is converted: "450" is shown as 4.50. The
    // percent sign is the full-width one, while liveText uses the ASCII sign.
    t += QStringLiteral("阻抗电压:") + f("%.2f", z) + QStringLiteral("％") + crlf;
  }
  if (item == 4) {
    t += QStringLiteral("电压变比:") + val("#p", "25.00") + crlf;
    t += QStringLiteral("电流变比:") + val("#c", "1.00") + crlf;
  }
  if (item == 8) {
    t += QStringLiteral("高压线电阻:") + val("#R", "1250") + QStringLiteral("mΩ") + crlf;
    t += QStringLiteral("低压线电阻:") + val("#r", "980") + QStringLiteral("uΩ") + crlf;
  }
  if (item == 4 || item == 8) t += QStringLiteral("低压电压:") + val("#v", "0.40") + QStringLiteral("kV") + crlf;
  // Phase 3 makes modes 1 to 3 list all their rows, however far the test had come.
  t += liveText(item, mode, 3, s);
  return t;
}

QString TransformerSim::recordText(int item, int mode, int number, const QMap<QString, QString>& s) {
  // Stored records name their wiring with 型 where the live lists say 形.
  static const char* const kModeWords[5] = {"", "星型分相", "D型分相", "三相三线", "单相"};
  QString t = QStringLiteral("第%1条\r\n").arg(number);
  // A mode outside 1 to 4 takes the word for single phase, which keeps the index inside the table.
  t += QString::fromUtf8(kModeWords[mode >= 1 && mode <= 4 ? mode : 4]) + QStringLiteral("\r\n");
  t += finalText(item, mode, s, QStringLiteral("REC%1").arg(number), QStringLiteral("2026-01-0%1 10:00:00").arg(number % 10));
  return t;
}

void TransformerSim::send(const QString& text) { sendBytes(platform::toGbk(text)); }

void TransformerSim::sendBytes(const QByteArray& bytes) {
  int baud;
  {
    std::lock_guard<std::mutex> g(m_);
    // Copied so that the lock is free during the sending below.
    baud = baud_;
  }
  if (baud <= 0) {
    sendReply(bytes);
    return;
  }
  // Paced at the line rate: chunks of 32 bytes, each when the line would
  // have carried it. Of the fault knobs only "no reply" and the delay apply
  // to a paced text, once for the whole of it.
  Faults f = faults();
  // Paced chunks leave through sendRaw, so the fault count is kept here. f is a copy, so a fault
  // that clearFaults has just ended still applies to this text. A count of 0 is not touched and
  // the fault stays on.
  if (f.count > 0) {
    if (--f.count == 0) clearFaults();
    else setFaults(f);
  }
  if (f.noReply) return;
  const int chunk = 32;
  for (int at = 0; at < bytes.size(); at += chunk) {
    const QByteArray part = bytes.mid(at, chunk);
    // Ten bits a byte on the line, start and stop bit included: at 9600 baud the second chunk is
    // due after 33 ms. The wide type keeps the product from overflowing on long texts.
    const int ms = f.delayMs + static_cast<int>(static_cast<long long>(at) * 10 * 1000 / baud);
    schedule(ms, [this, part] { sendRaw(part); });
  }
}

void TransformerSim::onReceive(const QByteArray& bytes) {
  pending_ += bytes;
  // One delivery may hold part of a line or several lines; an unfinished rest waits for the next
  // call.
  for (;;) {
    const int end = pending_.indexOf("\r\n");
    if (end < 0) break;
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 2);
    handleLine(line);
  }
  // By now the complete lines are gone, so this drops just an overlong rest without CR LF.
  if (pending_.size() > 4096) pending_.clear();
}

void TransformerSim::startPhase() {
  int gen, interval;
  QString text;
  {
    std::lock_guard<std::mutex> g(m_);
    // Makes ticks still scheduled for the previous phase or test stale.
    gen = ++generation_;
    interval = streamMs_;
    text = liveText(item_, mode_, phase_, settings_);
  }
  // Outside the locked block, because sendBytes locks m_ and a std::mutex must not be locked twice
  // by one thread.
  send(text);
  if (interval > 0) schedule(interval, [this, gen] { streamTick(gen); });
}

void TransformerSim::streamTick(int generation) {
  int interval;
  QString text;
  {
    std::lock_guard<std::mutex> g(m_);
    // A stale tick returns without scheduling another, which ends its chain; one chain at most
    // goes on streaming.
    if (!running_ || generation != generation_) return;
    interval = streamMs_;
    text = liveText(item_, mode_, phase_, settings_);
  }
  send(text);
  if (interval > 0) schedule(interval, [this, generation] { streamTick(generation); });
}

void TransformerSim::handleLine(const QByteArray& line) {
  const QString text = platform::fromGbk(line);
  {
    std::lock_guard<std::mutex> g(m_);
    // Recorded before it is examined, so refused lines appear in commands() too.
    commands_ << text;
  }
  const QByteArray reject("#E\r\n");
  if (line == "#M?") {
    char c;
    {
      std::lock_guard<std::mutex> g(m_);
      c = maskChar_;
    }
    sendBytes(QByteArray("#M") + c + "\r\n");
    return;
  }
  // "#S13" starts item 1 in mode 3. A start during a running test replaces it, as startPhase moves
  // the generation on.
  if (line.startsWith("#S") && line.size() == 4) {
    const int item = line[2] - '0', mode = line[3] - '0';
    if ((item != 1 && item != 2 && item != 4 && item != 8) || mode < 1 || mode > 4) {
      sendBytes(reject);
      return;
    }
    {
      std::lock_guard<std::mutex> g(m_);
      running_ = true;
      item_ = item;
      mode_ = mode;
      // Mode 3 measures the three phases together; the other modes begin with the first.
      phase_ = mode == 3 ? 3 : 1;
      steps_ = 0;
    }
    startPhase();
    return;
  }
  if (line == "#s1") {
    bool end = false, newPhase = false;
    QString final;
    {
      std::lock_guard<std::mutex> g(m_);
      // A step without a running test gets no answer.
      if (!running_) return;
      ++steps_;
      // Modes 1 and 2 take five steps: the second moves to phase 2, the fourth to phase 3 and the
      // fifth ends the test. The first and third send nothing by themselves. Modes 3 and 4 end at
      // the first step.
      if (mode_ == 1 || mode_ == 2) {
        if (steps_ == 2 || steps_ == 4) {
          phase_ = steps_ == 2 ? 2 : 3;
          newPhase = true;
        }
        end = steps_ >= 5;
      } else {
        end = true;
      }
      if (end) {
        running_ = false;
        // Stops the live stream, so that no tick sends values after the final text.
        ++generation_;
        ++finals_;
        final = !finalOverride_.isEmpty()
                    ? finalOverride_
                    : finalText(item_, mode_, settings_, deviceNo_.trimmed(),
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      }
    }
    if (end) send(final);
    else if (newPhase) startPhase();
    return;
  }
  if (line == "#C") {
    std::lock_guard<std::mutex> g(m_);
    running_ = false;
    // Cancelling ends the stream in the same way, without a reply or a final text.
    ++generation_;
    return;
  }
  static const QRegularExpression count(QStringLiteral("^#H([0-9])\\?$"));
  static const QRegularExpression record(QStringLiteral("^#H([0-9])([0-9]{2})$"));
  if (auto m = count.match(text); m.hasMatch()) {
    const int item = m.captured(1).toInt();
    int n;
    {
      std::lock_guard<std::mutex> g(m_);
      // An item with no records counts 0 and is not refused.
      n = records_.value(item).size();
    }
    // With two records "#H1?" is answered by "#H102".
    sendBytes(platform::cformatBytes("#H%d%02d\r\n", item, n));
    return;
  }
  if (auto m = record.match(text); m.hasMatch()) {
    const int item = m.captured(1).toInt(), n = m.captured(2).toInt();
    QString rec;
    {
      std::lock_guard<std::mutex> g(m_);
      // The index starts at 0, so "#H100" fetches the first record. One past the end yields an
      // empty text and is refused.
      rec = records_.value(item).value(n);
    }
    if (rec.isEmpty()) sendBytes(reject);
    else send(rec);
    return;
  }
  if (line.startsWith("#W")) {
    // "#W" and exactly ten bytes, counted in the GBK line and not in characters. An accepted
    // number gets no reply.
    const bool ok = line.size() == 12;
    {
      std::lock_guard<std::mutex> g(m_);
      if (ok && !reject_) deviceNo_ = platform::fromGbk(line.mid(2));
    }
    if (!ok || reject_) sendBytes(reject);
    return;
  }
  // Case matters: "#V" is the high voltage and "#v" the low one. An accepted setting is answered
  // by silence.
  static const QRegularExpression setter(QStringLiteral("^(#[VITOZRrvpc])(.*)$"));
  // An empty value passes too; finalText then shows its default.
  static const QRegularExpression value(QStringLiteral("^-?[0-9]*\\.?[0-9]*$"));
  if (auto m = setter.match(text); m.hasMatch()) {
    const QString prefix = m.captured(1), v = m.captured(2);
    bool rejected;
    {
      std::lock_guard<std::mutex> g(m_);
      // "#Z" comes in whole hundredths, so "450" is taken and "4.50" refused.
      rejected = reject_ || !value.match(v).hasMatch() || (prefix == "#Z" && v.contains('.'));
      // Stored even while a test runs; the next tick computes with it.
      if (!rejected) settings_[prefix] = v;
    }
    if (rejected) sendBytes(reject);
    return;
  }
  sendBytes(reject);
}

}  // namespace sim
