/*
 * Formats settings into payloads and lets BuildCommandFrame add the frame around them. Numbers go
 * through C-style formats, while text settings are encoded and padded with leading spaces.
 */
#include "protocol/command_frames.h"

#include "platform/c_format.h"
#include "platform/text_codec.h"
#include "protocol/frames.h"

namespace ratoxa {
namespace {

QByteArray padded(const QString& setting, int width) {
  // Encoding comes before padding because the width counts bytes: "10" at width 5 becomes three
  // spaces and 10. Longer text is not cut.
  return PadLeft(platform::toGbk(setting), width);
}

}  // namespace

QByteArray StartFrame() {
  return BuildCommandFrame('B');
}
QByteArray StopFrame() {
  return BuildCommandFrame('C');
}
QByteArray EndFrame() {
  return BuildCommandFrame('D');
}
QByteArray CountRequestFrame() {
  return BuildCommandFrame('R');
}

QByteArray ModePayload(int testType, int line1, int line2) {
  // Test type 1 gives digit 2, type 2 gives 3 and other values give 0; type 2 with windings 1 and
  // 0 yields "310".
  int mode = 0;
  if (testType == 1)
    mode = 2;
  else if (testType == 2)
    mode = 3;
  return platform::cformatBytes("%d%d%d", mode, line1, line2);
}

QByteArray ModeFrame(int testType, int line1, int line2) {
  return BuildCommandFrame('M', ModePayload(testType, line1, line2));
}

QByteArray VoltageFrame(bool highSide, const QString& rating) {
  return BuildCommandFrame(highSide ? 'U' : 'L', padded(rating, 5));
}

QByteArray AdjustStepFrame(const QString& percent) {
  return BuildCommandFrame('Y', padded(percent, 4));
}

QByteArray TapCountFrame(const QString& taps) {
  return BuildCommandFrame('W', padded(taps, 2));
}

QByteArray RecordNoFrame(int recordNo) {
  return BuildCommandFrame('H', platform::cformatBytes("%2d", recordNo));
}

}  // namespace ratoxa
