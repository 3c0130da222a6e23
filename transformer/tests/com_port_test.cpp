/*
 * Exercises CComPort against pseudo-terminals instead of real serial hardware. SUITE_PORTS maps
 * COM numbers to device paths, the test writes or reads the master end, and the port works on the
 * slave end. The cases cover naming, opening, reads that do not block, byte counts of sends, and
 * what a closed or vanished port returns.
 */
#include "link/com_port.h"

#include "harness/pty_pair.h"
#include "link_fixture.h"

#include <QElapsedTimer>

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

using varnex::CComPort;
using varnex_test::EnvGuard;

TEST(CComPort, PortNamesUpToNineAndFromTen) {
  EXPECT_EQ(CComPort::portName(1), "COM1");
  EXPECT_EQ(CComPort::portName(9), "COM9");
  // Windows needs the device prefix from COM10 on; the plain names reach only to COM9.
  EXPECT_EQ(CComPort::portName(10), "\\\\.\\COM10");
}

TEST(CComPort, OpensThroughThePortTableAndReadsWhatWaits) {
  sim::PtyPair nine, ten;
  ASSERT_TRUE(nine.open());
  ASSERT_TRUE(ten.open());
  EnvGuard ports("SUITE_PORTS",
                 ("COM4=/nonexistent/tty;COM9=" + nine.slavePath() + ";COM10=" + ten.slavePath()).toLocal8Bit());
  CComPort p9, p10, missing;
  // COM4 is in the table but its path does not exist, so Open() must fail and leave the port
  // closed.
  EXPECT_FALSE(missing.Open(4, 19200));
  EXPECT_FALSE(missing.IsOpen());
  ASSERT_TRUE(p9.Open(9, 19200));
  ASSERT_TRUE(p10.Open(10, 9600));
  EXPECT_EQ(p10.devicePath(), ten.slavePath());
  // Open again with another rate: true, nothing changes.
  EXPECT_TRUE(p9.Open(9, 300));

  char buf[16];
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(p9.Read(buf, 3), 0);  // nothing waiting: at once
  EXPECT_LT(t.elapsed(), 200);

  ASSERT_EQ(::write(nine.masterFd(), "12345", 5), 5);
  // The bytes cross the pseudo-terminal with some delay, so the test waits until all five are
  // queued before it checks how a three-byte read splits them.
  ASSERT_TRUE(platform::waitUntil([&] { return p9.GetInQueue() == 5; }, 1000));
  EXPECT_EQ(p9.Read(buf, 3), 3);
  EXPECT_EQ(QByteArray(buf, 3), "123");
  EXPECT_EQ(p9.GetInQueue(), 2);
  EXPECT_EQ(p9.Read(buf, sizeof buf), 2);
  EXPECT_EQ(QByteArray(buf, 2), "45");

  EXPECT_EQ(p10.SendString("#M?\r\n"), 5);
  // The bytes went out one at a time: gather them, however they come.
  QByteArray got;
  ASSERT_TRUE(platform::waitUntil(
      [&] {
        struct pollfd p{ten.masterFd(), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
          char buf[16];
          const ssize_t n = ::read(ten.masterFd(), buf, sizeof buf);
          if (n > 0) got.append(buf, static_cast<int>(n));
        }
        return got.size() >= 5;
      },
      2000));
  EXPECT_EQ(got, "#M?\r\n");

  EXPECT_TRUE(p9.Close());
  EXPECT_FALSE(p9.IsOpen());
  EXPECT_EQ(p9.SendString("x"), 0);
  EXPECT_EQ(p9.GetInQueue(), 0);
  EXPECT_TRUE(p9.Close());
}

TEST(CComPort, PortZeroOrBaudZeroFailsSilently) {
  CComPort p;
  EXPECT_FALSE(p.Open(0, 0));
  EXPECT_FALSE(p.IsOpen());
}

TEST(CComPort, AVanishedPortReportsTheBytesThatReallyWentOut) {
  sim::PtyPair pty;
  ASSERT_TRUE(pty.open());
  EnvGuard ports("SUITE_PORTS", ("COM2=" + pty.slavePath()).toLocal8Bit());
  CComPort p;
  ASSERT_TRUE(p.Open(2, 19200));
  pty.closeMaster();
  char buf[4];
  EXPECT_EQ(p.Read(buf, 4), 0);
  // The command is six bytes long. With the master end closed, a count below six tells the caller
  // that not everything went out.
  EXPECT_LT(p.SendString("#V10\r\n"), 6);
}
