/*
 * Pins down when the instrument clock counts as needing to be set against the computer's time, and
 * the byte layout of the command that sets it. A helper turns a QDateTime into the instrument's
 * clock fields, so both sides of a comparison start from the same kind of value.
 */
#include "protocol/clock_check.h"

#include <gtest/gtest.h>

using namespace quorvex;

namespace {
InstrumentClock clockAt(const QDateTime& t) {
  InstrumentClock c;
  c.hour = t.time().hour();
  c.minute = t.time().minute();
  c.second = t.time().second();
  c.year2 = t.date().year() - 2000;
  c.month = t.date().month();
  c.day = t.date().day();
  return c;
}
}  // namespace

TEST(ClockCheck, ToleranceAndDateByTable) {
  // Noon keeps the 120 s rows on the same date, so they test the tolerance alone.
  const QDateTime computer(QDate(2026, 3, 14), QTime(12, 0, 0));
  const struct {
    const char* what;
    QDateTime instrument;
    bool set;
  } cases[] = {
      {"same time", computer, false},
      {"119 s behind", computer.addSecs(-119), false},
      {"119 s ahead", computer.addSecs(119), false},
      {"120 s behind", computer.addSecs(-120), true},
      {"120 s ahead", computer.addSecs(120), true},
      {"other day, same time", computer.addDays(1), true},
      {"other month", computer.addMonths(-1), true},
      {"other year", computer.addYears(1), true},
  };
  for (const auto& c : cases) EXPECT_EQ(clockNeedsSetting(clockAt(c.instrument), computer), c.set) << c.what;
}

// The clocks are just 40 s apart, within the tolerance, yet the differing date alone must ask for
// setting.
TEST(ClockCheck, AcrossMidnightTheDateDiffers) {
  const QDateTime computer(QDate(2026, 3, 15), QTime(0, 0, 10));
  const QDateTime instrument(QDate(2026, 3, 14), QTime(23, 59, 30));
  EXPECT_TRUE(clockNeedsSetting(clockAt(instrument), computer));
}

TEST(ClockCheck, CommandDataIsTheComputersTime) {
  const CommandData d = clockCommandData(QDateTime(QDate(2026, 12, 31), QTime(23, 58, 7)));
  // The order is the one decodeClockAndDevice reads, time first and the year less 2000, followed
  // by three zeros.
  EXPECT_EQ(d, (CommandData{23, 58, 7, 26, 12, 31, 0, 0, 0}));
}
