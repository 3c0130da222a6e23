#include "series_store.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brevik {

void TSeriesStore::assign(PointList& points) {
  curve_ = SampledCurve();
  trace_ = BarTrace();
  x_.clear();
  y_.clear();
  x_.reserve(points.size() / 4 + 16);
  y_.reserve(points.size() / 4 + 16);
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const ChartPoint& p = points[i];
    // A point between two of the same level lies on the line between them.
    const bool inner = i > 0 && i + 1 < n && points[i - 1].y == p.y && points[i + 1].y == p.y;
    if (inner) continue;
    x_.push_back(static_cast<float>(p.x));
    y_.push_back(static_cast<float>(p.y));
  }
  x_.shrink_to_fit();
  y_.shrink_to_fit();
  PointList().swap(points);
  index();
}

void TSeriesStore::index() {
  const size_t blocks = (x_.size() + kBlock - 1) / kBlock;
  blockLow_.assign(blocks, 0);
  blockHigh_.assign(blocks, 0);
  for (size_t b = 0; b < blocks; ++b) {
    size_t low = b * kBlock, high = low;
    const size_t end = std::min(x_.size(), (b + 1) * kBlock);
    for (size_t k = low + 1; k < end; ++k) {
      if (y_[k] < y_[low]) low = k;
      if (y_[k] > y_[high]) high = k;
    }
    blockLow_[b] = static_cast<uint32_t>(low);
    blockHigh_[b] = static_cast<uint32_t>(high);
  }
}

void TSeriesStore::assign(const SampledCurve& curve) {
  clear();
  curve_ = curve;
}


void TSeriesStore::assign(BarTrace trace) {
  clear();
  trace_ = std::move(trace);
}

void TSeriesStore::clear() {
  curve_ = SampledCurve();
  std::vector<CurveBlock>().swap(blocks_);
  trace_ = BarTrace();
  std::vector<float>().swap(x_);
  std::vector<float>().swap(y_);
  std::vector<uint32_t>().swap(blockLow_);
  std::vector<uint32_t>().swap(blockHigh_);
}

namespace {

// The value of sample i of a sampled curve, read without the bounds checks
// when the words cover every sample the curve reads.
struct BigEndianWord {
  const uint8_t* p;
  int operator()(long i) const { return (p[2 * i] << 8) | p[2 * i + 1]; }
};
struct LittleEndianWord {
  const uint8_t* p;
  int operator()(long i) const { return p[2 * i] | (p[2 * i + 1] << 8); }
};
template <class Word>
struct WindowChange {
  Word word;
  long window, lastStart;
  int sign;
  int operator()(long i) const {
    const long j = i > lastStart ? lastStart : i;
    return sign * (word(j) - word(j + window));
  }
};

// Hands value(i) to f as a callable of one of the types above, or the
// curve's own checked reading when its words fall short.
template <class F>
void withValues(const SampledCurve& c, F f) {
  const SampleWords& w = c.words;
  const bool little = w.littleEndian();
  const uint8_t* p = w.bytes();
  if (c.window == 0 && w.size() >= c.count) {
    if (little)
      f(LittleEndianWord{p});
    else
      f(BigEndianWord{p});
  } else if (c.window > 0 && c.lastStart >= 0 && c.lastStart + c.window < w.size()) {
    if (little)
      f(WindowChange<LittleEndianWord>{{p}, c.window, c.lastStart, c.sign});
    else
      f(WindowChange<BigEndianWord>{{p}, c.window, c.lastStart, c.sign});
  } else {
    f([&c](long i) { return c.valueAt(i); });
  }
}

// How the samples of a sampled curve are compared. level(i) is equal for two
// samples exactly when their y is; rank(i) orders them as their y held in
// single precision does (equal when those are).
//
// Exact: y itself, as the chart's point list would hold it.
template <class Value>
struct ExactKeys {
  static constexpr bool kBlocks = false;
  Value value;
  int low;
  double scale, foot;
  bool inverted;
  double level(long i) const {
    const double d = (value(i) - low) * scale;
    return inverted ? foot - d : d + foot;
  }
  float rank(long i) const { return static_cast<float>(level(i)); }
};
// Fast: the value, when the scale sets every two values apart in single
// precision (any chart band over a curve that moves): y then rises or falls
// with the value and no two values share a y.
template <class Value>
struct ValueKeys {
  static constexpr bool kBlocks = true;  // the walk may read block summaries
  Value value;
  int direction;  // +1: y rises with the value
  int level(long i) const { return direction * value(i); }
  int rank(long i) const { return direction * value(i); }
};

// True when every two values the curve can take lie at least two single-
// precision steps apart on the chart.
bool valuesSetApart(const SampledCurve& c) {
  if (!(std::isfinite(c.scale) && std::isfinite(c.foot)) || c.scale == 0) return false;
  const double span = 131071.0 + std::fabs(static_cast<double>(c.low));  // the widest value difference
  const double largest = std::fabs(c.foot) + std::fabs(c.scale) * span;
  return std::fabs(c.scale) >= 4.0 * largest * std::numeric_limits<float>::epsilon();
}

}  // namespace

