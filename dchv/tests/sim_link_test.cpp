// The program's receive-event port and frame code against the instrument's
// simulator over a pseudo-terminal: what each command brings back, chunk by
// chunk, and what a bad cable does to the chunks.
#include "dchv/dchv_sim.h"
#include "protocol/device_command.h"
#include "protocol/frames.h"
#include "protocol/reply_classifier.h"
#include "serial/receive_event_port.h"

#include "platform/delay.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plorn;

namespace {

// Joins the program's port to the simulator and collects what arrives. The signal handler appends
// each chunk, and next() hands them out in order of arrival, so a chunk that nobody took is
// returned by a later call.
class SimLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    // The path is known once the simulator has started. The handler is connected before the port
    // opens, so no early chunk is missed.
    port.commName = sim.portPath();
    port.dtrOn = false;
    port.rtsOn = false;
    QObject::connect(&port, &serial::ReceiveEventPort::receiveData,
                     [this](const QByteArray& b) { chunks.push_back(b); });
    ASSERT_TRUE(port.startComm());
  }
  // A failed write ends only this helper; the test itself goes on.
  void send(DeviceCommand c) { ASSERT_TRUE(port.writeCommData(commandBytes(c))); }
  // Waits for the next chunk (bounded); empty when none came.
  QByteArray next(int ms = 2000) {
    // A chunk that is already waiting is returned without delay. After a timeout taken stays as it
    // is, so a late chunk is found by the following call.
    const size_t want = taken + 1;
    platform::waitUntil([&] { return chunks.size() >= want; }, ms);
    if (chunks.size() < want) return {};
    return chunks[taken++];
  }
  // Returns the oldest chunk not yet taken, which is the reply to this command only if earlier
  // replies were read. Commands that bring no reply go through send() instead.
  QByteArray exchange(DeviceCommand c) {
    send(c);
    return next();
  }
  // Declared before the port and so destroyed after it: the port's device outlives the port.
  sim::DchvSim sim;
  serial::ReceiveEventPort port;
  std::vector<QByteArray> chunks;
  // Number of chunks handed out, never more than have arrived.
  size_t taken = 0;
};

}  // namespace

TEST_F(SimLink, ProbeIsAnsweredAtOnceLateOrNever) {
  EXPECT_EQ(classifyReply(exchange(DeviceCommand::ConnectProbe)), ReplyKind::Connected);
  sim::Faults late;
  // The answer comes 600 ms after the probe, so a wait of 300 ms ends empty and the next wait
  // finds it. A count of 1 limits the delay to this one reply.
  late.delayMs = 600;
  late.count = 1;
  sim.setFaults(late);
  send(DeviceCommand::ConnectProbe);
  EXPECT_TRUE(next(300).isEmpty());
  EXPECT_EQ(classifyReply(next(2000)), ReplyKind::Connected);
  sim.setAnswerProbe(false);
  send(DeviceCommand::ConnectProbe);
  EXPECT_TRUE(next(500).isEmpty());
  // The log has all three probes, including the one left unanswered.
  EXPECT_EQ(sim.log().received(), QByteArray("\xAA\xAA\xAA"));
}

TEST_F(SimLink, ModeSelectionEchoesAndTheParameterFrameIsAccepted) {
  const QByteArray echo = exchange(DeviceCommand::SelectArrester);
  ASSERT_EQ(classifyReply(echo), ReplyKind::ParameterEcho);
  const ParameterEcho e = decodeParameterEcho(echo);
  EXPECT_EQ(e.mode, TestMode::Arrester);
  // Voltage in tenths of a kilovolt, current in microamperes and two times in seconds: 50 kV, 1
  // mA, 60 s and 30 s.
  EXPECT_EQ(e.fields, (std::array<uint16_t, 4>{500, 1000, 60, 30}));

  ParameterValues v;
  v.mode = TestMode::Arrester;
  v.stage = 1;
  v.fields = {400, 1000, 5, 3};
  ASSERT_TRUE(port.writeCommData(buildParameterFrame(v)));
  const QByteArray ack = next();
  EXPECT_EQ(ack, QByteArray("O"));
  EXPECT_EQ(classifyReply(ack), ReplyKind::ParametersAccepted);
  // The frame arrived byte for byte, and the checks after it show that its fields were taken over
  // as well.
  EXPECT_EQ(sim.lastParameterFrame(), buildParameterFrame(v));
  EXPECT_EQ(sim.parameters('O').fields, v.fields);
  EXPECT_EQ(sim.parameters('O').stage, 1);
  EXPECT_EQ(exchange(DeviceCommand::BackToMenu), QByteArray("x"));
}

