// The chart's copy of one curve series, kept compact (single-precision x and
// y, with the inner points of every level stretch left out, which a line
// through the remaining points draws the same), and cut down on demand to
// what a range of pixel columns can show: per column its first, lowest,
// highest and last point. A zoom asks again for the new range, so the chart
// never holds more than a few points per pixel column whatever the test's
// length.
#pragma once

#include "curve_points.h"

#include <QList>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace brevik {

class TSeriesStore {
 public:
  // Takes the points (x rising) and empties the list.
  void assign(PointList& points);
  void clear();
  size_t size() const { return x_.size(); }
  bool empty() const { return x_.empty(); }
  double firstX() const { return x_.empty() ? 0 : x_.front(); }
  double lastX() const { return x_.empty() ? 0 : x_.back(); }

  // The points to draw for xMin .. xMax on `columns` pixel columns: the last
  // point before the range and the first after it (so the line enters and
  // leaves the view), and per column first, lowest, highest and last. A range
  // that holds no more than four points per column gives them all.
  QList<QPointF> visible(double xMin, double xMax, int columns) const;

 private:
  void index();
  std::vector<float> x_, y_;
  // Per block of kBlock points: where its lowest and highest point lie
  // (first of equals), so a column that spans whole blocks reads only them.
  static constexpr size_t kBlock = 32;
  std::vector<uint32_t> blockLow_, blockHigh_;
};

}  // namespace brevik
