// One series of the chart, cut down on demand to what a range of pixel
// columns can show: per column its first, lowest, highest and last point. A
// zoom asks again for the new range, so the chart never holds more than a
// few points per pixel column whatever the test's length.
//
// A series is either a list of points kept compact (single-precision x and
// y, with the inner points of every level stretch left out, which a line
// through the remaining points draws the same): the contact traces, which
// cost their changes; or a sampled curve read straight from its filtered
// words per pixel column (travel, speed, coil current), of which no point
// list is ever made; or a contact trace in bar style kept as its changes,
// whose points are made for the view asked.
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
  // Reads the curve (sharing its words) from now on.
  void assign(const SampledCurve& curve);
  // Makes the bar trace's points for the view asked, from its changes.
  void assign(BarTrace trace);
  void clear();
  size_t size() const {
    return sampled() ? static_cast<size_t>(curve_.count) : bars() ? static_cast<size_t>(trace_.end) : x_.size();
  }
  bool empty() const { return size() == 0; }
  // True while the series reads a sampled curve.
  bool sampled() const { return curve_.count > 0; }
  // True while the series makes a bar trace's points as asked.
  bool bars() const { return trace_.end > 0; }
  double firstX() const { return empty() ? 0 : sampled() || bars() ? 0 : x_.front(); }
  double lastX() const {
    return empty() ? 0 : sampled() ? static_cast<double>(curve_.count - 1) : bars() ? static_cast<double>(trace_.end - 1) : x_.back();
  }

  // The points to draw for xMin .. xMax on `columns` pixel columns: the last
  // point before the range and the first after it (so the line enters and
  // leaves the view), and per column first, lowest, highest and last. A range
  // that holds no more than four points per column gives them all.
  QList<QPointF> visible(double xMin, double xMax, int columns) const;

 private:
  QList<QPointF> visibleCurve(double xMin, double xMax, int columns) const;
  QList<QPointF> visibleTrace(double xMin, double xMax, int columns) const;
  QList<QPointF> visibleRuns(double xMin, double xMax, int columns) const;
  template <class Keys>
  void reduceCurve(const Keys& keys, double xMin, double xMax, int columns, QList<QPointF>& out) const;
  template <class Keys>
  void summarise(const Keys& keys) const;
  void index();
  SampledCurve curve_;
  // Per block of kCurveBlock samples of the sampled curve, made at the first
  // wide view (values where the scale sets them apart): its kept samples,
  // and where in the block the first and last of them lie and the lowest and
  // highest (first of equals); 5 bytes for 128 samples.
  static constexpr long kCurveBlock = 128;
  struct CurveBlock {
    uint8_t kept = 0, first = 0, last = 0, low = 0, high = 0;
  };
  mutable std::vector<CurveBlock> blocks_;
  BarTrace trace_;
  std::vector<float> x_, y_;
  // Per block of kBlock points: where its lowest and highest point lie
  // (first of equals), so a column that spans whole blocks reads only them.
  static constexpr size_t kBlock = 32;
  std::vector<uint32_t> blockLow_, blockHigh_;
};

}  // namespace brevik
