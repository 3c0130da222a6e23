// The instrument's clock: read it (F1) and set it to the computer's time
// (F0), over the link in use, with the busy window over RS-232 and the
// failure messages through the link host.
#pragma once

#include <QDateTime>
#include <QStringList>

namespace brevik {

struct TClockFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  static TClockFields of(const QDateTime& t);
  // The six box texts: the year as a plain number, the rest "%.2d".
  QStringList texts() const;
};

enum class TClockRead {
  Failed,    // no reply, a refusal, a failed transfer: the operator was told
  Read,      // *out holds the instrument's clock
  Unchanged  // an answer that is no clock of six fields: nothing to show
};

// "读取": F1 AA 55 over RS-232 (a reply of exactly 10 bytes is a clock), or
// one USB transfer whose reply must begin F1 06.
TClockRead ReadInstrumentClock(TClockFields* out);

// "设置": the clock-set frame F0 06 yy mo dd hh mi ss AA 55 from the given
// time (yy = year - 2000; a year outside 2000..2255 cannot be sent). Over USB
// the reply must begin F0. False after the failure message.
bool SetInstrumentClock(const QDateTime& now);

}  // namespace brevik
