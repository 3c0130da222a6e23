/*
 * Waits by stepping the busy window, or Delay without one, until the parser clears gbReceiving.
 * PortWatch joins in through the same flag: a port error ends the exchange, so the loop stops as
 * if answered and lost() tells the two apart.
 */
#include "link/reply_wait.h"

#include "link/command_senders.h"
#include "platform/progress.h"
#include "records/data_center.h"
#include "serial/receive_event_port.h"

#include <QObject>

namespace ratoxa {
namespace {

// While it lives, a port that goes away during an exchange ends it.
class PortWatch {
 public:
  explicit PortWatch(serial::ReceiveEventPort* comm) {
    if (comm)
      connection_ = QObject::connect(comm, &serial::ReceiveEventPort::commError, comm, [this] {
        // An error after the closing frame does not turn a finished exchange into a failure.
        if (!gbReceiving) return;
        lost_ = true;
        EndExchange();
      });
  }
  // The handler captures this, so it must not outlive the watch.
  ~PortWatch() { QObject::disconnect(connection_); }
  PortWatch(const PortWatch&) = delete;
  PortWatch& operator=(const PortWatch&) = delete;
  bool lost() const { return lost_; }

 private:
  QMetaObject::Connection connection_;
  bool lost_ = false;
};

}  // namespace

TWaitEnd WaitForReply(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int count, int steps,
                      bool* portLost) {
  PortWatch watch(comm);
  TWaitEnd end = TWaitEnd::TimedOut;
  for (int step = 1; step <= steps; ++step) {
    bool cancelled = false;
    if (busy)
      cancelled = busy->step(count, step);
    else
      Delay(10);
    // Cancel is checked first and wins over a reply that arrived in the same step.
    if (cancelled) {
      end = TWaitEnd::Cancelled;
      break;
    }
    if (!gbReceiving) {
      end = TWaitEnd::Answered;
      break;
    }
  }
  if (portLost) *portLost = watch.lost();
  return end;
}

void EndExchange() {
  gbReceiving = false;
  gstrRecvBuffer.clear();
}

}  // namespace ratoxa
