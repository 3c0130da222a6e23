#include "protocol/reply_frame.h"

#include <algorithm>
#include <vector>

namespace quorvex {

namespace {
constexpr std::uint8_t kStart = 0x24;  // "$"
constexpr std::uint8_t kEnd = 0x2A;    // "*"
// A frame needs at least one data byte: "$", code, N, data, check, "*".
constexpr int kMinFrame = 6;
}  // namespace

bool ReplyAssembler::addByte(std::uint8_t b) {
  const std::size_t before = frames_.size();
  feed(b);
  return frames_.size() > before;
}

void ReplyAssembler::feed(std::uint8_t b) {
  if (len_ == 0) {
    if (b != kStart) return;  // between frames: not the start of one
    buf_[0] = b;
    len_ = 1;
    return;
  }
  buf_[len_++] = b;
  if (len_ == 3) {
    const int total = buf_[2] + 5;
    if (total < kMinFrame || total > kReplyBufferSize) {
      resyncFrom(1);
      return;
    }
  }
  if (len_ < 3) return;
  const int total = buf_[2] + 5;
  if (len_ < total) return;
  if (buf_[len_ - 1] == kEnd) {
    ReplyFrame f;
    std::copy(buf_.begin(), buf_.begin() + len_, f.bytes.begin());
    f.size = len_;
    frames_.push_back(f);
    len_ = 0;
    return;
  }
  resyncFrom(1);
}

// The bytes gathered from position `from` on are fed again, so that a frame
// that began inside a broken one is still found.
void ReplyAssembler::resyncFrom(int from) {
  ++broken_;
  std::vector<std::uint8_t> rest(buf_.begin() + from, buf_.begin() + len_);
  len_ = 0;
  for (std::uint8_t b : rest) feed(b);
}

void ReplyAssembler::abandonPartial() {
  if (len_ > 0) resyncFrom(1);
}

ReplyFrame ReplyAssembler::takeFrame() {
  if (frames_.empty()) return ReplyFrame{};
  ReplyFrame f = frames_.front();
  frames_.pop_front();
  return f;
}

void ReplyAssembler::reset() {
  len_ = 0;
  frames_.clear();
}

}  // namespace quorvex
