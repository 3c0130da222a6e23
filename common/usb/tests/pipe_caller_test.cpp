// The pipe call logic against the scripted backend.
#include "usb/fake_backend.h"
#include "usb/pipe_caller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using usb::FakeBackend;
using usb::PipeCaller;
using usb::Status;

namespace {

const std::vector<usb::DeviceId> kIds = {{0x1234, 0x5678, -1}};

// GoogleTest builds a new fixture for each test, so every test starts with a caller that has not
// yet looked for a device.
class PipeCallerTest : public ::testing::Test {
 protected:
  FakeBackend fake;
  // Built from fake, so it must stay declared after it. With 14 pipes the numbers run from 0 to
  // 13, even ones for reading and odd ones for writing.
  PipeCaller caller{fake, [] { return kIds; }, 14};
  unsigned char buf[64] = {};
  const unsigned char cmd[4] = {'#', 'M', '?', '\r'};
};

}  // namespace

TEST_F(PipeCallerTest, BadPipeNumbersAndDirectionsNeverEnumerate) {
  // A device is present, so the refusals below come from the arguments and not from a failed
  // search.
  fake.setDevices({"usb:001:002:0"});
  struct Case {
    bool read;
    int pipe;
  } cases[] = {{true, 1}, {true, 13}, {true, -1}, {true, 14}, {true, -2}, {true, 1000},
               {false, 0}, {false, 12}, {false, -1}, {false, 14}, {false, 15}};
  for (const Case& c : cases) {
    int r = c.read ? caller.read(c.pipe, buf, 8, 100) : caller.write(c.pipe, cmd, 4, 100);
    EXPECT_EQ(r, -1) << (c.read ? "read " : "write ") << c.pipe;
  }
  // A null buffer or a negative length is refused before the device too.
  EXPECT_EQ(caller.read(0, nullptr, 8, 100), -1);
  EXPECT_EQ(caller.read(0, buf, -1, 100), -1);
  EXPECT_EQ(caller.write(1, nullptr, 4, 100), -1);
  EXPECT_EQ(caller.write(1, cmd, -5, 100), -1);
  EXPECT_TRUE(fake.calls().empty());
  EXPECT_FALSE(caller.deviceFound());
}

TEST_F(PipeCallerTest, NoDeviceProbesAgainOnEveryCallUntilOneIsThere) {
  EXPECT_EQ(caller.write(1, cmd, 4, 100), -1);
  EXPECT_EQ(caller.read(0, buf, 8, 100), -1);
  // One search for each of the two calls: a search that finds nothing is not remembered.
  EXPECT_EQ(fake.count("enumerate"), 2);
  EXPECT_EQ(fake.count("open"), 0);
  EXPECT_FALSE(caller.deviceFound());
  EXPECT_EQ(fake.lastIds(), kIds);

  fake.setDevices({"usb:001:007:0"});
  EXPECT_EQ(caller.write(1, cmd, 4, 100), 4);
  EXPECT_TRUE(caller.deviceFound());
  EXPECT_EQ(caller.devicePath(), "usb:001:007:0");
}

TEST_F(PipeCallerTest, DeviceFoundOnceIsKeptAndEachCallOpensAndClosesItsPipe) {
  fake.setDevices({"usb:001:002:0"});
  fake.queueRead(0, "OK\r\n");
  EXPECT_EQ(caller.write(1, cmd, 4, 1000), 4);
  EXPECT_EQ(caller.read(0, buf, sizeof buf, 1000), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "OK\r\n");
  // The exact log shows one search serving both calls. The written bytes appear in hex, 23 4d 3f
  // 0d being "#M?" and a carriage return, and the read logs the 64 bytes asked for, not the 4
  // received.
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                              "enumerate", "testOpen usb:001:002:0",
                              "open usb:001:002:0\\PIPE01", "write 1 23 4d 3f 0d 1000", "close 1",
                              "open usb:001:002:0\\PIPE00", "read 0 64 1000", "close 0"}));
}