// The summary of every block of kCurveBlock samples of the sampled curve:
// its kept samples, where the first and last of them lie and the lowest and
// highest (first of equals), as the walk below would find them sample by
// sample.
template <class Keys>
void TSeriesStore::summarise(const Keys& keys) const {
  const Keys key = keys;  // held in registers through the walk
  const long n = curve_.count;
  blocks_.assign(static_cast<size_t>((n + kCurveBlock - 1) / kCurveBlock), CurveBlock());
  if (n <= 0) return;
  auto previous = key.level(0);
  auto level = previous;
  for (long start = 0; start < n; start += kCurveBlock) {
    const long stop = std::min(n, start + kCurveBlock);
    CurveBlock b;
    decltype(key.rank(0)) lowRank{}, highRank{};
    for (long i = start; i < stop; ++i) {
      const auto next = i + 1 < n ? key.level(i + 1) : level;
      const bool keep = i == 0 || i == n - 1 || !(previous == level && next == level);
      previous = level;
      if (keep) {
        const auto r = key.rank(i);
        const auto at = static_cast<uint8_t>(i - start);
        if (b.kept++ == 0) {
          b.first = b.low = b.high = at;
          lowRank = highRank = r;
        } else {
          if (r < lowRank) {
            lowRank = r;
            b.low = at;
          }
          if (r > highRank) {
            highRank = r;
            b.high = at;
          }
        }
        b.last = at;
      }
      level = next;
    }
    blocks_[static_cast<size_t>(start / kCurveBlock)] = b;
  }
}

// The pixel columns of a view over the samples first .. last at x = 0, 1,
// 2 ...: sample k lies in column (k - xMin) / width, rounded down.
class SampleColumns {
 public:
  SampleColumns(double xMin, double xMax, int columns, long first, long last)
      : xMin_(xMin), width_((xMax - xMin) / columns), first_(first), last_(last) {}
  long of(long k) const { return static_cast<long>((static_cast<double>(k) - xMin_) / width_); }
  // The sample after the last of sample i's column (at most last + 1): near
  // the estimate, then settled on the exact division.
  long end(long i) const {
    const long col = of(i) + 1;
    const double estimate = std::ceil(xMin_ + static_cast<double>(col) * width_);
    long k = estimate <= static_cast<double>(first_)      ? first_
             : estimate > static_cast<double>(last_ + 1) ? last_ + 1
                                                          : static_cast<long>(estimate);
    while (k > first_ && of(k - 1) >= col) --k;
    while (k <= last_ && of(k) < col) ++k;
    return k;
  }

 private:
  double xMin_, width_;
  long first_, last_;
};

// A sampled curve is read as the point list it stands for would be kept: its
// samples at x = 0, 1, 2 ..., the inner samples of every level stretch left
// out, x and y held in single precision. So the chart gets the very points a
// stored list of the curve would give, without the list.
QList<QPointF> TSeriesStore::visibleCurve(double xMin, double xMax, int columns) const {
  QList<QPointF> out;
  const SampledCurve& c = curve_;
  const bool fast = valuesSetApart(c);
  const int direction = (c.scale > 0) != c.inverted ? 1 : -1;
  withValues(c, [&](auto value) {
    using Value = decltype(value);
    if (fast)
      reduceCurve(ValueKeys<Value>{value, direction}, xMin, xMax, columns, out);
    else
      reduceCurve(ExactKeys<Value>{value, c.low, c.scale, c.foot, c.inverted}, xMin, xMax, columns, out);
  });
  return out;
}

