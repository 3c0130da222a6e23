// The bounded wait of every exchange with the instrument. The receive event
// (the main window's Comm1ReceiveData) hands each chunk the port delivers to
// the reply parser, which puts the reply into gSampleData and clears
// gbReceiving on the frame that ends the batch; the wait lets the events run
// until then, within its bound.
#pragma once

namespace platform {
class ProgressReporter;
}
namespace serial {
class ReceiveEventPort;
}

namespace ratoxa {

enum class TWaitEnd {
  Answered,   // the batch has ended (or the port went away: see portLost)
  Cancelled,  // Cancel was pressed
  TimedOut,   // no end within the bound
};

// Up to `steps` steps of busy, each showing the count bar at count and the
// step bar at the step and letting the events run for 10 ms (without busy,
// a 10 ms wait). A port that goes away during the wait ends the exchange at
// once, and portLost says so, so that the exchange reports a failure instead
// of running into its time-out.
TWaitEnd WaitForReply(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int count, int steps,
                      bool* portLost = nullptr);

// Nothing more is awaited; the unfinished tail of the received bytes goes.
void EndExchange();

}  // namespace ratoxa
