/*
 * Turns a breaker description and a parameter frame into sampled curves. The constructor runs
 * plan(), which decodes the frame, draws the channel spreads from the seed and lays out one motion
 * and one coil entry per command, with the contact changes they cause. position(), currentAmps()
 * and closed() evaluate that plan at a given time without altering it. curve() samples them and
 * adds noise to current and travel, while truth() reports the planned figures. The parameter half
 * checks text settings against one key table before storing them.
 */
#include "breaker/breaker_mechanism.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sim {
namespace {

// A byte past the end reads as 0, so a short frame decodes as if padded with zeros; an empty one
// gives a test time of 0 and therefore no samples.
inline uint8_t u8(const QByteArray& a, int i) {
  return i < a.size() ? static_cast<uint8_t>(a[i]) : 0;
}
// High byte first: 0x01 0xF4 is 500.
inline int u16(const QByteArray& a, int i) {
  return (u8(a, i) << 8) | u8(a, i + 1);
}

// Contact bits of channel 1..12 in the contact word (high byte << 8 | low).
int channelBit(int channel) {
  // The first two breaks of each phase fill bits 0 to 5, the third and fourth bits 6 to 11:
  // channel 5 is bit 2, channel 7 is bit 8. The channel must be 1 to 12, as it indexes the table
  // directly.
  static const int kBits[12] = {0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11};
  return kBits[channel - 1];
}

// The argument is a code, not a count: 2 gives two breaks per phase, 3 gives four, and anything
// else, 0 included, gives one. The phases start at channels 1, 5 and 9.
std::vector<int> channelList(int breaks) {
  switch (breaks) {
    case 2:
      return {1, 2, 5, 6, 9, 10};
    case 3:
      return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    default:
      return {1, 5, 9};
  }
}

// Eases from 0 to 1 with zero slope at both ends, so the pieces of a curve join without a kink.
// Input outside 0 to 1 is clamped.
double smoothstep(double u) {
  u = std::clamp(u, 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// A well-mixed hash of the seed, the curve and the sample: the noise of a
// sample does not depend on the order the samples are made in.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The noise is rounded to whole counts, so an amplitude below 0.5 gives none at all, and an
// amplitude of 1 gives -1, 0 or 1.
int noiseAt(uint32_t seed, int curve, long i, double amplitude) {
  if (amplitude <= 0) return 0;
  // Seed, curve and sample take separate bits as long as the sample number stays below 2^28; the
  // longest test plan() can set up has 2,550,000 samples.
  const uint64_t h = mix((static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(curve) << 28) ^
                         static_cast<uint64_t>(i));
  // The top 53 bits divided by 2^53 give an exact fraction from 0 up to 1, which is then stretched
  // to -1 .. 1.
  const double r = static_cast<double>(h >> 11) / 9007199254740992.0 * 2 - 1;  // -1 .. 1
  return static_cast<int>(std::lround(amplitude * r));
}

constexpr double kTravelBase = 400;  // sensor counts at the open position
// Time constant of the decay after the cut: about 37 % of the current is left after 0.6 ms, 5 %
// after 1.8 ms.
constexpr double kCoilDecayMs = 0.6;

uint16_t clampWord(double v) {
  return static_cast<uint16_t>(std::clamp<long>(std::lround(v), 0, 32767));
}

}  // namespace

// Only SF6 overrides the member defaults; Vacuum and Ramp differ in nothing but the kind, which
// BreakerMechanism does not read.
MechanismParams MechanismParams::forKind(Kind kind) {
  MechanismParams p;
  p.kind = kind;
  if (kind == SF6) {
    p.stroke = 150.0;
    p.contactTravel = 120.0;
    p.closeTime = 70.0;
    p.openTime = 35.0;
    p.closeSpeed = 3.0;
    p.openSpeed = 4.0;
    p.accel = 4.0;
    p.closeOvershoot = 3.0;
    p.closeRebound = 2.0;
    p.openOvershoot = 6.0;
    p.openRebound = 4.0;
    p.damping = 40.0;
    p.bounceTime = 0.6;
    p.bounceCount = 1;
    p.phaseSpread = 0.8;
    p.channelSpread = 0.3;
    p.coilCurrent = 1.5;
    p.auxDelay = 10.0;
  }
  return p;
}

namespace {

// set(), keys() and operator== all walk this table. A new double parameter without an entry could
// not be set by text and would be ignored when comparing.
struct Key {
  const char* name;
  double MechanismParams::*field;
  double min, max;
};

// Limits are inclusive and checked only in set(). The lower limits on the speeds and accel keep
// the motion formulas from dividing by zero.
const Key kKeys[] = {
    {"stroke", &MechanismParams::stroke, 0.5, 500},
    {"contact_travel", &MechanismParams::contactTravel, 0.1, 500},
    {"close_time", &MechanismParams::closeTime, 5, 500},
    {"open_time", &MechanismParams::openTime, 5, 500},
    {"close_speed", &MechanismParams::closeSpeed, 0.1, 20},
    {"open_speed", &MechanismParams::openSpeed, 0.1, 20},
    {"accel", &MechanismParams::accel, 0.1, 50},
    {"close_overshoot", &MechanismParams::closeOvershoot, 0, 50},
    {"close_rebound", &MechanismParams::closeRebound, 0, 50},
    {"open_overshoot", &MechanismParams::openOvershoot, 0, 50},
    {"open_rebound", &MechanismParams::openRebound, 0, 50},
    {"damping", &MechanismParams::damping, 5, 500},
    {"bounce_time", &MechanismParams::bounceTime, 0, 20},
    {"open_bounce_time", &MechanismParams::openBounceTime, 0, 20},
    {"phase_spread", &MechanismParams::phaseSpread, 0, 20},
    {"channel_spread", &MechanismParams::channelSpread, 0, 20},
    {"coil_current", &MechanismParams::coilCurrent, 0, 30},
    {"coil_dip", &MechanismParams::coilDip, 0, 0.9},
    {"aux_delay", &MechanismParams::auxDelay, 0, 500},
    {"noise", &MechanismParams::noise, 0, 100},
    {"trip_voltage", &MechanismParams::tripVoltage, 0, 255},
};

}  // namespace

// The first five keys are not doubles and have their own branches in set(); the two lists have to
// be kept in step.
QStringList MechanismParams::keys() {
  QStringList k{QStringLiteral("kind"), QStringLiteral("seed"), QStringLiteral("bounces"),
                QStringLiteral("open_bounces"), QStringLiteral("reversed")};
  for (const Key& key : kKeys) k << QLatin1String(key.name);
  return k;
}

// Key and value are trimmed and the key's case is ignored. A refused value leaves the parameters
// as they were.
bool MechanismParams::set(const QString& key, const QString& value, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const QString k = key.trimmed().toLower();
  const QString v = value.trimmed();
  // Replaces the whole object, seed included, so kind has to come first in a list:
  // "stroke=140,kind=sf6" ends with a stroke of 150, the other order with 140.
  if (k == QLatin1String("kind")) {
    const QString kind = v.toLower();
    if (kind == QLatin1String("vacuum"))
      *this = forKind(Vacuum);
    else if (kind == QLatin1String("sf6"))
      *this = forKind(SF6);
    else if (kind == QLatin1String("ramp"))
      *this = forKind(Ramp);
    else
      return fail(QStringLiteral("kind is vacuum, sf6 or ramp, not %1").arg(v));
    return true;
  }
  bool ok = false;
  if (k == QLatin1String("seed")) {
    const uint s = v.toUInt(&ok);
    if (!ok) return fail(QStringLiteral("seed must be a whole number: %1").arg(v));
    seed = s;
    return true;
  }
  if (k == QLatin1String("reversed")) {
    if (v != QLatin1String("0") && v != QLatin1String("1")) return fail(QStringLiteral("reversed is 0 or 1: %1").arg(v));
    travelReversed = v == QLatin1String("1");
    return true;
  }
  if (k == QLatin1String("bounces") || k == QLatin1String("open_bounces")) {
    const int n = v.toInt(&ok);
    if (!ok || n < 0 || n > 10) return fail(QStringLiteral("%1 must be 0 .. 10: %2").arg(k, v));
    (k == QLatin1String("bounces") ? bounceCount : openBounceCount) = n;
    return true;
  }
  for (const Key& entry : kKeys) {
    if (k != QLatin1String(entry.name)) continue;
    const double d = v.toDouble(&ok);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!ok || !(d >= entry.min && d <= entry.max))
      return fail(QStringLiteral("%1 must be a number from %2 to %3: %4")
                      .arg(k)
                      .arg(entry.min)
                      .arg(entry.max)
                      .arg(v));
    this->*entry.field = d;
    return true;
  }
  return fail(QStringLiteral("no model parameter %1 (known: %2)").arg(k, keys().join(QStringLiteral(", "))));
}

// Applies the parts from left to right and stops at the first bad one; those before it stay
// applied. Empty text succeeds and changes nothing.
bool MechanismParams::setAll(const QString& text, QString* error) {
  for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int eq = part.indexOf(QLatin1Char('='));
    if (eq <= 0) {
      if (error) *error = QStringLiteral("a model parameter is KEY=VALUE, not %1").arg(part);
      return false;
    }
    if (!set(part.left(eq), part.mid(eq + 1), error)) return false;
  }
  return true;
}

