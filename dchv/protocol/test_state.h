// What a live status frame means for the test panel: the state text and lamp
// pattern of each test state code per test mode, the protection texts, and
// the progress rule. Plain code; the panel applies it.
#pragma once

#include "protocol/device_command.h"

#include <QString>

#include <optional>

namespace plorn {

enum class LampColor { White, Red, Yellow, Green };
enum class LampPattern { Off, On, Low };

struct LampColors {
  LampColor shape1, shape2, shape3;  // above "0.75U", "高压通", "高压断"
};
LampColors lampColors(LampPattern p);

struct StateRow {
  QString text;  // "当前状态：..."
  LampPattern lamps = LampPattern::Off;
  bool takesMeasuredVoltage = false;  // the set voltage becomes the measured one
};

// The row for a state code in a mode; nothing when the code has no entry.
std::optional<StateRow> stateRow(TestMode mode, int code);

// The text of protection codes 1..4; empty for any other code.
QString protectionText(int code);

// The idle text the panel shows after a result.
QString idleStateText();

struct Progress {
  int position = 0;  // 0..100, for the bar
  QString label;     // "%d%  "
};

// voltage: tenths of kV; current: uA; setVoltageTenths: the set voltage in
// tenths as sent (or as measured at state 6); currentLimit: uA. A zero
// divisor gives 0.
Progress computeProgress(TestMode mode, int state, int voltage, int current,
                         int setVoltageTenths, int currentLimit);

}  // namespace plorn
