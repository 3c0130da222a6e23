// Any receive chunk is classified, and the decoder of whatever it was taken
// for reads only inside it.
#include "protocol/frames.h"
#include "protocol/reply_classifier.h"
#include "protocol/test_state.h"
#include "records/result_text.h"

#include <cstddef>
#include <cstdint>

// Decoded values are passed on to the state and text functions, so unusual codes reach those too.
// The results are dropped: only a crash or a sanitizer report fails a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray chunk(reinterpret_cast<const char*>(data), static_cast<int>(size));
  using namespace plorn;
  switch (classifyReply(chunk)) {
    case ReplyKind::ParameterEcho: (void)decodeParameterEcho(chunk); break;
    case ReplyKind::Status:
    case ReplyKind::StatusTime: {
      const StatusFrame s = decodeStatusFrame(chunk);
      // Tries one frame under each mode, since a state code means different things per mode. The
      // remainders keep the set voltage and current limit small, so zero divisors come up often.
      for (TestMode m : {TestMode::None, TestMode::Manual, TestMode::Automatic, TestMode::Arrester}) {
        (void)stateRow(m, s.state);
        (void)computeProgress(m, s.state, s.voltage, s.totalCurrent, s.voltage % 7, s.time % 3);
      }
      (void)protectionText(s.protection);
      break;
    }
    case ReplyKind::Result: {
      // Reporting as Arrester and making the row as Manual runs both readings of the three values.
      const ResultFrame r = decodeResultFrame(chunk);
      (void)resultReport(testModeText(TestMode::Arrester), r);
      (void)liveResultRow(testModeText(TestMode::Manual), r);
      (void)fileStem(r.date);
      break;
    }
    case ReplyKind::Record: {
      const RecordFrame r = decodeRecordFrame(chunk);
      (void)pagerText(1, r);
      (void)uploadedRecordRow(r);
      break;
    }
    default: break;
  }
  return 0;
}