// Doubles are compared exactly, without a tolerance.
bool MechanismParams::operator==(const MechanismParams& o) const {
  if (kind != o.kind || seed != o.seed || bounceCount != o.bounceCount ||
      openBounceCount != o.openBounceCount || travelReversed != o.travelReversed)
    return false;
  for (const Key& k : kKeys)
    if (this->*k.field != o.*k.field) return false;
  return true;
}

// plan() appends to the motion, coil and change lists without clearing them, so it runs just once
// per object.
BreakerMechanism::BreakerMechanism(const MechanismParams& p, const QByteArray& params70)
    : p_(p), params_(params70) {
  plan();
}

// Speed rises evenly for accel ms, then stays constant. As m/s equals mm/ms, no unit factors are
// needed. At 0.8 m/s and 2 ms the run-up covers 0.8 mm, so 8 mm takes 2 + 7.2 / 0.8 = 11 ms.
double BreakerMechanism::timeToReach(const Motion& m, double dist) const {
  if (dist <= 0) return 0;
  const double sA = 0.5 * m.speed * m.accel;
  if (dist <= sA) return std::sqrt(2 * dist * m.accel / m.speed);
  return m.accel + (dist - sA) / m.speed;
}

// Gives an unsigned distance from m.from; position() adds the direction. Up to m.T it is the
// inverse of timeToReach().
double BreakerMechanism::motionOffset(const Motion& m, double tau) const {
  if (tau <= 0) return 0;
  const double D = std::fabs(m.to - m.from);
  if (tau < m.T) {
    const double a = m.speed / m.accel;
    if (tau < m.accel) return 0.5 * a * tau * tau;
    return 0.5 * m.speed * m.accel + m.speed * (tau - m.accel);
  }
  // The end of the stroke: the damper takes the contact beyond the end
  // position, holds it there a moment, the mechanism springs it back past
  // the end position (the rebound) and it settles.
  double u = tau - m.T;
  const double O = m.overshoot, R = m.rebound;
  // The overshoot is a parabola whose initial slope, 2 * O / t1, equals the speed at the end of
  // the stroke, so the speed does not jump: 0.6 mm at 0.8 m/s takes 1.5 ms. The floor covers a
  // stroke of zero length, where vEnd is 0.
  const double t1 = O > 0 ? 2 * O / std::max(m.vEnd, 0.01) : 0;
  if (u < t1) {
    const double x = u / t1;
    return D + O * (1 - (1 - x) * (1 - x));
  }
  u -= t1;
  // The four shares add up to the whole damping time, so the contact rests t1 + damping after the
  // end of the stroke.
  const double hold1 = 0.25 * m.damping, back = 0.25 * m.damping, hold2 = 0.2 * m.damping,
               settle = 0.3 * m.damping;
  if (u < hold1) return D + O;
  u -= hold1;
  if (u < back) return D + O - (O + R) * smoothstep(u / back);
  u -= back;
  if (u < hold2) return D - R;
  u -= hold2;
  if (u < settle) return D - R + R * smoothstep(u / settle);
  return D;
}

