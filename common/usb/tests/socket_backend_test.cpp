// The socket backend end to end: pipe calls against a simulator served by
// sim::UsbPipeServer, with the faults a cable and an instrument bring.
#include "harness/usb_pipe_server.h"
#include "usb/pipe_caller.h"
#include "usb/socket_backend.h"
#include "usb/socket_protocol.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <chrono>
#include <thread>

namespace {

// Answers "ping" with "pong", "two" with two blocks, "big N" with N bytes
// counting up, and anything else not at all.
class BlockSim : public sim::Simulator {
 public:
  BlockSim() : Simulator("blocks") {}
  ~BlockSim() override { stop(); }

 protected:
  void onReceive(const QByteArray& bytes) override {
    if (bytes == "ping") reply("pong");
    else if (bytes == "two") {
      reply("one");
      reply("two");
    } else if (bytes.startsWith("big ")) {
      int n = bytes.mid(4).toInt();
      QByteArray b(n, '\0');
      for (int i = 0; i < n; ++i) b[i] = static_cast<char>(i * 7);
      reply(b);
    }
  }
};

class SocketBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device.servePair(0, &sim);
    QString error;
    ASSERT_TRUE(device.start(QString(), &error)) << error.toStdString();
    point();
  }
  void TearDown() override { ::unsetenv(usb::kSocketEnv); }
  void point() { ::setenv(usb::kSocketEnv, device.socketPath().toLocal8Bit().constData(), 1); }

  int write(const QByteArray& b, int pipe = 1, int ms = 1000) {
    return caller.write(pipe, reinterpret_cast<const unsigned char*>(b.constData()), b.size(), ms);
  }
  QByteArray read(int len, int ms = 1000, int pipe = 0) {
    std::vector<unsigned char> buf(static_cast<size_t>(len) + 1);
    int n = caller.read(pipe, buf.data(), len, ms);
    lastRead = n;
    return n < 0 ? QByteArray() : QByteArray(reinterpret_cast<char*>(buf.data()), n);
  }

  BlockSim sim;
  sim::UsbPipeServer device;
  usb::SocketBackend backend;
  usb::PipeCaller caller{backend, [] { return std::vector<usb::DeviceId>{}; }, 14};
  int lastRead = 0;
};

}  // namespace

TEST_F(SocketBackendTest, BlocksCrossWholeInBothDirections) {
  ASSERT_EQ(write("ping"), 4);
  EXPECT_EQ(read(1023), QByteArray("pong"));
  EXPECT_EQ(caller.devicePath(), "socket:" + device.socketPath().toStdString());
  // Two replies stay two transfers.
  ASSERT_EQ(write("two"), 3);
  ASSERT_TRUE(sim.waitForSent(10, 2000));
  EXPECT_EQ(read(1023), QByteArray("one"));
  EXPECT_EQ(read(1023), QByteArray("two"));
  auto log = sim.log().entries();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].dir, sim::LogEntry::Dir::FromProgram);
  EXPECT_EQ(log[0].bytes, QByteArray("ping"));
  EXPECT_EQ(sim.log().received(), QByteArray("pingtwo"));
  // The connection is kept between calls, not made per call.
  EXPECT_EQ(device.connections(), 1);
}

TEST_F(SocketBackendTest, LongBlockIsHandedOverInPiecesAndNeverPastTheBuffer) {
  ASSERT_EQ(write("big 2500"), 8);
  QByteArray got;
  for (int i = 0; i < 3; ++i) got += read(1023);
  EXPECT_EQ(got.size(), 2500);
  for (int i = 0; i < got.size(); ++i) ASSERT_EQ(static_cast<quint8>(got[i]), static_cast<quint8>(i * 7)) << i;
  // A 200000-byte block in one read.
  ASSERT_EQ(write("big 200000"), 10);
  QByteArray block = read(200000, 5000);
  EXPECT_EQ(block.size(), 200000);
  EXPECT_EQ(static_cast<quint8>(block[199999]), static_cast<quint8>(199999 * 7));
}

TEST_F(SocketBackendTest, SplitAndMergedRepliesAreTwoBlocksAndOneBlock) {
  sim::Faults f;
  f.splitAt = 2;
  f.splitPauseMs = 50;
  f.count = 1;
  sim.setFaults(f);
  write("ping");
  EXPECT_EQ(read(1023), QByteArray("po"));
  EXPECT_EQ(read(1023), QByteArray("ng"));
  f = sim::Faults{};
  f.merge = true;
  f.count = 2;
  sim.setFaults(f);
  write("two");
  EXPECT_EQ(read(1023), QByteArray("onetwo"));
}

TEST_F(SocketBackendTest, NoReplyTimesOutAfterTheTimeOutAndZeroDoesNotWait) {
  ASSERT_EQ(write("ping"), 4);  // make the connection
  read(10);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(read(10, 300), QByteArray());
  EXPECT_EQ(lastRead, -1);
  EXPECT_GE(t.elapsed(), 290);
  t.restart();
  EXPECT_EQ(read(10, 0), QByteArray());
  EXPECT_EQ(lastRead, -1);
  EXPECT_LT(t.elapsed(), 250);
  // A block already there is taken at once with a time-out of 0.
  write("ping");
  ASSERT_TRUE(sim.waitForSent(8, 2000));
  EXPECT_EQ(read(10, 0), QByteArray("pong"));
  EXPECT_TRUE(caller.deviceFound());
}

