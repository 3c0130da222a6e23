/*
 * Runs a one-answer instrument against the serial line the program itself uses and checks what
 * arrives, what is logged and when. The fixture starts the simulator and opens its port before a
 * test body runs; the tests then write "?" and compare the bytes read back. Fault settings are
 * swapped between exchanges, so their order within a test matters.
 */
#include "harness/registry.h"
#include "harness/simulator.h"
#include "serial/serial_line.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Answers every "?" with "OK\r\n", as the smallest instrument would.
class EchoSim : public sim::Simulator {
 public:
  EchoSim() : Simulator("echo") {}
  // Stopped here while onReceive still resolves to this class; by the base destructor that
  // override is gone.
  ~EchoSim() override { stop(); }

 protected:
  void onReceive(const QByteArray& bytes) override {
    for (char c : bytes)
      if (c == '?') reply("OK\r\n");
  }
};

sim::Registration reg("echo", "answers ? with OK", [](const QStringList&) {
  return std::make_unique<EchoSim>();
});

class HarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(line.open(s.portPath(), serial::LineSettings{}));
  }
  // Declared before line, so destroyed after it: the program's end closes first.
  EchoSim s;
  serial::SerialLine line;
};

}  // namespace

TEST_F(HarnessTest, RepliesAndLogsBothDirections) {
  ASSERT_TRUE(line.writeAll("?"));
  EXPECT_EQ(line.readExactly(4, 1000), QByteArray("OK\r\n"));
  auto log = s.log().entries();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].dir, sim::LogEntry::Dir::FromProgram);
  EXPECT_EQ(log[0].bytes, QByteArray("?"));
  EXPECT_EQ(log[1].dir, sim::LogEntry::Dir::ToProgram);
  EXPECT_LE(log[0].timeMs, log[1].timeMs);
  EXPECT_TRUE(s.log().dump().contains("4f 4b 0d 0a"));
}

TEST_F(HarnessTest, NoReplyAndCountedFaults) {
  sim::Faults f;
  f.noReply = true;
  f.count = 1;
  s.setFaults(f);
  line.writeAll("?");
  EXPECT_TRUE(line.read(10, 200).isEmpty());
  line.writeAll("?");  // the fault was for one reply only
  EXPECT_EQ(line.readExactly(4, 1000), QByteArray("OK\r\n"));
}

TEST_F(HarnessTest, DelaySplitCorruptGarbageMerge) {
  sim::Faults f;
  f.delayMs = 150;
  s.setFaults(f);
  QElapsedTimer t;
  t.start();
  line.writeAll("?");
  EXPECT_EQ(line.readExactly(4, 2000), QByteArray("OK\r\n"));
  // 10 ms below the 150 asked for leaves room for timer granularity.
  EXPECT_GE(t.elapsed(), 140);

  f = sim::Faults{};
  f.splitAt = 1;
  f.splitPauseMs = 150;
  s.setFaults(f);
  // Clears the earlier exchange so that the writes counted below belong to this reply.
  s.log().clear();
  line.writeAll("?");
  EXPECT_EQ(line.readExactly(4, 2000), QByteArray("OK\r\n"));
  {
    // The two parts left as two writes with the pause between them.
    std::vector<sim::LogEntry> out;
    for (const sim::LogEntry& e : s.log().entries())
      if (e.dir == sim::LogEntry::Dir::ToProgram) out.push_back(e);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].bytes, QByteArray("O"));
    EXPECT_EQ(out[1].bytes, QByteArray("K\r\n"));
    EXPECT_GE(out[1].timeMs - out[0].timeMs, 140.0);
  }

  f = sim::Faults{};
  // The index counts within the reply, not the garbage before it: 'O' (0x4F) xor 0x01 is 'N'
  // (0x4E).
  f.corruptIndex = 0;
  f.corruptXor = 0x01;
  f.garbageBefore = QByteArray("\xFF\x00", 2);
  f.count = 1;
  s.setFaults(f);
  line.writeAll("?");
  EXPECT_EQ(line.readExactly(6, 1000), QByteArray("\xFF\x00NK\r\n", 6));

  f = sim::Faults{};
  f.merge = true;
  s.setFaults(f);
  // The first reply is held back and leaves together with the second.
  line.writeAll("?");
  EXPECT_TRUE(line.read(10, 150).isEmpty());
  line.writeAll("?");
  EXPECT_EQ(line.readExactly(8, 1000), QByteArray("OK\r\nOK\r\n"));
}

TEST_F(HarnessTest, HangUpMakesThePortVanish) {
  s.hangUp();
  EXPECT_TRUE(line.read(10, 500).isEmpty());
  EXPECT_TRUE(line.hasVanished());
}

TEST(Registry, CreatesByName) {
  // Registered as "echo", so the lookup ignores case.
  EXPECT_NE(sim::Registry::create("ECHO", {}), nullptr);
  EXPECT_EQ(sim::Registry::create("nothing", {}), nullptr);
}