template <class Keys>
void TSeriesStore::reduceCurve(const Keys& keys, double xMin, double xMax, int columns, QList<QPointF>& out) const {
  const SampledCurve& c = curve_;
  const long n = c.count;
  // Sample i is kept unless it and both neighbours lie at one level.
  auto kept = [&](long i) {
    if (i <= 0 || i >= n - 1) return true;
    const auto l = keys.level(i);
    return !(keys.level(i - 1) == l && keys.level(i + 1) == l);
  };
  auto point = [&](long i) { return QPointF(static_cast<float>(i), static_cast<float>(c.yAt(i))); };
  // The samples in range: first .. last (x compared in single precision).
  const double lo = std::ceil(static_cast<double>(static_cast<float>(xMin)));
  const double hi = std::floor(static_cast<double>(static_cast<float>(xMax)));
  const long first = lo <= 0 ? 0 : lo >= static_cast<double>(n) ? n : static_cast<long>(lo);
  const long last = hi < 0 ? -1 : hi >= static_cast<double>(n - 1) ? n - 1 : static_cast<long>(hi);
  // The kept samples just outside the range, so the line enters and leaves the view.
  long before = first - 1;
  while (before >= 0 && !kept(before)) --before;
  long after = std::max(last + 1, first);
  while (after < n && !kept(after)) ++after;

  // The column reduction of the range (first, lowest, highest - first of
  // equals - and last kept sample of every column), counting the kept
  // samples; a range of no more than four kept samples per column is handed
  // whole instead.
  const long limit = static_cast<long>(columns) * 4;
  long inRange = 0;
  QList<QPointF> reduced;
  const SampleColumns cols(xMin, xMax, columns, first, last);
  const Keys key = keys;  // held in registers through the walk
  using Level = decltype(key.level(0));
  using Rank = decltype(key.rank(0));
  if (first <= last && last - first + 1 > limit) {
    // A wide view reads whole blocks of samples from their summaries.
    const bool useBlocks = Keys::kBlocks && last - first + 1 > 32 * kCurveBlock;
    if (useBlocks && blocks_.empty()) summarise(key);
    reduced.reserve(columns * 4 + 4);
    long i = first;
    Level previous = i > 0 ? key.level(i - 1) : Level{};
    Level level = key.level(i);
    while (i <= last) {
      const long stop = cols.end(i);
      long head = -1, lowAt = 0, highAt = 0, tail = 0;
      Rank lowRank{}, highRank{};
      for (; i < stop; ++i) {
        if (useBlocks && i % kCurveBlock == 0 && i + kCurveBlock <= stop) {
          // A whole block inside the column: its kept samples' summary.
          const CurveBlock& blk = blocks_[static_cast<size_t>(i / kCurveBlock)];
          const long base = i;
          i += kCurveBlock;
          previous = key.level(i - 1);
          level = i < n ? key.level(i) : Level{};
          --i;  // the loop steps on to the sample after the block
          if (blk.kept == 0) continue;
          inRange += blk.kept;
          const long blkLow = base + blk.low, blkHigh = base + blk.high;
          const Rank lowR = key.rank(blkLow), highR = key.rank(blkHigh);
          if (head < 0) {
            head = base + blk.first;
            lowAt = blkLow;
            highAt = blkHigh;
            lowRank = lowR;
            highRank = highR;
          } else {
            if (lowR < lowRank) {
              lowRank = lowR;
              lowAt = blkLow;
            }
            if (highR > highRank) {
              highRank = highR;
              highAt = blkHigh;
            }
          }
          tail = base + blk.last;
          continue;
        }
        const Level next = i + 1 < n ? key.level(i + 1) : Level{};
        const bool keep = i == 0 || i == n - 1 || !(previous == level && next == level);
        previous = level;
        level = next;
        if (!keep) continue;
        ++inRange;
        const Rank r = key.rank(i);
        if (head < 0) {
          head = lowAt = highAt = i;
          lowRank = highRank = r;
        }
        const bool lower = r < lowRank, higher = r > highRank;
        lowRank = lower ? r : lowRank;
        lowAt = lower ? i : lowAt;
        highRank = higher ? r : highRank;
        highAt = higher ? i : highAt;
        tail = i;
      }
      if (head < 0) continue;
      const long keepAt[4] = {head, std::min(lowAt, highAt), std::max(lowAt, highAt), tail};
      long shown = -1;
      for (long at : keepAt) {
        if (at != shown) reduced.append(point(at));
        shown = at;
      }
    }
  }
  if (before >= 0) out.append(point(before));
  if (inRange > limit) {
    out.append(reduced);
  } else {
    for (long i = first; i <= last; ++i)
      if (kept(i)) out.append(point(i));
  }
  if (after < n) out.append(point(after));
}

