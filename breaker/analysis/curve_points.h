// The points of every chart series of one test, computed without drawing, so
// that the chart and anything else that shows the curves use the same points.
#pragma once

#include "analysis_context.h"
#include "curve_filter.h"
#include "results_model.h"
#include "travel_analysis.h"

#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace brevik {

struct ChartPoint {
  double x;
  double y;
};
using PointList = std::vector<ChartPoint>;

// The filtered curves as the chart reads them: their words where they lie,
// and their marks. keep, when set, holds the words' storage for as long as
// a view (or a series made from it) lives.
struct FilteredView {
  FilteredView() = default;
  FilteredView(const FilteredCurves& f) : travel(f.travel), current(f.current), marks(f.marks) {}  // NOLINT: a view of f
  SampleWords travel;
  SampleWords current;
  CurveMarks marks;
  std::shared_ptr<const void> keep;
};

// A curve series read straight from its filtered words, one point per
// sample: point i (0 <= i < count) lies at (i, yAt(i)). No list of its
// points is made; the chart asks for what its pixel columns show.
struct SampledCurve {
  SampleWords words;
  std::shared_ptr<const void> keep;  // the words' storage (see FilteredView)
  long count = 0;
  // 0: the value of point i is word i; else the change sign x (word j - word
  // j + window) with j = min(i, lastStart).
  long window = 0;
  long lastStart = 0;
  int sign = 1;
  // y = foot + (value - low) x scale, or foot - (value - low) x scale inverted.
  int low = 0;
  double scale = 0;
  double foot = 0;
  bool inverted = false;

  bool empty() const { return count <= 0; }
  int valueAt(long i) const {
    if (window == 0) return words.at(i);
    const long j = i > lastStart ? lastStart : i;
    return sign * (words.at(j) - words.at(j + window));
  }
  double yAt(long i) const {
    const double d = (valueAt(i) - low) * scale;
    return inverted ? foot - d : d + foot;
  }
  // Every point (for checks; the chart never needs them all).
  PointList points() const;
};

// A contact trace in bar style kept as its changes. ContactTrace draws a
// closed stretch in bar style as a point per sample (and nine more a tenth
// apart before each at the 0.1 ms display resolution); those points are made
// from the changes only for the view the chart shows, by walk().
struct BarTrace {
  std::vector<long> changes;  // samples 1 .. end where the state differs from the sample before
  bool closedFirst = false;   // sample 0 closed
  long end = 0;               // samples 0 .. end - 1 are drawn
  bool fine = false;          // nine points a tenth apart before each closed sample
  double closedY = 0, openY = 0, stepY = 0;

  bool empty() const { return end <= 0; }
  // State of sample i (0 .. end; 0 outside).
  bool closedAt(long i) const;
  // The first sample of the stretch of one state that holds sample i (0 .. end - 1), and its last.
  long stretchStart(long i) const;
  long stretchEnd(long i) const;
  // Calls f(x, y) for every point ContactTrace makes for samples from .. to
  // (within 0 .. end - 1), in order, before it leaves out the inner points
  // of a level stretch.
  template <class F>
  void walk(long from, long to, F&& f) const;
  // The points ContactTrace makes of the trace (for checks).
  PointList points() const;
};

struct CurvePoints {
  SampledCurve SeriesDistance;  // travel, when travel is shown
  SampledCurve SeriesSpeed;     // 10 ms travel change, when speed is shown
  SampledCurve SeriesI;         // coil current
  std::array<PointList, 12> contacts;  // SeriesA1 .. SeriesC4 in line style
  std::array<BarTrace, 12> bars;       // SeriesA1 .. SeriesC4 in bar style (contacts then empty)
  std::array<PointList, 4> marks;      // point1, Point2, Point3, Point4: the X at both speed-window ends
  QString lblMaxXQ;   // largest coil current
  QString lblMaxDg;   // largest travel (close) or largest speed
  QString lblMaxDg1;  // largest travel of an open
  bool travelReadings = false;  // overshoot and rebound below are set
  QString overshoot;
  QString rebound;
};

// Contact levels of channel j (1 .. 12) in 120ths of the left axis range.
inline int closedLevel(int j) { return 124 - 5 * j; }
inline int barOpenLevel(int j) { return 122 - 5 * j; }
inline int plainLevel(int j) { return 120 - 5 * j; }

