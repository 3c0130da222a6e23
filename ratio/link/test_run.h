// The test run ("测试") with the instrument, without windows: 60 ms after
// the busy window has opened, the test's settings (M, U, L; three-phase
// also Y and W), then B and D; then the wait for the results, which the
// receive event parses into gSampleData. The window shows the busy window,
// the texts and the results.
#pragma once

namespace platform {
class ProgressReporter;
}
namespace serial {
class ReceiveEventPort;
}

namespace ratoxa {

enum class TTestEnd {
  SettingsNotSent,  // a settings frame could not be handed to the port
  StartNotSent,     // B or D could not be handed to the port
  Results,          // the results arrived, ended by D or by a status that is no fault code
  Fault,            // a fault code in the status, or the port went away during the wait
  Cancelled,        // Cancel was pressed: the instrument runs on until Stop()
  StopNotSent,      // after a cancel, C or D could not be handed to the port
  TimedOut,         // no end within the wait's bound; nothing is awaited any more
};

// The test's settings: SendMode, SendVoltage for both sides and, for
// three-phase, SendAdjustStep and SendTapCount; false at the first that
// could not be sent.
bool SendTestParams(serial::ReceiveEventPort* comm, bool threePhase);

class TTestRun {
 public:
  // busy: the busy window's progress, waitSteps the wait's bound in steps.
  TTestRun(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int waitSteps);

  // The whole run up to the end of the wait (the results so far are in
  // gSampleData, Status from 0): SettingsNotSent, StartNotSent, Results,
  // Fault, Cancelled or TimedOut.
  TTestEnd Run(bool threePhase);
  // After Cancelled, once the busy window has gone: C and D, and the
  // exchange ends. StopNotSent, or what arrived counts as the test's end
  // (Results or Fault).
  TTestEnd Stop();

 private:
  TTestEnd Verdict() const;

  serial::ReceiveEventPort* comm_;
  platform::ProgressReporter* busy_;
  int waitSteps_;
  bool portLost_ = false;
};

}  // namespace ratoxa