TEST_F(PipeCallerTest, PipeNamesHaveTwoDigits) {
  fake.setDevices({"dev"});
  fake.queueRead(10, "x");
  caller.write(9, cmd, 1, 0);
  caller.read(10, buf, 1, 0);
  caller.write(13, cmd, 1, 0);
  EXPECT_EQ(fake.count("open dev\\PIPE09"), 1);
  EXPECT_EQ(fake.count("open dev\\PIPE10"), 1);
  EXPECT_EQ(fake.count("open dev\\PIPE13"), 1);
  EXPECT_EQ(PipeCaller::pipeName(0), "PIPE00");
}

TEST_F(PipeCallerTest, FirstDeviceThatOpensWinsAndAFailedProbeKeepsTheLastPathTried) {
  fake.setDevices({"a", "b", "c"});
  fake.setOpenable("a", false);
  EXPECT_EQ(caller.write(1, cmd, 4, 100), 4);
  EXPECT_EQ(caller.devicePath(), "b");
  // The probes stop at the first success: a is refused, b opens and c is not tried.
  EXPECT_EQ(fake.count("testOpen"), 2);

  // A second caller keeps its own state, so it searches from the start. Device a is still shut
  // from above, which leaves none that opens.
  PipeCaller other(fake, [] { return kIds; }, 14);
  fake.setOpenable("b", false);
  fake.setOpenable("c", false);
  EXPECT_EQ(other.write(1, cmd, 4, 100), -1);
  EXPECT_FALSE(other.deviceFound());
  EXPECT_EQ(other.devicePath(), "c");
}

TEST_F(PipeCallerTest, PathGoneReprobeFindsTheDeviceUnderItsNewPath) {
  fake.setDevices({"usb:001:002:0"});
  ASSERT_EQ(caller.write(1, cmd, 4, 100), 4);
  // Drops the first write's calls, so that the list below holds the recovery alone.
  fake.clearCalls();
  fake.setDevices({"usb:001:009:0"});  // plugged in again, new address
  fake.queueRead(0, "R");
  EXPECT_EQ(caller.read(0, buf, 8, 100), 1);
  EXPECT_EQ(caller.devicePath(), "usb:001:009:0");
  // The open on the old path fails and so has no close. It leads to one new search and one more
  // open, within the same read.
  EXPECT_EQ(fake.calls(), (std::vector<std::string>{
                              "open usb:001:002:0\\PIPE00", "enumerate", "testOpen usb:001:009:0",
                              "open usb:001:009:0\\PIPE00", "read 0 8 100", "close 0"}));
}

TEST_F(PipeCallerTest, PathGoneAndNoDeviceClearsTheFlagSoTheNextCallProbesFirst) {
  fake.setDevices({"usb:001:002:0"});
  ASSERT_EQ(caller.write(1, cmd, 4, 100), 4);
  fake.setDevices({});
  // The open on the old path fails, the new search finds nothing, and the device counts as lost.
  EXPECT_EQ(caller.write(1, cmd, 4, 100), -1);
  EXPECT_FALSE(caller.deviceFound());
  fake.clearCalls();
  EXPECT_EQ(caller.write(1, cmd, 4, 100), -1);
  // With the flag cleared the call starts with a search; it does not try the old path again.
  EXPECT_EQ(fake.calls().front(), "enumerate");
  EXPECT_EQ(fake.count("open"), 0);
}

TEST_F(PipeCallerTest, ReprobeSucceedsButSecondOpenFailsKeepsTheFlagAndTheNewPath) {
  fake.setDevices({"old"});
  ASSERT_EQ(caller.write(1, cmd, 4, 100), 4);
  fake.setDevices({"new"});
  // Pipe 3 is missing on the new device too, yet its probe succeeds. The second open therefore
  // fails while the device still counts as found.
  fake.setMissingPipe(3, true);
  EXPECT_EQ(caller.write(3, cmd, 4, 100), -1);
  EXPECT_TRUE(caller.deviceFound());
  EXPECT_EQ(caller.devicePath(), "new");
  EXPECT_EQ(fake.count("open"), 3);  // first, old path; then the new one
}

