// The exchanges of link/ without a window: the program's own serial code
// against the simulator, a progress reporter in place of the busy window.
#include "link/record_upload.h"
#include "link/test_run.h"
#include "link_fixture.h"
#include "platform/progress.h"

#include <functional>

using namespace ratoxa;
using ratoxa_test::LinkTest;

namespace {

// Counts the steps and presses Cancel once cancelWhen says so.
class StepCounter : public platform::ProgressReporter {
 public:
  // Left empty, it never cancels, and the exchange must end by itself.
  std::function<bool()> cancelWhen;
  int steps = 0;
  int lastCount = -1;
  int lastStep = 0;

  // Returns true when the exchange should stop. Each step takes at least about 10 ms here, so a
  // limit of 30 steps gives up after roughly 300 ms.
  bool step(int count, int process) override {
    ++steps;
    lastCount = count;
    lastStep = process;
    platform::delayMs(10);
    if (cancelWhen && cancelWhen()) cancelled_ = true;
    return cancelled_;
  }
  void setTip(const QString&) override {}
  void setCountRange(int, int) override {}
  void setProcessRange(int, int) override {}
  bool cancelled() const override { return cancelled_; }

 private:
  // Once set it stays set, also for later exchanges with the same reporter; a run that must not
  // start cancelled needs a reporter of its own.
  bool cancelled_ = false;
};

class ExchangesTest : public LinkTest {
 protected:
  StepCounter busy;
};

}  // namespace

TEST_F(ExchangesTest, ATestRunEndsAsTheInstrumentAnswers) {
  // Single-phase sends neither the volts per step (#Y) nor the tap count (#W); both lists end with
  // start (#B) and end (#D).
  const QList<QByteArray> single = {"#M0001", "#U10.008", "#L0.4002", "#B6", "#D8"};
  const QList<QByteArray> three = {"#M3004", "#U10.008", "#L0.4002", "#Y  504", "#W 18", "#B6", "#D8"};
  struct Case {
    const char* name;
    bool threePhase;
    int status;
    bool noReply;
    int waitSteps;
    TTestEnd end;
    const QList<QByteArray>& commands;
  } cases[] = {
      {"single-phase", false, 0, false, 18000, TTestEnd::Results, single},
      {"three-phase", true, 0, false, 18000, TTestEnd::Results, three},
      {"fault code", false, 0x31, false, 18000, TTestEnd::Fault, single},
      {"no reply", false, 0, true, 30, TTestEnd::TimedOut, single},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetDataCenter();
    giTestType = c.threePhase ? 2 : 0;
    // The simulator's command list grows over all the cases, so each one compares just what came
    // after this mark.
    const int before = int(sim.commands().size());
    sim.setStatus(c.status);
    sim::Faults f;
    f.noReply = c.noReply;
    sim.setFaults(f);
    busy.steps = 0;
    TTestRun run(&comm, &busy, c.waitSteps);
    EXPECT_EQ(run.Run(c.threePhase), c.end);
    EXPECT_FALSE(gbReceiving);
    EXPECT_EQ(busy.lastCount, 1);
    // The step number passed in counts from 1 without gaps, so the last one equals the number of
    // calls.
    EXPECT_EQ(busy.lastStep, busy.steps);
    if (c.noReply) {
      // Without a reply the wait uses up its whole limit and no step more.
      EXPECT_EQ(busy.steps, 30);
    }
    EXPECT_EQ(gSampleData.Status, c.status);
    if (c.end == TTestEnd::Results) {
      EXPECT_EQ(gSampleData.DefineChange, "25.0000");
      EXPECT_EQ(gSampleData.KCA.isEmpty(), !c.threePhase);  // all three phases measured
    }
    // The results can be complete before the simulator has listed the last frame, so the commands
    // are waited for.
    platform::waitUntil([&] { return sim.commands().size() >= before + c.commands.size(); }, 3000);
    EXPECT_EQ(sim.commands().mid(before), c.commands);
  }
}

