#include "running_median.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace brevik {
namespace {

// The window as counts per sample value (the samples are 16-bit words), with
// a coarse count per block of 256 values to skip empty stretches, and the
// median as a value m with the number of samples below it. Moving the window
// changes two counts; the median then moves to a neighbouring occupied value,
// which for sampled curves is a step or two.
class CountingWindow {
 public:
  CountingWindow() : fine_(new uint8_t[65536]()), coarse_() {}

  void add(uint16_t v) {
    ++fine_[v];
    ++coarse_[v >> 8];
    if (v < m_) ++below_;
  }
  void remove(uint16_t v) {
    --fine_[v];
    --coarse_[v >> 8];
    if (v < m_) --below_;
  }
  // Puts m on the value of the given rank (0-based) of the sorted window.
  uint16_t settle(int rank) {
    while (below_ > rank) {
      m_ = previousOccupied(m_);
      below_ -= fine_[m_];
    }
    while (below_ + fine_[m_] <= rank) {
      below_ += fine_[m_];
      m_ = nextOccupied(m_);
    }
    return static_cast<uint16_t>(m_);
  }

 private:
  // The largest occupied value below v (one exists whenever samples lie below v).
  unsigned previousOccupied(unsigned v) const {
    unsigned b = v >> 8;
    for (unsigned x = v; x-- > (b << 8);)
      if (fine_[x]) return x;
    while (coarse_[--b] == 0) {
    }
    for (unsigned x = (b << 8) + 255;; --x)
      if (fine_[x]) return x;
  }
  // The smallest occupied value above v (one exists whenever the rank lies above v).
  unsigned nextOccupied(unsigned v) const {
    unsigned b = v >> 8;
    for (unsigned x = v + 1; x < ((b + 1) << 8); ++x)
      if (fine_[x]) return x;
    while (coarse_[++b] == 0) {
    }
    for (unsigned x = b << 8;; ++x)
      if (fine_[x]) return x;
  }

  std::unique_ptr<uint8_t[]> fine_;  // samples per value (at most 89)
  uint8_t coarse_[256];              // samples per block of 256 values
  unsigned m_ = 0;                   // the median's value
  int below_ = 0;                    // samples below m_
};

// in(i) gives sample i of the input (0 <= i < size).
template <class In>
size_t medians(In in, size_t size, size_t count, uint16_t* out) {
  if (size < static_cast<size_t>(kMedianWindow)) return 0;
  count = std::min(count, size - kMedianWindow + 1);
  if (count == 0) return 0;

  CountingWindow w;
  for (int j = 0; j < kMedianWindow; ++j) w.add(in(static_cast<size_t>(j)));
  out[0] = w.settle(kMedianRank);
  for (size_t i = 1; i < count; ++i) {
    const uint16_t leaving = in(i - 1);
    const uint16_t entering = in(i + kMedianWindow - 1);
    if (leaving != entering) {
      w.remove(leaving);
      w.add(entering);
      out[i] = w.settle(kMedianRank);
    } else {
      out[i] = out[i - 1];
    }
  }
  return count;
}

}  // namespace

size_t runningMedian89(const uint16_t* in, size_t size, size_t count, uint16_t* out) {
  return medians([in](size_t i) { return in[i]; }, size, count, out);
}

size_t runningMedian89(const SampleWords& in, size_t count, uint16_t* out) {
  const uint8_t* p = in.bytes();
  const size_t size = static_cast<size_t>(in.size());
  if (in.littleEndian())
    return medians([p](size_t i) { return static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)); }, size, count, out);
  return medians([p](size_t i) { return static_cast<uint16_t>((p[2 * i] << 8) | p[2 * i + 1]); }, size, count, out);
}

std::vector<uint16_t> runningMedian89(const uint16_t* in, size_t size, size_t count) {
  std::vector<uint16_t> out;
  if (size < static_cast<size_t>(kMedianWindow)) return out;
  out.resize(std::min(count, size - kMedianWindow + 1));
  runningMedian89(in, size, count, out.data());
  return out;
}

std::vector<uint16_t> runningMedian89(const std::vector<uint16_t>& in) {
  return runningMedian89(in.data(), in.size(), in.size());
}

}  // namespace brevik
