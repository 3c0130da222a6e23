// The running median of the curve filter: for every window of 89 successive
// samples, the value that a sort of the window puts at position 44.
#pragma once

#include "records/sample_words.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brevik {

constexpr int kMedianWindow = 89;
constexpr int kMedianRank = 44;  // position of the median in the sorted window

// out[i] = sorted(in[i .. i + 88])[44] for i = 0 .. in.size() - 89; an input
// shorter than one window gives no output. The window slides one sample at a
// time, kept as counts per sample value: each step changes two counts and
// moves the median to a neighbouring occupied value, instead of sorting 89
// samples again.
std::vector<uint16_t> runningMedian89(const std::vector<uint16_t>& in);

// The same for windows starting at 0 .. count - 1 only (count windows), so the
// caller can stop before the end of the input.
std::vector<uint16_t> runningMedian89(const uint16_t* in, size_t size, size_t count);

// The same written to out (room for count values), for a caller that keeps
// its buffers between curves; returns the number of medians written.
size_t runningMedian89(const uint16_t* in, size_t size, size_t count, uint16_t* out);

// The same read from words where they lie (of any byte order).
size_t runningMedian89(const SampleWords& in, size_t count, uint16_t* out);

}  // namespace brevik
