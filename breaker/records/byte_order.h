// Two-byte numbers of the breaker analyzer's link and files: high byte
// first, except the sample words that came over USB (low byte first).
#pragma once

#include <cstdint>

namespace brevik {

inline int ReadBE16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
inline int ReadLE16(const uint8_t* p) { return p[0] | (p[1] << 8); }
inline void WriteBE16(uint8_t* p, int v) {
  p[0] = static_cast<uint8_t>((v >> 8) & 0xFF);
  p[1] = static_cast<uint8_t>(v & 0xFF);
}

}  // namespace brevik
