// Feeds arbitrary bytes to the .zud reader and to the decoders of the
// instrument's test header and title block. A file that reads is written
// again and must read back to the same test.
#include "records/device_header.h"
#include "records/zud_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brevik;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));

  ZudContents first;
  if (ParseZudBytes(bytes, DefaultTestRecord(), &first).ok()) {
    ZudContents second;
    if (!ParseZudBytes(BuildZudFile(first), DefaultTestRecord(), &second).ok()) std::abort();
    if (second.record != first.record || second.current != first.current ||
        second.travel != first.travel || second.contacts != first.contacts ||
        second.minTripVoltage != first.minTripVoltage ||
        second.littleEndian != first.littleEndian || second.resolution != first.resolution)
      std::abort();
  }

  for (bool usb : {false, true}) {
    TDataTableType r;
    ParseDeviceHeader(bytes, usb, r);
    for (int i = 0; i < kChannelCount; ++i)
      if (r.iTimeDisplay[i] > 1) std::abort();
    r.strSetBZ.text();
  }
  TDataTableType t;
  if (DecodeTitleBlock(data, static_cast<int>(size), t)) {
    // What the title block encoder makes of it decodes to the same titles,
    // blanks aside.
    const QByteArray again = QByteArray("\xF3\x6B", 2) + EncodeTitleBlock(t);
    TDataTableType u;
    if (!DecodeTitleBlock(reinterpret_cast<const uint8_t*>(again.constData()), again.size(), u))
      std::abort();
    if (u.strSetXHGG.text().trimmed() != t.strSetXHGG.text().trimmed() || u.iSetD != t.iSetD)
      std::abort();
  }
  return 0;
}