// The three levels (in 120ths) one contact trace is drawn at: closed, open,
// and the bar step that fills a closed stretch in bar style.
struct ContactLevels {
  int closed;
  int open;
  int step;
};
// Channel j's own levels (open at the plain level in line style, at the bar
// open level in bar style), or, enlarged, the levels that spread one trace
// over its phase's band: closed of the phase's first channel, open and step
// of its third and fourth as the style takes them.
ContactLevels ChannelLevels(int j, bool barStyle, bool enlarged = false);
// The points of channel j's trace over samples 0 .. end - 1 for a left axis
// axisMin .. axisMax; the one rule of every drawing of the contact curves.
void ContactTrace(PointList& out, const AnalysisContext& ctx, int j, long end, bool barStyle, double axisMin,
                  double axisMax, const ContactLevels& levels);

// Channel j's trace in bar style over samples 0 .. end - 1, kept as its
// changes; its points are those of ContactTrace.
BarTrace ContactBarTrace(const AnalysisContext& ctx, int j, long end, double axisMin, double axisMax,
                         const ContactLevels& levels);

// Ends of one stroke of the X that marks a speed-window end at sample index:
// the left end 20 x the sample factor samples before it, the right end as
// far after it; y moves 10 counts down (flag set) or up at the left end
// and the other way at the right end.
double MarkerLeftEnd(double& x, long index, bool flag, double y, int sampleFactor);
double MarkerRightEnd(double& x, long index, bool flag, double y, int sampleFactor);

// The red, green and blue bytes of a colour value (red in the low byte).
inline int ColorRed(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
inline int ColorGreen(uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
inline int ColorBlue(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }

// A series reduced to what a chart of `columns` pixel columns over xMin ..
// xMax can show: per column its first, lowest, highest and last point, in
// the order they come, so steps and spikes survive. Points outside the range
// are kept as they are; a series no longer than four points per column is
// returned whole.
PointList ReduceToColumns(const PointList& points, double xMin, double xMax, int columns);

// Slope of the line through (i1, y1) and (i2, y2) read as a scale: 0 for i1 == i2.
double Slope(double i1, double i2, double y1, double y2);

// Series numbers of the chart: travel, speed, current, then the contact
// traces of channels 1 .. 12.
enum SeriesNumber : int { kSeriesDistance = 0, kSeriesSpeed = 1, kSeriesI = 2, kSeriesContact1 = 3 };
// Called with each contact trace in line style as soon as it is made (the traces are made
// side by side: calls for different series may come at once, from different
// threads); it may take the list away (leaving it empty), so a long test never
// holds all its traces at once.
using SeriesShrink = std::function<void(int series, PointList& list)>;

// The series of the chart for a left axis from axisMin to axisMax, with travel
// (travelShown) or speed in the upper band, the contact traces as bars or
// lines. filtered holds the filtered curves and their marks (the sampled
// series read its words; bar traces are kept as their changes); op the
// operating instants of the speed-window marks.
CurvePoints DrawSeries(const AnalysisContext& ctx, const FilteredView& filtered, const OperateIndex& op,
                       double axisMin, double axisMax, bool travelShown, bool barStyle,
                       const SeriesShrink& shrink = {});

// Puts the overshoot and rebound of DrawSeries into the result tables.
void ShowCurveReadings(BreakerResults& r, const AnalysisContext& ctx, const CurvePoints& points);

template <class F>
void BarTrace::walk(long from, long to, F&& f) const {
  from = std::max(from, 0L);
  to = std::min(to, end - 1);
  if (from > to) return;
  // The state at `from`, where its stretch began, and the next change.
  size_t c = static_cast<size_t>(std::upper_bound(changes.begin(), changes.end(), from) - changes.begin());
  bool closed = closedFirst != (c % 2 == 1);
  long start = c > 0 ? changes[c - 1] : 0;
  bool previous = from > 0 && (start == from ? !closed : closed);
  long next = c < changes.size() ? changes[c] : end + 1;
  for (long i = from; i <= to; ++i) {
    const bool following = i + 1 == next ? !closed : closed;
    if (!closed) {
      f(static_cast<double>(i), openY);
    } else {
      if (fine)
        for (int k = 1; k <= 9; ++k) f(static_cast<double>(i - 1) + k / 10.0, k % 2 ? stepY : closedY);
      // Inside a closed stretch every second sample is drawn at the step.
      const bool step = previous && following && (i - start) % 2 == 1;
      f(static_cast<double>(i), step ? stepY : closedY);
    }
    previous = closed;
    if (i + 1 == next) {
      closed = !closed;
      start = next;
      ++c;
      next = c < changes.size() ? changes[c] : end + 1;
    }
  }
}

}  // namespace brevik
