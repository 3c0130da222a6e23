// A sample array as the data read and the files leave it, made from its
// words: the 6-byte head with the curve number in byte 4, the words high byte
// first (or low byte first, as over USB), the 2-byte tail.
#pragma once

#include "records/sample_arrays.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace brevik::testing {

template <class Word>
QByteArray makeArray(const std::vector<Word>& words, bool littleEndian, uint8_t kind) {
  QByteArray a(static_cast<int>(kArrayOverhead + 2 * words.size()), '\0');
  a[4] = static_cast<char>(kind);
  for (size_t i = 0; i < words.size(); ++i) {
    const int w = static_cast<int>(words[i]);
    const uint8_t hi = static_cast<uint8_t>(w >> 8), lo = static_cast<uint8_t>(w & 0xFF);
    a[static_cast<int>(kArrayHead + 2 * i)] = static_cast<char>(littleEndian ? lo : hi);
    a[static_cast<int>(kArrayHead + 2 * i + 1)] = static_cast<char>(littleEndian ? hi : lo);
  }
  return a;
}

}  // namespace brevik::testing
