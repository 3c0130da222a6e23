// The reply parser fed whatever a line can bring: the first byte picks the
// awaited command and the test mode, the second how the rest is cut into
// deliveries. Nothing may crash, read out of bounds, or grow without bound.
#include "protocol/reply_assembler.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevik;
  if (size < 2) return 0;
  static const uint8_t kCommands[] = {0xE0, 0xE2, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,
                                      0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD};
  gTestRecord = DefaultTestRecord();
  gTestRecord.iTestMode = static_cast<uint8_t>(1 + (data[0] >> 6));
  gTestRecord.iDuanKouShu = static_cast<uint8_t>(1 + (data[0] >> 4) % 3);
  gDataBuf.clear();
  gStatusBuf.clear();
  BeginReply(kCommands[data[0] % sizeof kCommands]);
  const size_t chunk = 1 + data[1] % 64;
  for (size_t i = 2; i < size; i += chunk) {
    const size_t n = size - i < chunk ? size - i : chunk;
    ParseCommData(data + i, static_cast<int>(n));
    if (!gbWaiting && gCmdType != 0xFC) BeginReply(gCmdType);  // the next request of the same kind
  }
  if (ReplyAssembler().pending() > 2 * TReplyAssembler::kMaxFrame) __builtin_trap();
  if (giRecvCount > giExpectLen && giExpectLen > 0) __builtin_trap();
  return 0;
}
