// libTorvaUSB.so as the transformer tester uses it: loaded by name with
// dlopen, its two exports bound by name, and driven end to end against a
// simulated device over the socket backend.
#include "harness/usb_pipe_server.h"
#include "usb/socket_protocol.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>
#include <dlfcn.h>

namespace {

using TransferFn = int (*)(int pipe, unsigned char* buffer, int length, int timeoutMs);

// Answers each command line with "<command>:OK\r\n".
class LineSim : public sim::Simulator {
 public:
  LineSim() : Simulator("lines") {}
  ~LineSim() override { stop(); }

 protected:
  void onReceive(const QByteArray& bytes) override {
    // The two line-end bytes are cut off before the suffix is added, so "#M?\r\n" is answered with
    // "#M?:OK\r\n". Bytes that don't end in a line end get no answer.
    if (bytes.endsWith("\r\n")) reply(bytes.chopped(2) + ":OK\r\n");
  }
};

// Both function pointers stay null when the load fails or an export is missing, which SetUp()
// checks before a test calls through them.
struct Library {
  Library() {
    // RTLD_NOW makes an unresolved function fail the load here instead of at its first call.
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so they are looked up
    // through the handle.
    handle = ::dlopen("libTorvaUSB.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    readData = reinterpret_cast<TransferFn>(::dlsym(handle, "TRV_ReadData"));
    writeData = reinterpret_cast<TransferFn>(::dlsym(handle, "TRV_WriteData"));
  }
  void* handle = nullptr;
  TransferFn readData = nullptr;
  TransferFn writeData = nullptr;
};

// The tests in one process share this instance, and with it the library's own static pipe caller,
// so its state carries over from test to test.
Library& library() {
  static Library lib;  // loaded once and never unloaded, as the program does
  return lib;
}

class TorvaUsbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(library().handle, nullptr) << ::dlerror();
    ASSERT_NE(library().readData, nullptr);
    ASSERT_NE(library().writeData, nullptr);
    device.servePair(0, &sim);
    ASSERT_TRUE(device.start());
    ::setenv(usb::kSocketEnv, device.socketPath().toLocal8Bit().constData(), 1);
  }
  void TearDown() override { ::unsetenv(usb::kSocketEnv); }

  // The export takes a non-const buffer, hence the writable copy of the text.
  int send(const char* text, int timeoutMs = 1000) {
    QByteArray b(text);
    return library().writeData(1, reinterpret_cast<unsigned char*>(b.data()), b.size(), timeoutMs);
  }
  // A failed read and a zero-length one both return an empty array; last tells them apart (-1 or
  // 0).
  QByteArray receive(int timeoutMs = 1000) {
    unsigned char buf[1024];
    int n = library().readData(0, buf, 1023, timeoutMs);
    last = n;
    return n < 0 ? QByteArray() : QByteArray(reinterpret_cast<char*>(buf), n);
  }

  // Declared before the server that uses it, so it is destroyed after the server.
  LineSim sim;
  sim::UsbPipeServer device;
  int last = 0;
};

}  // namespace

TEST_F(TorvaUsbTest, OnlyTheTwoExportsAreVisible) {
  // These are the mangled names of usb::systemBackend() and usb::PipeCaller::read(int, unsigned
  // char*, int, int). dlsym also returns null for a name that doesn't exist, so keep them in step
  // with the real signatures.
  EXPECT_EQ(::dlsym(library().handle, "_ZN3usb13systemBackendEv"), nullptr);
  EXPECT_EQ(::dlsym(library().handle, "_ZN3usb10PipeCaller4readEiPhii"), nullptr);
}

TEST_F(TorvaUsbTest, CommandAndReplyEndToEnd) {
  ASSERT_EQ(send("#M?\r\n"), 5);
  EXPECT_EQ(receive(), QByteArray("#M?:OK\r\n"));
  ASSERT_EQ(send("#S11\r\n"), 6);
  EXPECT_EQ(receive(), QByteArray("#S11:OK\r\n"));
  EXPECT_EQ(sim.log().received(), QByteArray("#M?\r\n#S11\r\n"));
  EXPECT_EQ(sim.log().sent(), QByteArray("#M?:OK\r\n#S11:OK\r\n"));
}

TEST_F(TorvaUsbTest, WrongPipesBuffersAndLengthsFailWithoutTouchingTheDevice) {
  unsigned char buf[8] = {};
  EXPECT_EQ(library().readData(1, buf, 8, 100), -1);
  EXPECT_EQ(library().writeData(0, buf, 8, 100), -1);
  EXPECT_EQ(library().readData(-1, buf, 8, 100), -1);
  // Valid pipes are 0 to 13, so 14 is the first one past the end.
  EXPECT_EQ(library().writeData(14, buf, 8, 100), -1);
  EXPECT_EQ(library().readData(0, nullptr, 8, 100), -1);
  EXPECT_EQ(library().writeData(1, buf, -1, 100), -1);
  EXPECT_EQ(device.connections(), 0);
  EXPECT_TRUE(sim.log().entries().empty());
}

TEST_F(TorvaUsbTest, NoReplyIsMinusOneAfterTheTimeOut) {
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  ASSERT_EQ(send("#M?\r\n"), 5);
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(receive(400), QByteArray());
  EXPECT_EQ(last, -1);
  // Allows 10 ms of timer slack below the 400 ms time-out.
  EXPECT_GE(t.elapsed(), 390);
  sim.clearFaults();
  ASSERT_EQ(send("#M?\r\n"), 5);
  EXPECT_EQ(receive(), QByteArray("#M?:OK\r\n"));
}

TEST_F(TorvaUsbTest, DeviceGoneAndBackUnderANewPath) {
  ASSERT_EQ(send("#M?\r\n"), 5);
  ASSERT_EQ(receive(), QByteArray("#M?:OK\r\n"));
  device.stop();
  EXPECT_EQ(send("#M?\r\n"), -1);
  EXPECT_EQ(receive(100), QByteArray());
  ASSERT_TRUE(device.start());
  ::setenv(usb::kSocketEnv, device.socketPath().toLocal8Bit().constData(), 1);
  ASSERT_EQ(send("#M?\r\n"), 5);
  EXPECT_EQ(receive(), QByteArray("#M?:OK\r\n"));
}

// Uses no fixture, so no server is started and no socket path is set.
TEST(TorvaUsbNoDevice, EveryCallFailsWhileNoDeviceIsListed) {
  ASSERT_NE(library().handle, nullptr);
  ::unsetenv(usb::kSocketEnv);
  unsigned char buf[4] = {'#', 'M', '?', '\r'};
  // The id file beside the library lists no device, so nothing is opened.
  EXPECT_EQ(library().writeData(1, buf, 4, 100), -1);
  EXPECT_EQ(library().readData(0, buf, 4, 100), -1);
}