void BreakerMechanism::plan() {
  const QByteArray& f = params_;
  const int testTime = u8(f, 3);
  const bool tenth = u8(f, 4) != 0;
  dt_ = tenth ? 0.1 : 0.01;
  // One unit of test time is 100 ms at either rate: 2 gives 2000 samples of 0.1 ms or 20000 of
  // 0.01 ms.
  n_ = (tenth ? 1 : 10) * testTime * 1000;
  breaks_ = u8(f, 5);
  const int sensor = u16(f, 7);
  // A sensor range of 0 would divide by zero and is taken as 500, which gives 40.94 counts per mm.
  countsPerMm_ = 20470.0 / (sensor > 0 ? sensor : 500);
  operation_ = u8(f, 39);
  const double openPulse = u16(f, 40), closePulse = u16(f, 42);
  const double dOC = u16(f, 44), dCO = u16(f, 46), dOCO1 = u16(f, 48), dOCO2 = u16(f, 50), dCOC1 = u16(f, 52),
               dCOC2 = u16(f, 54);

  std::vector<std::pair<double, bool>> commands;  // ms, close
  // Each delay counts from the command before it, hence the sums: delays of 300 and 100 in
  // operation 4 open at 0, close at 300 and open at 400. An unknown code runs a single close.
  switch (operation_) {
    case 1:
      commands = {{0, false}};
      break;
    case 2:
      commands = {{0, true}, {dCO, false}};
      break;
    case 3:
      commands = {{0, false}, {dOC, true}};
      break;
    case 4:
      commands = {{0, false}, {dOCO1, true}, {dOCO1 + dOCO2, false}};
      break;
    case 5:
      commands = {{0, true}, {dCOC1, false}, {dCOC1 + dCOC2, true}};
      break;
    default:
      commands = {{0, true}};
      break;
  }
  // The breaker must start in the state opposite to its first command, or that command would have
  // nothing to move.
  startsClosed_ = !commands.front().second;

  // Spreads: phase A's first break is the reference; the phases spread over
  // phaseSpread, the breaks of a phase over channelSpread.
  std::mt19937 rng(p_.seed);
  // The order of the draws is part of what a seed means: a draw added or removed here shifts all
  // those after it and changes the curves of existing seeds.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double b = p_.phaseSpread * (0.3 + 0.7 * unit(rng));
  // The second phase comes late by b and the third early, so the two lie exactly phaseSpread
  // apart: 0.5 ms with b at 0.325 gives +0.325 and -0.175.
  const double phaseOffset[3] = {0, b, b - p_.phaseSpread};
  for (int phase = 0; phase < 3; ++phase) {
    const double sign = unit(rng) < 0.5 ? -1 : 1;
    for (int k = 0; k < 4; ++k) {
      // The second break lies the full channelSpread from the first, and the others fall between
      // them. All four are drawn whatever the frame's break code, so a channel keeps its offset
      // when that code changes.
      double o = phaseOffset[phase];
      if (k == 1)
        o += sign * p_.channelSpread;
      else if (k > 1)
        o += sign * p_.channelSpread * unit(rng);
      offset_[static_cast<size_t>(phase * 4 + k)] = o;
    }
  }
  for (double& s : bounceScale_) s = 0.8 + 0.4 * unit(rng);

  const double S = p_.stroke;
  // Height above the open position at which the contacts touch, capped at the stroke so that a
  // closing contact can reach it.
  const double G = std::min(p_.contactTravel, S);
  auto makeMotion = [&](bool close, double start, double from) {
    Motion m;
    m.start = start;
    m.from = from;
    m.to = close ? S : 0;
    m.speed = close ? p_.closeSpeed : p_.openSpeed;
    m.accel = p_.accel;
    m.overshoot = close ? p_.closeOvershoot : p_.openOvershoot;
    m.rebound = close ? p_.closeRebound : p_.openRebound;
    m.damping = p_.damping;
    const double D = std::fabs(m.to - m.from);
    const double sA = 0.5 * m.speed * m.accel;
    // A stroke shorter than the run-up ends before full speed is reached: 0.4 mm at 0.8 m/s and 2
    // ms takes 1.41 ms and ends at 0.57 m/s.
    if (D >= sA) {
      m.T = m.accel + (D - sA) / m.speed;
      m.vEnd = m.speed;
    } else {
      m.T = std::sqrt(2 * D * m.accel / m.speed);
      m.vEnd = m.speed / m.accel * m.T;
    }
    return m;
  };

  const std::vector<int> channels = channelList(breaks_);
  for (const auto& [at, close] : commands) {
    // The mechanism's own delay: what the operating time leaves after the
    // contact has travelled to the change from rest.
    Motion probe = makeMotion(close, 0, close ? 0 : S);
    // By default a close needs 11 ms to the touch, which leaves 39 of its 50 ms as delay. The
    // delay is at least 3 ms, so too short an operating time comes out longer than asked.
    const double toChange = timeToReach(probe, close ? G : S - G);
    const double delay = std::max(3.0, (close ? p_.closeTime : p_.openTime) - toChange);
    double start = at + delay;
    // A stroke runs to its end before the next begins. A default close ends at 53.75 ms, so an
    // open commanded at 10 ms, due to move at 36.7 ms, waits until then. This also keeps motions_
    // in time order, as position() needs.
    if (!motions_.empty()) start = std::max(start, motions_.back().start + motions_.back().T);
    // Read before the new motion is stored, so it gives where the previous one has brought the
    // contact, perhaps still in overshoot or rebound, and the travel stays continuous.
    const double from = position(start);
    Motion m = makeMotion(close, start, from);
    const bool crosses = close ? from < G : from > G;
    double change = -1;
    double speed = 0;
    if (crosses) {
      const double dist = close ? G - from : from - G;
      const double tc = timeToReach(m, dist);
      change = start + tc;
      speed = tc >= m.accel ? m.speed : m.speed / m.accel * tc;
      for (int c : channels) {
        const auto ci = static_cast<size_t>(c - 1);
        MechanismTruth::Change ch;
        ch.at = change + offset_[ci];
        ch.closed = close;
        // The count may shrink until a bounce of two samples fits in 0.8 of its slot: 10 bounces
        // in 1.2 ms at 0.1 ms sampling become 4. With a bounce time of 0 none are left.
        int count = close ? p_.bounceCount : p_.openBounceCount;
        const double total = (close ? p_.bounceTime : p_.openBounceTime) * bounceScale_[ci];
        // Each bounce lasts at least two samples, so the sampling sees it.
        while (count > 0 && std::max(0.4 * total / count, 2 * dt_) > 0.8 * total / count) --count;
        ch.bounces = count;
        ch.bounceEnd = count > 0 ? ch.at + total : ch.at;
        changes_[ci].push_back(ch);
      }
    }
    (void)speed;
    motions_.push_back(m);
    Coil coil;
    coil.on = at;
    coil.motion = start;
    const double pulse = close ? closePulse : openPulse;
    // Without a contact change the coil is cut at the end of the stroke instead.
    coil.cut = change >= 0 ? change + p_.auxDelay : start + m.T;
    // A pulse length of 0 sets no limit. A short pulse ends only the current; the motion already
    // planned still runs in full.
    if (pulse > 0) coil.cut = std::min(coil.cut, at + pulse);
    coils_.push_back(coil);
  }
}