TEST_F(SocketBackendTest, MissingPipePairFailsTheOpen) {
  EXPECT_EQ(write("ping", 3), -1);
  EXPECT_EQ(read(10, 100, 2), QByteArray());
  EXPECT_EQ(lastRead, -1);
  // The device itself is fine.
  EXPECT_EQ(write("ping", 1), 4);
  EXPECT_EQ(read(10), QByteArray("pong"));
}

TEST_F(SocketBackendTest, ReplugUnderANewPathIsFoundByTheCallThatNoticesIt) {
  ASSERT_EQ(write("ping"), 4);
  ASSERT_EQ(read(10), QByteArray("pong"));
  std::string oldPath = caller.devicePath();
  device.stop();
  ASSERT_TRUE(device.start());
  point();
  ASSERT_NE(device.socketPath().toStdString(), oldPath.substr(7));
  EXPECT_EQ(write("ping"), 4);
  EXPECT_EQ(read(10), QByteArray("pong"));
  EXPECT_NE(caller.devicePath(), oldPath);
}

TEST_F(SocketBackendTest, UnpluggedDeviceFailsUntilItIsBack) {
  ASSERT_EQ(write("ping"), 4);
  ASSERT_EQ(read(10), QByteArray("pong"));
  device.stop();
  EXPECT_EQ(read(10, 200), QByteArray());  // the connection went with the device
  EXPECT_EQ(write("ping"), -1);
  EXPECT_FALSE(caller.deviceFound());
  EXPECT_EQ(write("ping"), -1);
  ASSERT_TRUE(device.start());
  point();
  EXPECT_EQ(write("ping"), 4);
  EXPECT_EQ(read(10), QByteArray("pong"));
}

TEST_F(SocketBackendTest, SimulatorHangingUpFailsOneTransferThenTheNextCallConnectsAgain) {
  ASSERT_EQ(write("ping"), 4);
  ASSERT_EQ(read(10), QByteArray("pong"));
  sim.hangUp();
  EXPECT_EQ(read(10, 2000), QByteArray());
  EXPECT_EQ(lastRead, -1);
  EXPECT_EQ(write("ping"), 4);
  EXPECT_EQ(read(10), QByteArray("pong"));
  EXPECT_EQ(device.connections(), 2);
}

TEST_F(SocketBackendTest, SystemBackendFollowsTheEnvironment) {
  usb::PipeCaller viaSystem(usb::systemBackend(), [] { return std::vector<usb::DeviceId>{}; }, 14);
  const unsigned char ping[] = {'p', 'i', 'n', 'g'};
  unsigned char buf[16];
  ASSERT_EQ(viaSystem.write(1, ping, 4, 1000), 4);
  ASSERT_EQ(viaSystem.read(0, buf, sizeof buf, 1000), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "pong");
  ::setenv(usb::kSocketEnv, "/nonexistent/usb-device", 1);
  EXPECT_EQ(usb::systemBackend().enumerate({}), (std::vector<std::string>{"socket:/nonexistent/usb-device"}));
  EXPECT_FALSE(usb::systemBackend().testOpen("socket:/nonexistent/usb-device"));
  EXPECT_EQ(usb::splitSocketPaths(":/a::/b:"), (std::vector<std::string>{"/a", "/b"}));
}

// Programs started with one environment each reach their own device:
// SUITE_USB_SOCKET_<PROGRAM> wins over SUITE_USB_SOCKET for that program.
TEST_F(SocketBackendTest, TheProgramsOwnVariableWins) {
  const std::string own = std::string(usb::kSocketEnv) + "_USB_TESTS";
  ::setenv(usb::kSocketEnv, "/nonexistent/other-device", 1);
  ::setenv(own.c_str(), device.socketPath().toLocal8Bit().constData(), 1);
  EXPECT_EQ(usb::systemBackend().enumerate({}),
            (std::vector<std::string>{"socket:" + device.socketPath().toStdString()}));
  ::unsetenv(own.c_str());
  EXPECT_EQ(usb::systemBackend().enumerate({}), (std::vector<std::string>{"socket:/nonexistent/other-device"}));
  ::unsetenv(usb::kSocketEnv);
  // Neither set: no simulated device, the real backend is asked.
  EXPECT_TRUE(usb::socketPathsFromEnvironment().empty());
}

TEST_F(SocketBackendTest, AWaitingReadDoesNotHoldUpAWriteOnTheOtherPipe) {
  ASSERT_EQ(write("ping"), 4);
  ASSERT_EQ(read(10), QByteArray("pong"));
  usb::PipeCaller reader(backend, [] { return std::vector<usb::DeviceId>{}; }, 14);
  QByteArray got;
  std::thread t([&] {
    unsigned char buf[16];
    int n = reader.read(0, buf, sizeof buf, 3000);
    if (n > 0) got = QByteArray(reinterpret_cast<char*>(buf), n);
  });
  // Give the reader time to be waiting on pipe 0 of the same connection (the
  // test passes either way when it is not yet; it only proves more when it is).
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(write("ping"), 4);
  t.join();
  EXPECT_EQ(got, QByteArray("pong"));
  EXPECT_LT(timer.elapsed(), 2500);
}
