// The rule that keeps the instrument's clock in step with the computer's: the
// clock is set when the date differs, or when the times of day differ by
// 120 s or more.
#pragma once

#include "protocol/command_frame.h"
#include "protocol/reply_dispatcher.h"

#include <QDateTime>

namespace quorvex {

constexpr int kClockToleranceSeconds = 120;

bool clockNeedsSetting(const InstrumentClock& instrument, const QDateTime& computer);

// The data bytes of command 0x57 for the computer's local time: hour, minute,
// second, year - 2000, month, day.
CommandData clockCommandData(const QDateTime& computer);

}  // namespace quorvex