// The last motion begun by t applies, even after its stroke has ended; before the first one the
// contact rests at its starting position.
double BreakerMechanism::position(double t) const {
  const Motion* m = nullptr;
  for (const Motion& k : motions_)
    if (k.start <= t) m = &k;
  if (!m) return startsClosed_ ? p_.stroke : 0.0;
  const double dir = m->to >= m->from ? 1 : -1;
  return m->from + dir * motionOffset(*m, t - m->start);
}

// Adds up the currents of all commands, so those that overlap in time are superimposed.
double BreakerMechanism::currentAmps(double t) const {
  double amps = 0;
  for (const Coil& c : coils_) {
    auto energised = [&](double time) {
      const double u = time - c.on;
      if (u <= 0) return 0.0;
      const double t2 = std::max(c.motion - c.on, 1.0);
      // Rise and dip scale with the time from command to motion. For a default close of 39 ms the
      // time constant is 11.7 ms and the dip starts at 21.45 ms; it is deepest as the contact
      // starts, at about 1.25 A of the steady 2 A.
      const double base = p_.coilCurrent * (1 - std::exp(-u / (0.3 * t2)));
      // The dip: the moving armature's back-EMF pulls the current down until
      // the armature stops, when the mechanism is released.
      const double t1 = 0.55 * t2;
      double h = 0;
      if (u >= t1 && u < t2)
        h = smoothstep((u - t1) / (t2 - t1));
      else if (u >= t2)
        h = 1 - smoothstep((u - t2) / (0.6 * t2));
      return base * (1 - p_.coilDip * h);
    };
    // After the cut the current decays from the value it had at that moment, so there is no step.
    if (t <= c.cut)
      amps += energised(t);
    else
      amps += energised(c.cut) * std::exp(-(t - c.cut) / kCoilDecayMs);
  }
  return amps;
}

