// The instrument's reply frame and the assembler that cuts the received byte
// stream into frames.
//
//   "$"  code  N  data[0] .. data[N-1]  check  "*"        (N + 5 bytes, at most 256)
//
// The check byte is carried but not tested (the instrument's program never
// relied on it). A frame is recognised by its grammar: a "$", a length that
// fits the 256-byte buffer, and a "*" exactly where the length puts it.
// Anything else is dropped and the stream resynchronised at the next "$".
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>

namespace quorvex {

constexpr int kReplyBufferSize = 256;

struct ReplyFrame {
  // The whole frame from its "$", zero-filled to 256 bytes, so a decoder that
  // reads beyond a short reply reads 0.
  std::array<std::uint8_t, kReplyBufferSize> bytes{};
  int size = 0;

  std::uint8_t code() const { return bytes[1]; }
  std::uint8_t length() const { return bytes[2]; }
  const std::uint8_t* data() const { return bytes.data() + 3; }
  QByteArray raw() const { return QByteArray(reinterpret_cast<const char*>(bytes.data()), size); }
};

class ReplyAssembler {
 public:
  // Adds one received byte; true when it completed a frame (then taken with
  // takeFrame()).
  bool addByte(std::uint8_t b);
  bool hasFrame() const { return !frames_.empty(); }
  ReplyFrame takeFrame();
  std::size_t pendingFrames() const { return frames_.size(); }

  // True while a frame has begun and is not complete.
  bool gathering() const { return len_ > 0; }
  // The line went quiet inside a frame: what was gathered cannot complete
  // (a lost byte, a bad length). Drop it and look for a "$" inside it.
  void abandonPartial();
  // Empties everything.
  void reset();

  // Frames dropped as broken since construction (for diagnostics and tests).
  int brokenFrames() const { return broken_; }

 private:
  void feed(std::uint8_t b);
  void resyncFrom(int from);

  std::array<std::uint8_t, kReplyBufferSize> buf_{};
  int len_ = 0;
  int broken_ = 0;
  std::deque<ReplyFrame> frames_;
};

}  // namespace quorvex
