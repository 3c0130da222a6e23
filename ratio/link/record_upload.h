// The record count ("上传数据") and the upload of stored records ("上传",
// "全部上传") with the instrument, without windows. The receive event parses
// the count into giHistoryCount and each record into gSampleData, and adds a
// record to the record grids on its closing "H" frame. The windows show the
// busy window and the texts.
#pragma once

namespace platform {
class ProgressReporter;
}
namespace serial {
class ReceiveEventPort;
}

namespace ratoxa {

enum class TCountEnd {
  RequestNotSent,  // R could not be handed to the port: nothing is awaited
  EndNotSent,      // D could not be handed to the port: the exchange has ended
  Sent,            // R and D went out: the count is awaited
  Counted,         // giHistoryCount holds the count
  Failed,          // the port went away, or the count was no number
  Cancelled,
  TimedOut,
};

// 60 ms, then R (which prepares the receive side for the count) and D:
// RequestNotSent, EndNotSent or Sent.
TCountEnd RequestRecordCount(serial::ReceiveEventPort* comm);
// After Sent: the wait for the count, up to waitSteps steps of busy (the
// count bar at 2); Counted, Failed, Cancelled or TimedOut. The exchange has
// ended when it returns.
TCountEnd WaitForRecordCount(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int waitSteps);

// One stored record: the receive side armed for it before the request goes
// out (so that no early frame of it is taken for something else), then H
// with the number and D. False when either could not be sent; nothing is
// awaited then.
bool RequestRecord(serial::ReceiveEventPort* comm, int recordNo);
// After RequestRecord: the wait for the record's frames, up to waitSteps
// steps of busy with the count bar at count; false when Cancel was pressed.
// A record that does not answer within the bound is given up without a
// word. The exchange has ended when it returns.
bool WaitForRecord(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int count,
                   int waitSteps);

enum class TUploadEnd { Done, Cancelled, NotSent };

// Records 0 to records - 1 in turn, each requested and waited for as above
// (the count bar at its number), with no pause between them. Stops at
// Cancel (the records so far are kept) and at a request that could not be
// sent.
TUploadEnd UploadAllRecords(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int records,
                            int waitSteps);

}  // namespace ratoxa
