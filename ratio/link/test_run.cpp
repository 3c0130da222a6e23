/*
 * Sends the settings, starts the test and judges it by the status left in gSampleData. Run and
 * Stop share the port-loss flag, which Verdict reads after either. Stop is meant to follow a Run
 * that returned Cancelled.
 */
#include "link/test_run.h"

#include "link/command_senders.h"
#include "link/reply_wait.h"
#include "protocol/reply_parser.h"
#include "records/data_center.h"
#include "records/record_rows.h"

namespace ratoxa {

bool SendTestParams(serial::ReceiveEventPort* comm, bool threePhase) {
  bool ok = SendMode(comm) && SendVoltage(comm, true) && SendVoltage(comm, false);
  if (ok && threePhase) ok = SendAdjustStep(comm) && SendTapCount(comm);
  return ok;
}

TTestRun::TTestRun(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int waitSteps)
    : comm_(comm), busy_(busy), waitSteps_(waitSteps) {}

TTestEnd TTestRun::Run(bool threePhase) {
  Delay(60);
  if (!SendTestParams(comm_, threePhase)) return TTestEnd::SettingsNotSent;
  if (!SendStart(comm_) || !SendEnd(comm_)) return TTestEnd::StartNotSent;
  BeginReceive(rsTestResults);
  // Without this reset a fault from the previous run could decide the verdict when D ends this
  // one.
  gSampleData.Status = 0;
  switch (WaitForReply(comm_, busy_, 1, waitSteps_, &portLost_)) {
    case TWaitEnd::Cancelled:
      // The exchange stays open here, so frames arriving before Stop are still applied.
      return TTestEnd::Cancelled;
    case TWaitEnd::TimedOut:
      EndExchange();
      return TTestEnd::TimedOut;
    case TWaitEnd::Answered:
      break;
  }
  return Verdict();
}

TTestEnd TTestRun::Stop() {
  const bool stopped = SendStop(comm_) && SendEnd(comm_);
  // Ends the exchange even when C or D failed, so nothing stays awaited.
  EndExchange();
  return stopped ? Verdict() : TTestEnd::StopNotSent;
}

TTestEnd TTestRun::Verdict() const {
  if (portLost_ || IsFaultStatus(gSampleData.Status)) return TTestEnd::Fault;
  return TTestEnd::Results;
}

}  // namespace ratoxa