TEST_F(SimLink, AutomaticTestRunsThroughItsStatesToTheResult) {
  // Field 0 is the test voltage, 10 kV, which comes back as value1 of the result; field 2 is the
  // current limit, 300 uA.
  sim.setParameters('A', {0, {100, 120, 300, 2}});
  exchange(DeviceCommand::SelectAutomatic);
  // EnterTest brings no reply of its own, so the next chunk is the R for the high voltage.
  send(DeviceCommand::EnterTest);
  EXPECT_EQ(exchange(DeviceCommand::HighVoltageOn), QByteArray("R"));
  std::vector<int> states;
  ResultFrame result;
  // A break inside the switch leaves only the switch, so this flag ends the loop. The limit of 40
  // polls keeps a test that never finishes from hanging.
  bool done = false;
  for (int i = 0; i < 40 && !done; ++i) {
    const QByteArray c = exchange(DeviceCommand::StatusPoll);
    switch (classifyReply(c)) {
      case ReplyKind::Status: {
        const StatusFrame s = decodeStatusFrame(c);
        // Repeated states are noted once, so polls seeing 3, 3, 6, 7, 7, 8 would give 3, 6, 7, 8
        // however long each state lasts.
        if (states.empty() || states.back() != s.state) states.push_back(s.state);
        break;
      }
      case ReplyKind::Result:
        result = decodeResultFrame(c);
        done = true;
        break;
      default: FAIL() << c.toHex(' ').toStdString();
    }
  }
  ASSERT_TRUE(done);
  EXPECT_EQ(states, (std::vector<int>{3, 6, 7, 8}));
  EXPECT_EQ(result.value1, 100);
  EXPECT_EQ(result.date.year, 10);
  EXPECT_EQ(exchange(DeviceCommand::StoreResult), QByteArray("s"));
  EXPECT_EQ(sim.records().size(), 1u);
  EXPECT_EQ(exchange(DeviceCommand::BackToPanel), QByteArray("b"));
}

TEST_F(SimLink, StatusWithTimeAndProtection) {
  exchange(DeviceCommand::SelectManual);
  send(DeviceCommand::EnterTest);
  // 0x0F0F is decoded as kNoSecondCurrent, the mark for a missing second current.
  sim.setStatusWithTime(true, 0x0F0F);
  sim.setProtection(2);
  const QByteArray c = exchange(DeviceCommand::StatusPoll);
  ASSERT_EQ(classifyReply(c), ReplyKind::StatusTime) << sim.log().dump().toStdString();
  const StatusFrame s = decodeStatusFrame(c);
  EXPECT_EQ(s.protection, 2);
  EXPECT_EQ(s.secondCurrent, kNoSecondCurrent);
}

TEST_F(SimLink, RecordStoreEmptyOneManyAndFull) {
  EXPECT_EQ(exchange(DeviceCommand::ReadRecords), QByteArray(1, '\0'));
  EXPECT_EQ(classifyReply(QByteArray(1, '\0')), ReplyKind::StoreEmpty);

  sim.setRecords({sim::DchvSim::Record{}});
  EXPECT_EQ(decodeRecordFrame(exchange(DeviceCommand::ReadRecords)).number, 0);
  // With one record the next one is that same record 0.
  EXPECT_EQ(decodeRecordFrame(exchange(DeviceCommand::NextRecord)).number, 0);  // wraps

  std::vector<sim::DchvSim::Record> many(256);
  for (int i = 0; i < 256; ++i) many[static_cast<size_t>(i)].value1 = static_cast<uint16_t>(i);
  sim.setRecords(many);
  EXPECT_EQ(decodeRecordFrame(exchange(DeviceCommand::ReadRecords)).number, 0);
  // One step back from record 0 wraps to the last of 256. Its value equals its index, which shows
  // that number and contents belong together.
  const RecordFrame last = decodeRecordFrame(exchange(DeviceCommand::PreviousRecord));
  EXPECT_EQ(last.number, 255);
  EXPECT_EQ(last.value1, 255);
  EXPECT_EQ(decodeRecordFrame(exchange(DeviceCommand::NextRecord)).number, 0);
  // Clearing is sent without waiting, and the zero byte that follows answers the read.
  send(DeviceCommand::ClearRecords);
  EXPECT_EQ(exchange(DeviceCommand::ReadRecords), QByteArray(1, '\0'));
}