// Replays the channel's changes up to t; a channel outside 1 to 12 reads as open.
bool BreakerMechanism::closed(int channel, double t) const {
  if (channel < 1 || channel > 12) return false;
  bool state = startsClosed_;
  for (const MechanismTruth::Change& ch : changes_[static_cast<size_t>(channel - 1)]) {
    if (t < ch.at) break;
    state = ch.closed;
    if (ch.bounces > 0 && t < ch.bounceEnd) {
      // Each slot starts in the new state and ends with a bounce back to the old one: 1.2 ms with
      // 2 bounces gives 0.36 ms changed, 0.24 ms reverted, twice. The new state then holds from
      // bounceEnd on.
      const double slot = (ch.bounceEnd - ch.at) / ch.bounces;
      const double width = std::max(0.4 * slot, 2 * dt_);
      const double into = std::fmod(t - ch.at, slot);
      if (into >= slot - width) state = !ch.closed;
    }
  }
  return state;
}

// An unknown curve number gives a full-length array of zeros.
std::vector<uint16_t> BreakerMechanism::curve(int curveId) const {
  std::vector<uint16_t> out(static_cast<size_t>(std::max(n_, 0)), 0);
  const std::vector<int> channels = channelList(breaks_);
  bool listed[12] = {};
  for (int c : channels) listed[c - 1] = true;
  for (long i = 0; i < n_; ++i) {
    const double t = static_cast<double>(i) * dt_;
    double v = 0;
    switch (curveId) {
      case 1:
        // 20 A corresponds to 2047 counts, so 2 A gives about 205.
        v = currentAmps(t) * 1000 * 2047 / 20000 + noiseAt(p_.seed, 1, i, 0.6 * p_.noise);
        break;
      case 2:
        // Reversed mounting mirrors the travel within the stroke, so the open position then reads
        // highest and overshoot on opening rises above it.
        v = kTravelBase + (p_.travelReversed ? p_.stroke - position(t) : position(t)) * countsPerMm_ +
            noiseAt(p_.seed, 2, i, p_.noise);
        break;
      case 3: {
        int word = 0;
        for (int c = 1; c <= 12; ++c)
          if (listed[c - 1] && closed(c, t)) word |= 1 << channelBit(c);
        v = word;
        break;
      }
      default:
        break;
    }
    out[static_cast<size_t>(i)] = curveId == 3 ? static_cast<uint16_t>(v) : clampWord(v);
  }
  return out;
}

