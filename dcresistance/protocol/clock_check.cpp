/*
 * Decides whether the instrument's clock has to be set and lays out the bytes that set it, with
 * years counted from 2000.
 */
#include "protocol/clock_check.h"

#include <cstdlib>

namespace quorvex {

bool clockNeedsSetting(const InstrumentClock& in, const QDateTime& computer) {
  const QDate d = computer.date();
  const QTime t = computer.time();
  if (in.year2 == d.year() - 2000 && in.month == d.month() && in.day == d.day()) {
    const int instrumentSeconds = in.hour * 3600 + in.minute * 60 + in.second;
    const int computerSeconds = t.hour() * 3600 + t.minute() * 60 + t.second();
    // On one date, 10:00:00 against 10:01:59 is 119 s and stands; 10:02:00 is 120 s and is set.
    // Across midnight even 2 s lead to a setting, because the dates differ.
    if (std::abs(instrumentSeconds - computerSeconds) < kClockToleranceSeconds) return false;
  }
  return true;
}

CommandData clockCommandData(const QDateTime& computer) {
  const QDate d = computer.date();
  const QTime t = computer.time();
  CommandData data{};
  data[0] = static_cast<std::uint8_t>(t.hour());
  data[1] = static_cast<std::uint8_t>(t.minute());
  data[2] = static_cast<std::uint8_t>(t.second());
  data[3] = static_cast<std::uint8_t>(d.year() - 2000);
  data[4] = static_cast<std::uint8_t>(d.month());
  data[5] = static_cast<std::uint8_t>(d.day());
  return data;
}

}  // namespace quorvex