// A bar trace at the display's own resolution (one point a sample) is read
// from its stretches: every point of a closed stretch is kept (its levels
// alternate), and of an open stretch its two ends. So a column needs only
// the stretches it meets: the same points as the walk below, without it.
QList<QPointF> TSeriesStore::visibleRuns(double xMin, double xMax, int columns) const {
  QList<QPointF> out;
  const BarTrace& t = trace_;
  const long n = t.end;
  if (n <= 0) return out;
  const float cf = static_cast<float>(t.closedY), sf = static_cast<float>(t.stepY), of = static_cast<float>(t.openY);
  // The stretch of sample i: [start, end] and its state.
  struct Stretch {
    long start, end;
    bool closed;
  };
  auto stretchOf = [&](long i) { return Stretch{t.stretchStart(i), t.stretchEnd(i), t.closedAt(i)}; };
  // The level of sample i of a closed stretch: its ends closed, inside
  // every second sample at the step (a stretch that goes on beyond the
  // trace's last sample has no end there).
  auto closedLevel = [&](const Stretch& st, long i) {
    const bool inside = i > st.start && (i < st.end || t.closedAt(i + 1));
    return inside && (i - st.start) % 2 == 1 ? sf : cf;
  };
  auto pointAt = [&](const Stretch& st, long i) {
    return QPointF(static_cast<float>(i), st.closed ? closedLevel(st, i) : of);
  };
  const double lo = std::ceil(static_cast<double>(static_cast<float>(xMin)));
  const double hi = std::floor(static_cast<double>(static_cast<float>(xMax)));
  const long first = lo <= 0 ? 0 : lo >= static_cast<double>(n) ? n : static_cast<long>(lo);
  const long last = hi < 0 ? -1 : hi >= static_cast<double>(n - 1) ? n - 1 : static_cast<long>(hi);
  // The kept points just outside the view.
  if (first > 0) {
    const long p = std::min(first - 1, n - 1);
    const Stretch st = stretchOf(p);
    out.append(pointAt(st, st.closed || p == st.end ? p : st.start));
  }
  // Calls f(i, point) for every kept sample of first .. last, stretch by
  // stretch, or f(from, to, stretch) for the closed ones when bulk is set.
  const long limit = static_cast<long>(columns) * 4;
  long inRange = 0;
  for (long i = first; i <= last;) {
    const Stretch st = stretchOf(i);
    const long to = std::min(st.end, last);
    inRange += st.closed ? to - i + 1 : (i == st.start) + (to == st.end && st.end != st.start);
    i = to + 1;
  }
  if (inRange <= limit) {
    for (long i = first; i <= last;) {
      const Stretch st = stretchOf(i);
      const long to = std::min(st.end, last);
      if (st.closed) {
        for (long k = i; k <= to; ++k) out.append(pointAt(st, k));
      } else {
        if (i == st.start) out.append(pointAt(st, i));
        if (to == st.end && st.end != st.start) out.append(pointAt(st, to));
      }
      i = to + 1;
    }
  } else {
    const SampleColumns cols(xMin, xMax, columns, first, last);
    for (long i = first; i <= last;) {
      const long stop = cols.end(i);  // the column: i .. stop - 1
      bool any = false;
      QPointF head, low, high, tail;
      auto take = [&](const QPointF& p) {
        if (!any) {
          head = low = high = p;
          any = true;
        }
        if (p.y() < low.y()) low = p;
        if (p.y() > high.y()) high = p;
        tail = p;
      };
      while (i < stop) {
        const Stretch st = stretchOf(i);
        const long to = std::min(st.end, stop - 1);
        if (st.closed) {
          // Both levels of a closed stretch first show within its first two samples.
          take(pointAt(st, i));
          if (i + 1 <= to) take(pointAt(st, i + 1));
          if (to > i + 1) take(pointAt(st, to));
        } else {
          if (i == st.start) take(pointAt(st, i));
          if (to == st.end && st.end != st.start) take(pointAt(st, to));
        }
        i = to + 1;
      }
      if (!any) continue;
      const bool lowFirst = low.x() <= high.x();
      const QPointF keep[4] = {head, lowFirst ? low : high, lowFirst ? high : low, tail};
      const QPointF* shown = nullptr;
      for (const QPointF& k : keep) {
        if (!shown || k.x() != shown->x()) out.append(k);
        shown = &k;
      }
    }
  }
  if (last + 1 < n && std::max(last + 1, first) < n) {
    const long q = std::max(last + 1, first);
    const Stretch st = stretchOf(q);
    out.append(pointAt(st, st.closed || q == st.start ? q : st.end));
  }
  return out;
}

