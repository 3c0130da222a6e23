#include "protocol/reply_assembler.h"

#include "protocol/device_cmd.h"

namespace brevik {
namespace {

inline uint8_t at(const QByteArray& a, int i) { return static_cast<uint8_t>(a[i]); }

}  // namespace

void TReplyAssembler::Reset(uint8_t awaitedReply) {
  buf_.clear();
  awaited_ = awaitedReply;
}

int TReplyAssembler::completeFrameAt(int pos) const {
  const int have = static_cast<int>(buf_.size()) - pos;
  if (have < 3) return 0;
  const uint8_t cmd = at(buf_, pos);
  if (cmd < 0xE0) return 0;
  if (cmd == cmdHandshake && awaited_ == cmdHandshake) return 3;
  const uint8_t b1 = at(buf_, pos + 1), b2 = at(buf_, pos + 2);
  if ((b1 == kTrailer1 && b2 == kTrailer2) || (b1 == kRefused1 && b2 == kRefused2)) return 3;
  if (cmd == cmdCalibrate && awaited_ == cmdCalibrate && b1 == kCalibrationReportTag)
    return have >= kCalibrationReportSize ? kCalibrationReportSize : 0;
  const int total = b1 + 4;
  if (have < total) return 0;
  if (at(buf_, pos + total - 2) == kTrailer1 && at(buf_, pos + total - 1) == kTrailer2) return total;
  return 0;
}

bool TReplyAssembler::awaitedFrameFollows() const {
  for (int p = 1; p < buf_.size(); ++p)
    if (at(buf_, p) == awaited_ && completeFrameAt(p) > 0) return true;
  return false;
}

std::vector<QByteArray> TReplyAssembler::Feed(const uint8_t* bytes, int count) {
  std::vector<QByteArray> frames;
  if (count > 0) buf_.append(reinterpret_cast<const char*>(bytes), count);
  auto drop = [&](int n) {
    buf_.remove(0, n);
    dropped_ += n;
  };
  while (!buf_.isEmpty()) {
    const uint8_t cmd = at(buf_, 0);
    if (cmd < 0xE0) {  // no reply begins with this byte
      drop(1);
      continue;
    }
    const int n = completeFrameAt(0);
    if (n > 0) {
      if (cmd == awaited_) {
        frames.push_back(buf_.left(n));
      } else {
        ++skipped_;  // a whole reply of another command
      }
      buf_.remove(0, n);
      continue;
    }
    // Not a complete frame here. Is it the start of one still on its way?
    const int have = static_cast<int>(buf_.size());
    bool mayGrow = have < 3;
    if (!mayGrow) {
      const uint8_t b1 = at(buf_, 1), b2 = at(buf_, 2);
      const bool threeByte = (b1 == kTrailer1 && b2 == kTrailer2) ||
                             (b1 == kRefused1 && b2 == kRefused2);
      mayGrow = !threeByte && have < b1 + 4;
    }
    if (!mayGrow) {  // the length is there but the trailer is wrong: broken
      drop(1);
      continue;
    }
    // A partial frame of the awaited command waits for its rest, unless a
    // whole awaited reply already stands behind it (then this start was a
    // stray byte). The start of anything else is not waited for.
    if (cmd == awaited_ && !awaitedFrameFollows()) break;
    if (cmd != awaited_ && have < 3) break;
    drop(1);
  }
  return frames;
}

}  // namespace brevik