// Lists the plan as laid out, including strokes and changes that fall after the last sample.
MechanismTruth BreakerMechanism::truth(double thresholdAmps) const {
  MechanismTruth t;
  t.changes = changes_;
  t.countsPerMm = countsPerMm_;
  const double G = std::min(p_.contactTravel, p_.stroke);
  for (const Motion& m : motions_) {
    MechanismTruth::Stroke s;
    s.start = m.start;
    s.end = m.start + m.T;
    s.from = m.from;
    s.to = m.to;
    const bool close = m.to > m.from;
    const double dist = close ? G - m.from : m.from - G;
    const double tc = timeToReach(m, dist);
    // A stroke that does not cross the contact gap has a distance of 0 or less, so its speed is
    // reported as 0.
    s.speed = tc >= m.accel ? m.speed : m.speed / m.accel * tc;
    // These are the set values, even where the next motion starts before the contact has settled.
    s.overshoot = m.overshoot;
    s.rebound = m.rebound;
    t.strokes.push_back(s);
  }
  for (const Coil& c : coils_) {
    t.commands.push_back(c.on);
    t.coilCuts.push_back(c.cut);
  }
  // Scans the noise-free current at the sample instants, so both times are multiples of the sample
  // interval. They stay 0 if the threshold is not exceeded, and gaps between commands are not
  // reported.
  bool any = false;
  for (long i = 0; i < n_; ++i) {
    const double at = static_cast<double>(i) * dt_;
    if (currentAmps(at) > thresholdAmps) {
      if (!any) t.firstAbove = at;
      t.lastAbove = at;
      any = true;
    }
  }
  return t;
}

}  // namespace sim