TEST_F(SimLink, BadCableChunksMatchNothing) {
  sim.setRecords({sim::DchvSim::Record{}});
  sim::Faults f;
  // A record reply has 18 bytes. The pause of 250 ms makes the port deliver 8 and 10 bytes as two
  // chunks, and neither is completed from the other.
  f.splitAt = 8;
  f.splitPauseMs = 250;
  f.count = 1;
  sim.setFaults(f);
  send(DeviceCommand::ReadRecords);
  const QByteArray a = next(), b = next();
  EXPECT_EQ(a.size(), 8);
  EXPECT_EQ(b.size(), 10);
  EXPECT_EQ(classifyReply(a), ReplyKind::Unknown);
  EXPECT_EQ(classifyReply(b), ReplyKind::Unknown);

  f = sim::Faults{};
  f.garbageBefore = QByteArray("\x01", 1);
  f.count = 1;
  sim.setFaults(f);
  EXPECT_EQ(classifyReply(exchange(DeviceCommand::NextRecord)), ReplyKind::Unknown);  // 19 bytes

  f = sim::Faults{};
  // The length is right this time, so the length alone doesn't make a chunk a record.
  f.corruptIndex = 2;
  f.count = 1;
  sim.setFaults(f);
  EXPECT_EQ(classifyReply(exchange(DeviceCommand::NextRecord)), ReplyKind::Unknown);  // key byte

  f = sim::Faults{};
  // Both one-byte answers arrive as one chunk. A single 0x55 means connected, but two together
  // match nothing.
  f.merge = true;
  f.count = 2;
  sim.setFaults(f);
  send(DeviceCommand::ConnectProbe);
  platform::delayMs(150);
  send(DeviceCommand::ConnectProbe);
  const QByteArray merged = next();
  EXPECT_EQ(merged, QByteArray("\x55\x55"));
  EXPECT_EQ(classifyReply(merged), ReplyKind::Unknown);
  // The link is good again afterwards.
  EXPECT_EQ(classifyReply(exchange(DeviceCommand::ConnectProbe)), ReplyKind::Connected);
}

// The instrument's model: the output rises at the ramp rate, the leakage grows
// with the voltage, the arrester's current follows its varistor curve to the
// reference voltage at 1 mA, and the output trips at the current limit.
TEST_F(SimLink, ModelRampsLeaksFindsTheReferenceVoltageAndTripsAtTheCurrentLimit) {
  ASSERT_TRUE(sim.setModel("ramp=2,u1ma=28.4,alpha=12"));
  // An unknown key is refused, and the model set before stays in force, as the reference voltage
  // below shows.
  EXPECT_FALSE(sim.setModel("colour=red"));
  sim.setParameters('O', {0, {400, 1000, 1, 1}});  // overvoltage 40 kV, 1 mA, 1 s, 1 s
  exchange(DeviceCommand::SelectArrester);
  send(DeviceCommand::EnterTest);
  EXPECT_EQ(exchange(DeviceCommand::HighVoltageOn), QByteArray("R"));
  std::vector<StatusFrame> seen;
  ResultFrame result;
  bool done = false;
  for (int i = 0; i < 60 && !done; ++i) {
    const QByteArray c = exchange(DeviceCommand::StatusPoll);
    if (classifyReply(c) == ReplyKind::Result) {
      result = decodeResultFrame(c);
      done = true;
    } else {
      ASSERT_EQ(classifyReply(c), ReplyKind::Status) << c.toHex(' ').toStdString();
      seen.push_back(decodeStatusFrame(c));
    }
  }
  ASSERT_TRUE(done);
  ASSERT_GE(seen.size(), 10u);
  // Each poll moves the model on by one second, so poll k shows 20 times k + 1: poll 5 gives 120,
  // which is 12 kV.
  EXPECT_EQ(seen[0].voltage, 20);  // 2 kV a second
  EXPECT_EQ(seen[5].voltage, 120);
  // The current is compared only during the ramp, state 3, because the voltage doesn't keep rising
  // afterwards.
  for (size_t k = 1; k < seen.size() && seen[k].state == 3; ++k)
    EXPECT_GE(seen[k].totalCurrent, seen[k - 1].totalCurrent);
  EXPECT_EQ(result.value1, 284);  // U1mA
  // 0.75 x 284 is 213.
  EXPECT_EQ(result.value2, 213);  // 0.75 U1mA
  // 0.75 to the power of 12 is about 0.0317, and 1000 uA times that rounds to 32 uA.
  EXPECT_EQ(result.value3, 32);   // 1 mA x 0.75^12
  exchange(DeviceCommand::BackToPanel);
  send(DeviceCommand::LeaveTest);
  // Takes a chunk that may follow LeaveTest, so that it can't pass for the answer to the next
  // command.
  next();

  // Automatic test at 10 kV with a 100 uA limit: 20 uA a kV trips near 5 kV.
  exchange(DeviceCommand::BackToMenu);
  ASSERT_TRUE(sim.setModel("ramp=1"));
  sim.setParameters('A', {0, {100, 120, 100, 60}});
  exchange(DeviceCommand::SelectAutomatic);
  send(DeviceCommand::EnterTest);
  EXPECT_EQ(exchange(DeviceCommand::HighVoltageOn), QByteArray("R"));
  StatusFrame s;
  // At 1 kV a poll the limit is reached after about five polls, so 20 are plenty.
  for (int i = 0; i < 20; ++i) {
    s = decodeStatusFrame(exchange(DeviceCommand::StatusPoll));
    // Leaves before the current check, which holds only while the output hasn't tripped.
    if (s.protection) break;
    EXPECT_LE(s.totalCurrent, 100);
  }
  EXPECT_EQ(s.protection, 4);
  EXPECT_EQ(s.voltage, 0);
  EXPECT_FALSE(sim.highVoltage());
  // An empty answer means that the full wait passed without a reply.
  EXPECT_EQ(exchange(DeviceCommand::HighVoltageOn), QByteArray());  // not again until the test is left
}
