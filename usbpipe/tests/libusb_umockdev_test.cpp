// The libusb backend against a device emulated by umockdev: real libusb
// code and real usbfs ioctls, no hardware. Also the library itself, loaded
// from a folder with its id file beside it.
#include "emulated_usb_device.h"

#include "usb/libusb_backend.h"
#include "usb/pipe_caller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <dlfcn.h>

namespace {

constexpr uint16_t kVendor = 0x1a2b, kProduct = 0x3c4d;

std::vector<EmulatedEndpoint> instrumentEndpoints() {
  return {{0x81, 2, 64},   // pipe 0: bulk IN
          {0x01, 2, 64},   // pipe 1: bulk OUT
          {0x83, 3, 8},    // pipe 2: interrupt IN
          {0x84, 2, 64}};  // pipe 3: IN where a write pipe should be
}

long long msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

class LibusbUmockdevTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device.plug(5)); }

  int write(const std::string& s, int pipe = 1, int ms = 1000) {
    return caller.write(pipe, reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), ms);
  }
  // Reads into a buffer with guard bytes behind it, which must stay untouched.
  std::string read(int len, int ms = 1000, int pipe = 0) {
    std::vector<unsigned char> buf(static_cast<size_t>(len) + 80, 0xee);
    lastRead = caller.read(pipe, buf.data(), len, ms);
    for (size_t i = static_cast<size_t>(len); i < buf.size(); ++i)
      EXPECT_EQ(buf[i], 0xee) << "written past the buffer at " << i;
    return lastRead < 0 ? std::string() : std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(lastRead));
  }

  EmulatedUsbDevice device{kVendor, kProduct, 0, instrumentEndpoints()};
  usb::LibusbBackend backend;
  std::vector<usb::DeviceId> ids{{kVendor, kProduct, -1}};
  usb::PipeCaller caller{backend, [this] { return ids; }, 14};
  int lastRead = 0;
};

}  // namespace

TEST_F(LibusbUmockdevTest, FindsTheDeviceAndMovesBlocksBothWays) {
  EXPECT_EQ(backend.enumerate(ids), (std::vector<std::string>{"usb:001:005:0"}));
  ASSERT_EQ(write("#M?\r\n"), 5);
  EXPECT_EQ(device.written(0x01), "#M?\r\n");
  device.queueIn(0x81, "M:OK\r\n");
  EXPECT_EQ(read(1023), "M:OK\r\n");
  EXPECT_EQ(caller.devicePath(), "usb:001:005:0");
  // The interrupt pipe.
  device.queueIn(0x83, "\x01\x02");
  EXPECT_EQ(read(8, 1000, 2), "\x01\x02");
  // A block queued before the read is there at once, even with a time-out of 0.
  device.queueIn(0x81, "now");
  EXPECT_EQ(read(64, 0), "now");
}

TEST_F(LibusbUmockdevTest, DevicesOutsideTheIdTableAreNeverTouched) {
  struct Case {
    std::vector<usb::DeviceId> table;
    bool found;
  } cases[] = {
      {{}, false},                              // an empty table finds nothing
      {{{kVendor, 0x0001, -1}}, false},         // other product
      {{{0x0001, kProduct, -1}}, false},        // other vendor
      {{{kVendor, kProduct, 1}}, false},        // other interface
      {{{kVendor, kProduct, 0}}, true},
  };
  for (const Case& c : cases) {
    ids = c.table;
    usb::PipeCaller fresh(backend, [this] { return ids; }, 14);
    EXPECT_EQ(fresh.write(1, reinterpret_cast<const unsigned char*>("x"), 1, 100), c.found ? 1 : -1);
    EXPECT_EQ(fresh.deviceFound(), c.found);
  }
  EXPECT_EQ(device.written(0x01), "x");
  // Only the matching case claims the interface: once in the probe, once
  // for the transfer.
  EXPECT_EQ(device.claims(), 2);
}

TEST_F(LibusbUmockdevTest, ADeviceWhoseInterfaceIsHeldElsewhereLosesTheProbe) {
  device.setClaimRefused(true);
  EXPECT_EQ(write("x"), -1);
  EXPECT_FALSE(caller.deviceFound());
  EXPECT_EQ(device.written(0x01), "");
  // Released by the other program: found at the next call.
  device.setClaimRefused(false);
  EXPECT_EQ(write("x"), 1);
  EXPECT_TRUE(caller.deviceFound());
}

TEST_F(LibusbUmockdevTest, MissingEndpointOrWrongDirectionIsAFailedOpen) {
  EXPECT_EQ(write("abc", 3), -1);   // endpoint 3 is IN
  EXPECT_EQ(read(8, 100, 4), "");   // no endpoint 4
  EXPECT_EQ(lastRead, -1);
  // Only the probes claimed the interface, and gave it back: no failed pipe
  // holds it.
  EXPECT_GE(device.claims(), 1);
  EXPECT_EQ(device.claims(), device.releases());
  EXPECT_TRUE(caller.deviceFound());  // the device is there; only the pipe is not
  EXPECT_EQ(write("abc"), 3);
}

