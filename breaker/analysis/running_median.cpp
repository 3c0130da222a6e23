#include "running_median.h"

#include <algorithm>
#include <cstring>

namespace brevik {

std::vector<uint16_t> runningMedian89(const uint16_t* in, size_t size, size_t count) {
  std::vector<uint16_t> out;
  if (size < static_cast<size_t>(kMedianWindow)) return out;
  count = std::min(count, size - kMedianWindow + 1);
  if (count == 0) return out;
  out.resize(count);

  uint16_t win[kMedianWindow];
  std::memcpy(win, in, sizeof win);
  std::sort(win, win + kMedianWindow);
  out[0] = win[kMedianRank];

  uint16_t* const first = win;
  uint16_t* const last = win + kMedianWindow;
  for (size_t i = 1; i < count; ++i) {
    const uint16_t leaving = in[i - 1];
    const uint16_t entering = in[i + kMedianWindow - 1];
    if (leaving != entering) {
      // One copy of the leaving value is replaced by the entering one, and the
      // elements in between move one place to keep the window sorted.
      uint16_t* gone = std::lower_bound(first, last, leaving);
      if (entering > leaving) {
        uint16_t* to = std::lower_bound(gone + 1, last, entering);  // first >= entering
        std::memmove(gone, gone + 1, static_cast<size_t>(to - gone - 1) * sizeof(uint16_t));
        *(to - 1) = entering;
      } else {
        uint16_t* to = std::upper_bound(first, gone, entering);  // first > entering
        std::memmove(to + 1, to, static_cast<size_t>(gone - to) * sizeof(uint16_t));
        *to = entering;
      }
    }
    out[i] = win[kMedianRank];
  }
  return out;
}

std::vector<uint16_t> runningMedian89(const std::vector<uint16_t>& in) {
  return runningMedian89(in.data(), in.size(), in.size());
}

}  // namespace brevik
