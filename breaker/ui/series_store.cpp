#include "series_store.h"

#include <algorithm>

namespace brevik {

void TSeriesStore::assign(PointList& points) {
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

void TSeriesStore::clear() {
  std::vector<float>().swap(x_);
  std::vector<float>().swap(y_);
  std::vector<uint32_t>().swap(blockLow_);
  std::vector<uint32_t>().swap(blockHigh_);
}

QList<QPointF> TSeriesStore::visible(double xMin, double xMax, int columns) const {
  QList<QPointF> out;
  if (x_.empty() || !(xMax > xMin)) return out;
  columns = std::max(columns, 1);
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