TEST_F(PipeCallerTest, TimeOutFailsAfterTheTimeOutWithOneResetAndKeepsTheDevice) {
  fake.setDevices({"dev"});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(caller.read(0, buf, 8, 200), -1);  // nothing scripted: the read times out
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Only a lower bound is checked, since a busy machine can make the wait longer.
  EXPECT_GE(ms, 200);
  EXPECT_EQ(fake.count("reset 0"), 1);
  EXPECT_TRUE(caller.deviceFound());
  // The reset comes before the pipe is closed.
  auto calls = fake.calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "reset 0");
  EXPECT_EQ(calls.back(), "close 0");
}

TEST_F(PipeCallerTest, FailuresResetThePipeAndReturnMinusOne) {
  fake.setDevices({"dev"});
  ASSERT_EQ(caller.write(1, cmd, 4, 100), 4);
  for (Status s : {Status::Stall, Status::Error, Status::Overflow, Status::NoDevice}) {
    // Clearing in each round lets the counts below speak for one failure at a time.
    fake.clearCalls();
    fake.queue(1, FakeBackend::Step{s, {}, -1, 0});
    EXPECT_EQ(caller.write(1, cmd, 4, 100), -1) << usb::statusText(s);
    EXPECT_EQ(fake.count("reset 1"), 1) << usb::statusText(s);
    // It is a failed open that starts a new search; a transfer that fails, even with NoDevice,
    // does not.
    EXPECT_EQ(fake.count("enumerate"), 0) << "a failed transfer keeps the device";
  }
}

TEST_F(PipeCallerTest, ZeroLengthAndShortReadsAreCountsNotFailures) {
  fake.setDevices({"dev"});
  fake.queueRead(0, "");
  fake.queueRead(0, "abc");
  fake.queueRead(0, std::string(100, 'x'));  // more than asked: cut to the length
  // An empty block is a successful read of 0 bytes, distinct from the -1 of a failure.
  EXPECT_EQ(caller.read(0, buf, 8, 100), 0);
  EXPECT_EQ(caller.read(0, buf, 8, 100), 3);
  // A marker just past the 10 bytes asked for; the queued block has 100, so a copy that was not
  // cut would overwrite it with 'x'.
  buf[10] = 0x5a;
  EXPECT_EQ(caller.read(0, buf, 10, 100), 10);
  EXPECT_EQ(buf[10], 0x5a);
  EXPECT_EQ(fake.count("reset"), 0);
  // A short write is the count moved.
  fake.queue(1, FakeBackend::Step{Status::Ok, {}, 2, 0});
  EXPECT_EQ(caller.write(1, cmd, 4, 100), 2);
}

TEST_F(PipeCallerTest, NegativeTimeOutIsZeroNotForever) {
  fake.setDevices({"dev"});
  EXPECT_EQ(caller.read(0, buf, 8, -1), -1);
  // The log shows that the backend was given 0 in place of -1.
  EXPECT_EQ(fake.count("read 0 8 0"), 1);
}

TEST_F(PipeCallerTest, OverlongDevicePathIsAnInterfaceThatCannotBeOpened) {
  fake.setDevices({std::string(300, 'p'), "short"});
  EXPECT_EQ(caller.write(1, cmd, 4, 100), 4);
  // The 300-character path does not end the search: the next device in the list is taken instead.
  EXPECT_EQ(caller.devicePath(), "short");
}

TEST_F(PipeCallerTest, CallsFromSeveralThreadsTakeTurns) {
  fake.setDevices({"dev"});
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        if (caller.write(1, cmd, 4, 100) == 4) ++ok;
    });
  for (auto& t : threads) t.join();
  // 4 threads with 25 writes each make 100, so no call failed because another was in progress.
  EXPECT_EQ(ok, 100);
  // The first call to get in does the search, and the other 99 find the device already known.
  EXPECT_EQ(fake.count("enumerate"), 1);
  // Opens and closes alternate: no two calls were inside at once.
  auto calls = fake.calls();
  // Counts the pipes open at each point of the log. Two overlapping calls would log a second open
  // before the first close and bring it to 2.
  int open = 0;
  for (const auto& c : calls) {
    // rfind with position 0 matches only at the start of the entry, so the testOpen probe is not
    // counted as an open.
    if (c.rfind("open", 0) == 0) {
      EXPECT_EQ(++open, 1);
    }
    if (c.rfind("close", 0) == 0) --open;
  }
}