// A bar trace is read as the list of its points would be kept: the points
// ContactTrace makes, the inner points of every level stretch left out, x and
// y held in single precision; made from the changes for the samples of the
// view only (a sample's points lie in i - 1 .. i).
QList<QPointF> TSeriesStore::visibleTrace(double xMin, double xMax, int columns) const {
  QList<QPointF> out;
  const BarTrace& t = trace_;
  const long n = t.end;
  const float lo = static_cast<float>(xMin), hi = static_cast<float>(xMax);
  if (n <= 0) return out;
  // Samples walked: three before the view and three after it, so every point
  // of the view and its neighbours come by; a view beyond either end walks
  // the samples at that end.
  const long a = static_cast<long>(std::max(-1.0, std::floor(static_cast<double>(lo)))) - 3;
  const long b = static_cast<long>(std::min(static_cast<double>(n), std::floor(static_cast<double>(hi)))) + 3;
  const long wa = std::max(0L, std::min(a, n - 4));
  const long wb = std::min(n - 1, std::max(b, 3L));
  const long limit = static_cast<long>(columns) * 4;
  const double width = (xMax - xMin) / columns;
  auto columnOf = [&](float x) { return static_cast<long>((static_cast<double>(x) - xMin) / width); };
  bool haveBefore = false, haveAfter = false;
  QPointF before, after;
  std::vector<QPointF> few;
  long inRange = 0;
  QList<QPointF> reduced;
  // The column being reduced: its first, lowest, highest and last kept point.
  long column = -1;
  double sureBelow = -1;  // a point below this x lies in `column`
  QPointF head, low, high, tail;
  auto flush = [&] {
    if (column < 0) return;
    const bool lowFirst = low.x() <= high.x();
    const QPointF keep[4] = {head, lowFirst ? low : high, lowFirst ? high : low, tail};
    const QPointF* shown = nullptr;
    for (const QPointF& k : keep) {
      if (!shown || k.x() != shown->x()) reduced.append(k);
      shown = &k;
    }
  };
  auto keptPoint = [&](float x, float y) {
    if (x < lo) {
      haveBefore = true;
      before = QPointF(x, y);
      return;
    }
    if (x > hi) {
      if (!haveAfter) after = QPointF(x, y);
      haveAfter = true;
      return;
    }
    if (++inRange <= limit + 1) few.emplace_back(x, y);
    if (column < 0 || static_cast<double>(x) >= sureBelow) {
      const long c = columnOf(x);
      if (c != column) {
        flush();
        column = c;
        sureBelow = xMin + (static_cast<double>(c) + 1) * width * (1 - 1e-9);
        head = low = high = tail = QPointF(x, y);
        return;
      }
    }
    if (y < low.y()) low = QPointF(x, y);
    if (y > high.y()) high = QPointF(x, y);
    tail = QPointF(x, y);
  };
  // The walk, one point behind: a point is kept unless it and both its
  // neighbours lie at one level; the trace's first and last points are kept.
  bool havePrevious = false, haveCurrent = false;
  double previousY = 0, x = 0, y = 0;
  t.walk(wa, wb, [&](double nx, double ny) {
    if (haveCurrent) {
      const bool first = !havePrevious;
      if ((first && wa == 0) || (!first && !(previousY == y && ny == y)))
        keptPoint(static_cast<float>(x), static_cast<float>(y));
      previousY = y;
      havePrevious = true;
    }
    x = nx;
    y = ny;
    haveCurrent = true;
  });
  if (haveCurrent && wb == n - 1) keptPoint(static_cast<float>(x), static_cast<float>(y));  // the trace's last
  flush();
  // No kept point just outside the view among those walked: the walk's end
  // lies inside an open stretch (a closed one has kept points at every
  // sample), whose ends are kept.
  if (!haveBefore && wa > 0 && !t.closedAt(wa)) {
    haveBefore = true;
    before = QPointF(static_cast<float>(t.stretchStart(wa)), static_cast<float>(t.openY));
  }
  if (!haveAfter && wb < n - 1 && !t.closedAt(wb)) {
    haveAfter = true;
    after = QPointF(static_cast<float>(t.stretchEnd(wb)), static_cast<float>(t.openY));
  }
  if (haveBefore) out.append(before);
  if (inRange > limit)
    out.append(reduced);
  else
    for (const QPointF& p : few) out.append(p);
  if (haveAfter) out.append(after);
  return out;
}

