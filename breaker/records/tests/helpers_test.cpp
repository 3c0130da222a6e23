/*
 * Checks the string, tick, delay and trace helpers at their edges.
 */
#include "records/helpers.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace brevik {
namespace {

TEST(Helpers, Strings) {
  // Asking for more characters than there are gives the whole string, and a negative count gives
  // an empty one. Counts are in characters, not UTF-8 bytes.
  EXPECT_EQ(StrRight("abc", 5), "abc");
  EXPECT_EQ(StrRight("abcdef", 2), "ef");
  EXPECT_EQ(StrLeft("abc", 0), "");
  EXPECT_EQ(StrLeft("abc", 2), "ab");
  EXPECT_EQ(StrLeft("abc", -1), "");
  EXPECT_EQ(StrRight(QString::fromUtf8("开关动特性"), 2), QString::fromUtf8("特性"));
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("/opt/brevik"), "/opt/brevik/");
  EXPECT_EQ(AddBackslash("/opt/brevik/"), "/opt/brevik/");
}

TEST(Helpers, TickDifferenceWrapsAround) {
  // Unsigned subtraction wraps: 0x10 steps up to the overflow and 0x10 after it make 0x20.
  EXPECT_EQ(TickDifference(0xFFFFFFF0u, 0x10u), 0x20u);
  EXPECT_EQ(TickDifference(100, 250), 150u);
}

TEST(Helpers, DelayProcessesEventsAndZeroReturnsAtOnce) {
  bool fired = false;
  // The timer can fire only if Delay runs the event loop while it waits.
  QTimer::singleShot(5, [&] { fired = true; });
  QElapsedTimer t;
  t.start();
  Delay(0);
  EXPECT_LT(t.elapsed(), 50);
  Delay(60);
  EXPECT_GE(t.elapsed(), 60);
  EXPECT_TRUE(fired);
}

TEST(Helpers, TraceTexts) {
  const uint8_t frame[] = {0xF5, 0x01, 0xAA, 0x55, 0x0B};
  EXPECT_EQ(HexTrace(QString::fromUtf8("发送"), frame, 5), QString::fromUtf8("发送 F5 01 AA 55 0B"));
  EXPECT_EQ(HexTrace("x", frame, 0), "x");
  QStringList lines;
  SetLogSink([&](const QString& s) { lines << s; });
  TraceSend(frame, 2);
  TraceReceive(frame + 2, 2);
  // The sink holds a reference to the local lines, so it must be removed before the test returns.
  SetLogSink(nullptr);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], QString::fromUtf8("发送 F5 01"));
  EXPECT_EQ(lines[1], QString::fromUtf8("收到 AA 55"));
}

}  // namespace
}  // namespace brevik
