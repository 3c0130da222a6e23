/*
 * Runs the count and record exchanges as pairs of a request and a wait, joined by the global
 * receive state. A wait belongs after a request that succeeded, since gbReceiving is what it
 * watches. UploadAllRecords repeats the record pair for each number.
 */
#include "link/record_upload.h"

#include "link/command_senders.h"
#include "link/reply_wait.h"
#include "protocol/reply_parser.h"
#include "records/data_center.h"

namespace ratoxa {

TCountEnd RequestRecordCount(serial::ReceiveEventPort* comm) {
  Delay(60);
  if (!SendCountRequest(comm)) return TCountEnd::RequestNotSent;
  if (!SendEnd(comm)) {
    // The count request has already armed the receive side, so a failed D has to disarm it.
    EndExchange();
    return TCountEnd::EndNotSent;
  }
  return TCountEnd::Sent;
}

TCountEnd WaitForRecordCount(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy,
                             int waitSteps) {
  bool portLost = false;
  const TWaitEnd end = WaitForReply(comm, busy, 2, waitSteps, &portLost);
  EndExchange();
  switch (end) {
    case TWaitEnd::Cancelled:
      return TCountEnd::Cancelled;
    case TWaitEnd::TimedOut:
      return TCountEnd::TimedOut;
    case TWaitEnd::Answered:
      break;
  }
  // A lost port also ends the wait as Answered, which is why it is checked here before the count
  // is accepted.
  return portLost || gbHistoryCountBad ? TCountEnd::Failed : TCountEnd::Counted;
}

bool RequestRecord(serial::ReceiveEventPort* comm, int recordNo) {
  BeginReceive(rsHistoryRecord);
  if (!SendRecordNo(comm, recordNo) || !SendEnd(comm)) {
    gbReceiving = false;
    return false;
  }
  return true;
}

bool WaitForRecord(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int count,
                   int waitSteps) {
  // A time-out returns true like an answer, so the upload goes on to the next record.
  const bool cancelled = WaitForReply(comm, busy, count, waitSteps) == TWaitEnd::Cancelled;
  gbReceiving = false;
  return !cancelled;
}

TUploadEnd UploadAllRecords(serial::ReceiveEventPort* comm, platform::ProgressReporter* busy, int records,
                            int waitSteps) {
  giReceiveState = rsHistoryRecord;
  TUploadEnd end = TUploadEnd::Done;
  // With records at 0 nothing is sent and the result is Done.
  for (int i = 0; i < records; ++i) {
    if (!RequestRecord(comm, i)) {
      end = TUploadEnd::NotSent;
      break;
    }
    if (!WaitForRecord(comm, busy, i, waitSteps)) {
      end = TUploadEnd::Cancelled;
      break;
    }
  }
  gbReceiving = false;
  return end;
}

}  // namespace ratoxa
