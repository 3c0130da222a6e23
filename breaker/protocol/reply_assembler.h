// Cuts the instrument's replies out of the received bytes by the protocol's
// grammar, whatever way the bytes fell into deliveries: a reply split over
// two polls waits for its rest, two replies in one delivery come out as two
// frames, bytes that cannot start a reply are dropped, and a complete frame of
// another command than the awaited one (a stray or late reply) is skipped.
//
// Reply forms:
//   <cmd> AA 55               accepted (three bytes)
//   <cmd> A5 5A               refused (three bytes)
//   E0 o1 o2                  the handshake reply (three bytes)
//   <cmd> <len> <len bytes> AA 55   the frame form, len + 4 bytes in all
//   F4 04 sh sl mh ml         a calibration report while F4 is awaited: the set
//                             and the measured voltage, no trailer (six bytes)
// Every reply begins with a command byte E0..FF.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace brevik {

class TReplyAssembler {
 public:
  // A new request: pending bytes are forgotten; frames of this reply command
  // are the ones handed out.
  void Reset(uint8_t awaitedReply);
  // Adds received bytes; returns the complete frames of the awaited reply
  // command, in order.
  std::vector<QByteArray> Feed(const uint8_t* bytes, int count);

  int pending() const { return static_cast<int>(buf_.size()); }
  int droppedBytes() const { return dropped_; }
  int skippedFrames() const { return skipped_; }
  uint8_t awaited() const { return awaited_; }

  // The largest frame the grammar allows (length byte 255).
  static constexpr int kMaxFrame = 255 + 4;

 private:
  // A complete, well-formed frame of cmd at pos: its length; 0 when the bytes
  // there are not (yet) one.
  int completeFrameAt(int pos) const;
  bool awaitedFrameFollows() const;

  QByteArray buf_;
  uint8_t awaited_ = 0;
  int dropped_ = 0;
  int skipped_ = 0;
};

}  // namespace brevik
