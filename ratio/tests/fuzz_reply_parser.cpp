// The reply parser with any bytes in any chunks: the first byte picks the
// receive state, each following byte below 0x20 that follows a 0x1F cuts a
// chunk. Nothing may crash, the tail stays bounded, and once the exchange
// has ended nothing more is applied.
#include "protocol/reply_parser.h"
#include "records/data_center.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ratoxa;
  ResetDataCenter();
  if (size == 0) return 0;
  BeginReceive(static_cast<TReceiveState>(data[0] % 3));
  int rows = 0;
  QByteArray chunk;
  auto deliver = [&] {
    const bool wasReceiving = gbReceiving;
    const TSampleData before = gSampleData;
    ReceiveChunk(chunk, [&] { ++rows; });
    if (!wasReceiving && (gSampleData.DefineChange != before.DefineChange || gSampleData.KAB != before.KAB))
      std::abort();
    if (gstrRecvBuffer.size() > kMaxRecvBuffer) std::abort();
    chunk.clear();
  };
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0x1F && i + 1 < size) {
      deliver();
      continue;
    }
    chunk += static_cast<char>(data[i]);
  }
  deliver();
  if (rows > 1) std::abort();  // one record ends its exchange
  return 0;
}