TEST_F(LibusbUmockdevTest, TimeOutCancelsResetsAndKeepsTheDevice) {
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read(64, 300), "");
  EXPECT_EQ(lastRead, -1);
  EXPECT_GE(msSince(start), 290);
  EXPECT_EQ(device.discarded(), 1);
  EXPECT_EQ(device.pendingIn(), 0);
  EXPECT_EQ(device.clearHalts(0x81), 1);
  EXPECT_TRUE(caller.deviceFound());
  // A time-out of 0 with nothing there fails at once instead of waiting forever.
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(read(64, 0), "");
  EXPECT_EQ(lastRead, -1);
  EXPECT_LT(msSince(start), 900);
  EXPECT_EQ(device.clearHalts(0x81), 2);
  device.queueIn(0x81, "late");
  EXPECT_EQ(read(64), "late");
}

TEST_F(LibusbUmockdevTest, StalledPipeFailsAndTheResetClearsTheHalt) {
  device.stall(0x01);
  EXPECT_EQ(write("abc"), -1);
  EXPECT_EQ(device.clearHalts(0x01), 1);
  EXPECT_EQ(write("abc"), 3);
  device.stall(0x81);
  EXPECT_EQ(read(64), "");
  EXPECT_EQ(lastRead, -1);
  EXPECT_EQ(device.clearHalts(0x81), 1);
  device.queueIn(0x81, "ok");
  EXPECT_EQ(read(64), "ok");
}

TEST_F(LibusbUmockdevTest, ZeroLengthShortAndLongPackets) {
  device.queueIn(0x81, "");
  EXPECT_EQ(read(64), "");
  EXPECT_EQ(lastRead, 0);
  device.queueIn(0x81, "abc");
  EXPECT_EQ(read(64), "abc");
  // A whole 64-byte packet for a 10-byte read: the caller gets 10, and
  // nothing lands behind its buffer.
  device.queueIn(0x81, std::string(64, 'p'));
  EXPECT_EQ(read(10), std::string(10, 'p'));
  // More than whole packets can hold: the device babbles, the read fails.
  device.queueIn(0x81, std::string(200, 'b'));
  EXPECT_EQ(read(10), "");
  EXPECT_EQ(lastRead, -1);
  // A read of nothing moves nothing.
  EXPECT_EQ(read(0), "");
  EXPECT_EQ(lastRead, 0);
}

TEST_F(LibusbUmockdevTest, ReplugWithANewAddressIsFoundByTheCallThatNoticesIt) {
  ASSERT_EQ(write("one"), 3);
  device.unplug();
  ASSERT_TRUE(device.plug(9));
  EXPECT_EQ(write("two"), 2 + 1);
  EXPECT_EQ(caller.devicePath(), "usb:001:009:0");
  EXPECT_EQ(device.written(0x01), "two");
}

TEST_F(LibusbUmockdevTest, UnpluggedDeviceFailsUntilItComesBack) {
  ASSERT_EQ(write("one"), 3);
  device.unplug();
  EXPECT_EQ(write("two"), -1);
  EXPECT_FALSE(caller.deviceFound());
  EXPECT_EQ(write("two"), -1);
  ASSERT_TRUE(device.plug(6));
  EXPECT_EQ(write("three"), 5);
}

TEST_F(LibusbUmockdevTest, AnotherDeviceAtTheKeptAddressIsNotWrittenTo) {
  ASSERT_EQ(write("one"), 3);
  device.unplug();
  device.setIds(0x0bad, 0x0001);
  ASSERT_TRUE(device.plug(5));
  EXPECT_EQ(write("two"), -1);
  EXPECT_EQ(device.written(0x01), "");
  EXPECT_EQ(device.claims(), 0);
}

TEST_F(LibusbUmockdevTest, TheLibraryReadsItsIdFileBesideItself) {
  using Fn = int (*)(int, unsigned char*, int, int);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString lib = dir.filePath("libTorvaUSB.so");
  ASSERT_TRUE(QFile::copy(TORVAUSB_LIBRARY_FILE, lib));
  {
    QFile ids(dir.filePath("TorvaUSB.ids"));
    ASSERT_TRUE(ids.open(QIODevice::WriteOnly));
    ids.write("# the test instrument\n1a2b:3c4d\n");
  }
  void* h = ::dlopen(lib.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr) << ::dlerror();
  auto readData = reinterpret_cast<Fn>(::dlsym(h, "TRV_ReadData"));
  auto writeData = reinterpret_cast<Fn>(::dlsym(h, "TRV_WriteData"));
  ASSERT_TRUE(readData && writeData);
  unsigned char cmd[] = "#M?\r\n";
  EXPECT_EQ(writeData(1, cmd, 5, 1000), 5);
  EXPECT_EQ(device.written(0x01), "#M?\r\n");
  device.queueIn(0x81, "M:OK\r\n");
  unsigned char reply[1023];
  EXPECT_EQ(readData(0, reply, sizeof reply, 1000), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 6), "M:OK\r\n");
  EXPECT_EQ(readData(1, reply, sizeof reply, 1000), -1);
  // The library stays loaded, as the transformer tester keeps it.
}