QList<QPointF> TSeriesStore::visible(double xMin, double xMax, int columns) const {
  QList<QPointF> out;
  columns = std::max(columns, 1);
  if (sampled()) return xMax > xMin ? visibleCurve(xMin, xMax, columns) : out;
  if (bars()) return !(xMax > xMin) ? out : trace_.fine ? visibleTrace(xMin, xMax, columns) : visibleRuns(xMin, xMax, columns);
  if (x_.empty() || !(xMax > xMin)) return out;
  const size_t n = x_.size();
  size_t begin = static_cast<size_t>(std::lower_bound(x_.begin(), x_.end(), static_cast<float>(xMin)) - x_.begin());
  size_t end = static_cast<size_t>(std::upper_bound(x_.begin(), x_.end(), static_cast<float>(xMax)) - x_.begin());
  const size_t from = begin > 0 ? begin - 1 : 0;
  const size_t to = end < n ? end + 1 : n;
  auto point = [&](size_t i) { return QPointF(x_[i], y_[i]); };
  if (end - begin <= static_cast<size_t>(columns) * 4) {
    out.reserve(static_cast<qsizetype>(to - from));
    for (size_t i = from; i < to; ++i) out.append(point(i));
    return out;
  }
  out.reserve(columns * 4 + 4);
  if (from < begin) out.append(point(from));
  const double width = (xMax - xMin) / columns;
  size_t i = begin;
  auto columnOf = [&](size_t k) { return static_cast<long>((x_[k] - xMin) / width); };
  while (i < end) {
    const long column = columnOf(i);
    // Below this x a point surely lies in the same column (the column of x
    // never falls as x grows); only points near the column's end are
    // divided out.
    const double sure = xMin + (static_cast<double>(column) + 1) * width * (1 - 1e-9);
    size_t first = i, low = i, high = i, last = i;
    auto inColumn = [&](size_t k) { return x_[k] < sure || columnOf(k) == column; };
    for (++i; i < end && inColumn(i);) {
      // A whole block inside the column: its lowest and highest point only.
      if (i % kBlock == 0 && i + kBlock <= end && inColumn(i + kBlock - 1)) {
        const size_t b = i / kBlock;
        if (y_[blockLow_[b]] < y_[low]) low = blockLow_[b];
        if (y_[blockHigh_[b]] > y_[high]) high = blockHigh_[b];
        i += kBlock;
        last = i - 1;
        continue;
      }
      if (y_[i] < y_[low]) low = i;
      if (y_[i] > y_[high]) high = i;
      last = i;
      ++i;
    }
    const size_t keep[4] = {first, std::min(low, high), std::max(low, high), last};
    size_t previous = n;
    for (size_t k : keep) {
      if (k != previous) out.append(point(k));
      previous = k;
    }
  }
  if (end < to) out.append(point(end));
  return out;
}

}  // namespace brevik
