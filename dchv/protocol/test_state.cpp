/*
 * Translates the mode and codes of a status frame into what the test panel shows: text, lamps and
 * progress. The functions keep no state. stateRow may ask for the set voltage to be replaced by
 * the measured one, and the caller has to carry that value into later computeProgress calls.
 */
#include "protocol/test_state.h"

#include <cmath>

namespace plorn {

LampColors lampColors(LampPattern p) {
  switch (p) {
    case LampPattern::On: return {LampColor::White, LampColor::Red, LampColor::White};
    // The red lamp stays lit beside the yellow one because the high voltage is still on at 0.75U.
    case LampPattern::Low: return {LampColor::Yellow, LampColor::Red, LampColor::White};
    case LampPattern::Off: break;
  }
  return {LampColor::White, LampColor::White, LampColor::Green};
}

QString idleStateText() { return QStringLiteral("当前状态：高压断,可以进行试验"); }

std::optional<StateRow> stateRow(TestMode mode, int code) {
  using P = LampPattern;
  const bool manual = mode == TestMode::Manual;
  const bool automatic = mode == TestMode::Automatic;
  const bool arrester = mode == TestMode::Arrester;
  if (!manual && !automatic && !arrester) return std::nullopt;
  // takes defaults to false, so only the state 6 rows below can set takesMeasuredVoltage.
  auto row = [](const char* text, P lamps, bool takes = false) {
    return std::optional<StateRow>(StateRow{QString::fromUtf8(text), lamps, takes});
  };
  switch (code) {
    case 0: return row("当前状态：高压断,可以进行试验", P::Off);
    case 3:
      if (manual) return row("当前状态：高压通,可以进行试验", P::On);
      return row("当前状态：高压通,正在升压", P::On);
    case 5:
      // Automatic mode has no 0.75U phase, so codes 5, 9 and 12 have no row there.
      if (automatic) return std::nullopt;
      return row("当前状态：高压通,正在自动降压到0.75U", P::Low);
    case 6:
      if (arrester) return row("当前状态：高压通,电流(1mA),正在倒计时", P::On, true);
      // Passing manual as the flag makes manual mode take over the measured voltage while
      // automatic keeps the entered one. With 1000 measured here, a later 750 reads as 75%.
      return row("当前状态：高压通,电压达到试验电压,正在倒计时", P::On, manual);
    case 7:
      if (arrester) return std::nullopt;
      return row("当前状态：高压通,倒计时结束,正在自动降压", P::On);
    case 8:
      if (manual) return row("当前状态：高压通,正在降压", P::On);
      if (automatic) return row("当前状态：高压通,正在自动降压", P::On);
      return std::nullopt;
    case 9:
      if (manual) return row("当前状态：高压通,自动降到0.75U,正在倒计时", P::Low);
      if (arrester) return row("当前状态：高压通,降到0.75U,正在倒计时", P::Low);
      return std::nullopt;
    case 12:
      // Same text as state 7, but with the yellow lamp, since the arrester countdown ends at
      // 0.75U.
      if (arrester) return row("当前状态：高压通,倒计时结束,正在自动降压", P::Low);
      return std::nullopt;
  }
  return std::nullopt;
}

QString protectionText(int code) {
  switch (code) {
    case 1: return QStringLiteral("当前状态：仪器低压过压保护........");
    case 2: return QStringLiteral("当前状态：仪器低压过流保护.....");
    case 3: return QStringLiteral("当前状态：仪器高压压过压保护.......");
    case 4: return QStringLiteral("当前状态：仪器高压压过流保护.........");
  }
  return QString();
}

Progress computeProgress(TestMode mode, int state, int voltage, int current,
                         int setVoltageTenths, int currentLimit) {
  // The voltage ratio is the measured voltage in per cent of the set voltage,
  // both in tenths of kV, so equal values read exactly 100.
  const double vRatio =
      setVoltageTenths > 0 ? voltage * 100.0 / static_cast<double>(setVoltageTenths) : 0.0;
  // Only the bar position is limited; the label may go past it. 1200 of 1000 puts the bar at 100
  // and shows "120%".
  auto clamp = [](long long v) { return static_cast<int>(v < 0 ? 0 : v > 100 ? 100 : v); };
  auto suffix = [](long long v) { return QString::number(v) + QStringLiteral("%  "); };
  Progress p;
  if (mode == TestMode::Arrester) {
    // While the arrester voltage rises and during the 1 mA countdown, progress follows the
    // current; in its other states it follows the voltage.
    if (state == 3 || state == 6) {
      const double cRatio = currentLimit > 0 ? current * 100.0 / currentLimit : 0.0;
      const long long whole = currentLimit > 0 ? (current * 100LL) / currentLimit : 0;
      p.position = clamp(whole);
      // The label rounds while the bar truncates: 995 of 1000 uA is 99.5, so the bar stands at 99
      // and the label says "100%".
      p.label = suffix(static_cast<long long>(std::floor(cRatio + 0.5)));
    } else {
      p.position = clamp(static_cast<long long>(std::trunc(vRatio)));
      p.label = suffix(static_cast<long long>(std::floor(vRatio + 0.5)));
    }
    return p;
  }
  // Manual and automatic modes truncate the label as well, so 999 of 1000 shows "99%" and 100
  // appears only once the set voltage is reached.
  const long long whole = static_cast<long long>(std::trunc(vRatio));
  p.position = vRatio > 100 ? 100 : clamp(whole);
  p.label = suffix(whole);
  return p;
}

}  // namespace plorn
