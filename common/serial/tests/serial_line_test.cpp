/*
 * Exercises SerialLine directly against a pseudo-terminal, with the test acting as the far end
 * through the master descriptor. Each test opens the line itself, since several need it closed,
 * refused or set to a special rate first. They cover raw transfer, speeds, exclusive opening,
 * time-outs, purging, hang-ups and a large write.
 */
#include "serial/custom_baud.h"
#include "serial/serial_line.h"

#include "harness/pty_pair.h"

#include <QElapsedTimer>

#include <poll.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace serial;

namespace {

class SerialLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.open()); }
  void writeMaster(const QByteArray& b) {
    ASSERT_EQ(::write(pty.masterFd(), b.constData(), b.size()), b.size());
  }
  // Gathers output in 10 ms polls until n bytes or the time-out. It may return fewer than n, or
  // more, as each read takes up to 256 bytes; comparing the result with the expected bytes catches
  // both.
  QByteArray readMaster(int n, int timeoutMs = 1000) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < n && t.elapsed() < timeoutMs) {
      struct pollfd p{pty.masterFd(), POLLIN, 0};
      if (::poll(&p, 1, 10) > 0) {
        char buf[256];
        ssize_t r = ::read(pty.masterFd(), buf, sizeof buf);
        if (r > 0) out.append(buf, static_cast<int>(r));
      }
    }
    return out;
  }
  // Declared before line, so line closes before the pty goes.
  sim::PtyPair pty;
  SerialLine line;
};

}  // namespace

TEST_F(SerialLineTest, OpensRawAndMovesBytesBothWays) {
  LineSettings s;
  s.baudRate = 57600;
  ASSERT_TRUE(line.open(pty.slavePath(), s)) << line.errorString().toStdString();
  // Asks the kernel for the speed rather than trusting the settings passed in.
  EXPECT_EQ(readBaudRate(line.fd()), 57600);
  QByteArray frame("\xAA\x01\x00\x0D\x0A\xFF", 6);  // CR, LF and 0xFF pass unchanged
  ASSERT_TRUE(line.writeAll(frame));
  EXPECT_EQ(readMaster(6), frame);
  writeMaster(frame);
  EXPECT_EQ(line.readExactly(6, 1000), frame);
  EXPECT_EQ(line.bytesWaiting(), 0);
}

TEST_F(SerialLineTest, NonStandardBaudRate) {
  LineSettings s;
  // Neither 250000 nor 31250 is in standardSpeed, so both go through setCustomBaudRate, first from
  // open and then from configure on the open line.
  s.baudRate = 250000;
  ASSERT_TRUE(line.open(pty.slavePath(), s)) << line.errorString().toStdString();
  EXPECT_EQ(readBaudRate(line.fd()), 250000);
  s.baudRate = 31250;
  ASSERT_TRUE(line.configure(s));
  EXPECT_EQ(readBaudRate(line.fd()), 31250);
}

TEST_F(SerialLineTest, OnlyTerminalsOpenAndAPortOpensOnce) {
  // Opens as a file but fails the isatty check.
  EXPECT_FALSE(line.open("/dev/null", LineSettings{}));
  EXPECT_FALSE(line.errorString().isEmpty());
  EXPECT_FALSE(line.open("/nonexistent/tty", LineSettings{}));
  EXPECT_FALSE(line.open("NOTAPORT", LineSettings{}));
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  SerialLine second;
  // The flock belongs to the first open, so a second one is refused even within the same process.
  EXPECT_FALSE(second.open(pty.slavePath(), LineSettings{}));
}

TEST_F(SerialLineTest, WriteToClosedPortFails) {
  EXPECT_FALSE(line.writeAll("abc"));
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  line.close();
  EXPECT_FALSE(line.writeAll("abc"));
  EXPECT_EQ(line.bytesWaiting(), -1);
  EXPECT_TRUE(line.readWaiting().isEmpty());
}

TEST_F(SerialLineTest, ReadWithTimeOutWaitsThenGivesUp) {
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(line.read(10, 120).isEmpty());
  // Ten milliseconds under the 120 asked for, as slack for timer rounding.
  EXPECT_GE(t.elapsed(), 110);
  EXPECT_FALSE(line.waitForInput(30));
  writeMaster("xy");
  EXPECT_TRUE(line.waitForInput(500));
  EXPECT_EQ(line.read(10, 100), QByteArray("xy"));
}

TEST_F(SerialLineTest, PurgeDropsWaitingInput) {
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  writeMaster("stale");
  // Makes sure the bytes have arrived; otherwise purge could run on an empty queue and prove
  // nothing.
  ASSERT_TRUE(line.waitForInput(500));
  line.purge(true, true);
  EXPECT_EQ(line.bytesWaiting(), 0);
}

TEST_F(SerialLineTest, PortThatVanishesMidReadIsReported) {
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  writeMaster("ab");
  // Empties the queue before the hang-up, so the next read can find only the lost line.
  EXPECT_EQ(line.readExactly(2, 500), QByteArray("ab"));
  pty.closeMaster();
  QByteArray got = line.read(10, 500);
  EXPECT_TRUE(got.isEmpty());
  EXPECT_TRUE(line.hasVanished());
  EXPECT_FALSE(line.errorString().isEmpty());
  EXPECT_FALSE(line.writeAll("x"));
  EXPECT_EQ(line.bytesWaiting(), -1);
}

TEST_F(SerialLineTest, PortThatVanishesWhileOnlyPolledIsReported) {
  // A reader that only asks how much is waiting (and never reads) must see
  // the hang-up too.
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  EXPECT_EQ(line.bytesWaiting(), 0);
  pty.closeMaster();
  EXPECT_EQ(line.bytesWaiting(), -1);
  EXPECT_TRUE(line.hasVanished());
  EXPECT_FALSE(line.errorString().isEmpty());
}

TEST_F(SerialLineTest, ModemLinesOnAPtyAreHarmless) {
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  // The results are ignored on purpose: what matters is that the line still writes afterwards.
  line.setDtr(true);
  line.setRts(false);
  ASSERT_TRUE(line.writeAll("ok"));
  EXPECT_EQ(readMaster(2), QByteArray("ok"));
}

TEST_F(SerialLineTest, LargeWriteGoesOutWhole) {
  ASSERT_TRUE(line.open(pty.slavePath(), LineSettings{}));
  QByteArray big(20000, '\0');
  // The product wraps at 256 and, 7 being odd, runs through all 256 byte values before repeating,
  // so a lost or shifted byte shows up in the comparison.
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  QByteArray got;
  // Reads alongside the write: if the pty filled up with nobody draining it, writeAll would wait
  // until its time-out. got is compared only after join.
  std::thread reader([&] { got = readMaster(big.size(), 5000); });
  EXPECT_TRUE(line.writeAll(big, 5000));
  reader.join();
  EXPECT_EQ(got, big);
}