TEST_F(ExchangesTest, ACancelledRunStopsOnceTheWindowSaysSo) {
  sim.setTestDurationMs(20000);
  bool sentPartial = false;
  busy.cancelWhen = [&] {
    // Works in stages over many steps: wait until the test runs, send one partial value once, then
    // cancel when that value has been parsed. The 3 in front of "31.2345" is not part of the
    // ratio, which reads 1.2345.
    if (!sim.testRunning()) return false;
    if (!sentPartial) {
      sim.sendRaw(sim::RatioSim::frame('K', "31.2345"));
      sentPartial = true;
    }
    return gSampleData.DefineChange == "1.2345";
  };
  TTestRun run(&comm, &busy, 18000);
  EXPECT_EQ(run.Run(false), TTestEnd::Cancelled);
  EXPECT_TRUE(sim.testRunning());  // nothing has stopped it yet
  // Run leaves the instrument measuring; Stop sends #C and #D and reports Results, with the
  // partial value kept.
  EXPECT_EQ(run.Stop(), TTestEnd::Results);
  EXPECT_FALSE(gbReceiving);
  EXPECT_TRUE(platform::waitUntil([&] { return sim.testsCancelled() == 1; }, 3000));
  // The first five commands are the three settings, start and end of the run itself.
  EXPECT_EQ(sim.commands().mid(5), QList<QByteArray>({"#C7", "#D8"}));
  EXPECT_EQ(gSampleData.DefineChange, "1.2345");

  // A stop that cannot go out says so.
  StepCounter again;
  again.cancelWhen = [&] { return sim.testRunning(); };
  TTestRun second(&comm, &again, 18000);
  EXPECT_EQ(second.Run(false), TTestEnd::Cancelled);
  comm.stopComm();
  EXPECT_EQ(second.Stop(), TTestEnd::StopNotSent);
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ExchangesTest, ARunFailsWhenThePortIsNotThereOrGoes) {
  sim.setTestDurationMs(20000);
  busy.cancelWhen = [&] {
    // Pulls the line once the test is under way and never cancels, so the run can end early only
    // by noticing the lost port.
    if (sim.testRunning() && !sim.hungUp()) sim.hangUp();
    return false;
  };
  TTestRun lost(&comm, &busy, 18000);
  EXPECT_EQ(lost.Run(false), TTestEnd::Fault);
  EXPECT_LT(busy.steps, 18000);
  EXPECT_FALSE(gbReceiving);

  comm.stopComm();
  TTestRun closed(&comm, &busy, 18000);
  EXPECT_EQ(closed.Run(false), TTestEnd::SettingsNotSent);
  EXPECT_FALSE(gbReceiving);
}

TEST_F(ExchangesTest, RecordCountAndUploads) {
  ASSERT_EQ(RequestRecordCount(&comm), TCountEnd::Sent);
  EXPECT_EQ(WaitForRecordCount(&comm, &busy, 18000), TCountEnd::Counted);
  EXPECT_EQ(busy.lastCount, 2);
  EXPECT_EQ(giHistoryCount, 3);
  EXPECT_FALSE(gbReceiving);

  ASSERT_TRUE(RequestRecord(&comm, 2));
  // Record numbers count from 0, so 2 is the third record, T-0103.
  EXPECT_TRUE(WaitForRecord(&comm, &busy, 2, 18000));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Rest.DeviceNum, "T-0103");

  rows.clear();
  EXPECT_EQ(UploadAllRecords(&comm, &busy, giHistoryCount, 18000), TUploadEnd::Done);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Rest.DeviceNum, "T-0102");
  EXPECT_EQ(busy.lastCount, 2);
  EXPECT_FALSE(gbReceiving);

  // A cancel after the first record keeps it and asks for no more.
  rows.clear();
  const int before = int(sim.commands().size());
  busy.cancelWhen = [&] { return !rows.empty(); };
  EXPECT_EQ(UploadAllRecords(&comm, &busy, 3, 18000), TUploadEnd::Cancelled);
  EXPECT_EQ(rows.size(), 1u);
  // A record costs two commands, #H and #D. The wait is expected to time out: a third command
  // within 300 ms would mean that the cancel came too late.
  EXPECT_FALSE(platform::waitUntil([&] { return sim.commands().size() > before + 2; }, 300));
  EXPECT_EQ(sim.commands().mid(before), QList<QByteArray>({"#H 02", "#D8"}));
}

TEST_F(ExchangesTest, RecordCountFailures) {
  // A digit followed by a letter is no count, so the wait ends as failed and not as 3.
  sim.setCountPayload("3x");
  ASSERT_EQ(RequestRecordCount(&comm), TCountEnd::Sent);
  EXPECT_EQ(WaitForRecordCount(&comm, &busy, 18000), TCountEnd::Failed);

  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  ASSERT_EQ(RequestRecordCount(&comm), TCountEnd::Sent);
  EXPECT_EQ(WaitForRecordCount(&comm, &busy, 20), TCountEnd::TimedOut);
  EXPECT_FALSE(gbReceiving);
  ASSERT_TRUE(RequestRecord(&comm, 0));
  EXPECT_TRUE(WaitForRecord(&comm, &busy, 0, 20));  // given up, not cancelled
  EXPECT_FALSE(gbReceiving);
  // Records that do not answer are skipped.
  EXPECT_EQ(UploadAllRecords(&comm, &busy, 2, 20), TUploadEnd::Done);
  EXPECT_TRUE(rows.empty());

  // With the port closed, each request reports that it was not sent and leaves gbReceiving off, so
  // nothing waits for an answer that cannot come.
  comm.stopComm();
  EXPECT_EQ(RequestRecordCount(&comm), TCountEnd::RequestNotSent);
  EXPECT_FALSE(gbReceiving);
  EXPECT_FALSE(RequestRecord(&comm, 0));
  EXPECT_FALSE(gbReceiving);
  EXPECT_EQ(UploadAllRecords(&comm, &busy, 3, 20), TUploadEnd::NotSent);
}
