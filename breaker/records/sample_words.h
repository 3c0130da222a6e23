// The 16-bit words of one sampled curve read where they lie: in a test's
// byte array (high byte first, or low byte first for data that came over
// USB), or in a plain vector of words. No copy of the curve is made.
#pragma once

#include <cstdint>
#include <vector>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "plain vectors of words are read low byte first");

namespace brevik {

class SampleWords {
 public:
  SampleWords() = default;
  // count words from bytes (2 x count bytes).
  SampleWords(const uint8_t* bytes, long count, bool littleEndian)
      : bytes_(bytes), count_(count > 0 && bytes ? count : 0), little_(littleEndian) {}
  // The words of a vector, in the machine's order.
  explicit SampleWords(const std::vector<uint16_t>& words)
      : SampleWords(reinterpret_cast<const uint8_t*>(words.data()), static_cast<long>(words.size()), true) {}

  long size() const { return count_; }
  bool littleEndian() const { return little_; }
  const uint8_t* bytes() const { return bytes_; }

  // Word i, or 0 outside 0 .. size() - 1.
  int at(long i) const { return i >= 0 && i < count_ ? word(i) : 0; }
  // Word i for 0 <= i < size().
  int word(long i) const {
    const uint8_t* p = bytes_ + 2 * i;
    return little_ ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1];
  }

 private:
  const uint8_t* bytes_ = nullptr;
  long count_ = 0;
  bool little_ = true;
};

}  // namespace brevik
