/*
 * Turns the filtered curves and contact words of a loaded test into what the chart draws: scaled
 * curves, contact traces, crosses at the ends of the speed window, and label texts. DrawSeries
 * leads: it works out the scales from the curve marks, sets up the curves, makes the traces of the
 * shown channels side by side and then fills in the readings. Heights are set in 120ths of the
 * axis range, so the layout follows whatever axis the caller gives. ShowCurveReadings runs
 * afterwards on the CurvePoints that DrawSeries returned and copies its travel readings into the
 * result grids.
 */
#include "curve_points.h"

#include "platform/c_format.h"
#include "platform/side_by_side.h"

#include <algorithm>

namespace brevik {

// Axis units per count. Counts 300 and 100 on heights 59 and 20 give 39 / 200 = 0.195. A flat
// curve has equal counts and gets 0 instead of a division by zero, so it is drawn as a level line.
double Slope(double i1, double i2, double y1, double y2) {
  if (i1 == i2) return 0.0;
  return (y1 - y2) / (i1 - i2);
}

// Left end of one stroke of a cross: x is set through the reference, the height is returned in
// travel counts. 20 x sampleFactor samples are 2 ms at either rate. With index 1000, factor 10 and
// y 500, a flagged stroke runs from (800, 490) to (1200, 510), the other from (800, 510) to (1200,
// 490).
double MarkerLeftEnd(double& x, long index, bool flag, double y, int sampleFactor) {
  x = static_cast<double>(index - 20L * sampleFactor);
  return flag ? y - 10 : y + 10;
}

double MarkerRightEnd(double& x, long index, bool flag, double y, int sampleFactor) {
  x = static_cast<double>(index + 20L * sampleFactor);
  return flag ? y + 10 : y - 10;
}

// Thins a curve to at most four points per column for each run of neighbouring points in it,
// keeping the run's height and its joins to the next. Points outside xMin .. xMax are kept as they
// are. With 100 columns over 0 to 1000, x = 25 falls in column 2.
PointList ReduceToColumns(const PointList& points, double xMin, double xMax, int columns) {
  // Written as !(xMax > xMin) so that a NaN limit also returns the points unchanged; columns must
  // be above 0 before it is cast and divided by.
  if (columns <= 0 || !(xMax > xMin) || points.size() <= static_cast<size_t>(columns) * 4) return points;
  PointList out;
  out.reserve(static_cast<size_t>(columns) * 4 + 8);
  const double width = (xMax - xMin) / columns;
  size_t i = 0;
  while (i < points.size()) {
    const ChartPoint& p = points[i];
    if (p.x < xMin || p.x >= xMax) {
      out.push_back(p);
      ++i;
      continue;
    }
    const long column = static_cast<long>((p.x - xMin) / width);
    // The run of points of this column: first, lowest, highest, last.
    size_t first = i, low = i, high = i, last = i;
    for (++i; i < points.size(); ++i) {
      const ChartPoint& q = points[i];
      if (q.x < xMin || q.x >= xMax || static_cast<long>((q.x - xMin) / width) != column) break;
      if (q.y < points[low].y) low = i;
      if (q.y > points[high].y) high = i;
      last = i;
    }
    // Lowest and highest go in by index, so the points stay in drawing order. Equal indexes are
    // then neighbours, and comparing with the previous one is enough to drop repeats.
    size_t keep[4] = {first, std::min(low, high), std::max(low, high), last};
    // No valid index, so the first point is always kept.
    size_t previous = points.size();
    for (size_t k : keep) {
      if (k != previous) out.push_back(points[k]);
      previous = k;
    }
  }
  return out;
}

PointList SampledCurve::points() const {
  PointList out;
  out.reserve(static_cast<size_t>(std::max(count, 0L)));
  for (long i = 0; i < count; ++i) out.push_back({static_cast<double>(i), yAt(i)});
  return out;
}

// Normally a channel has levels of its own. Enlarged, it takes the whole band of its group of
// four: channel 6 has first = 5, so it closes at the level of channel 5 and opens at the plain
// level of channel 8, or at the bar open level of channel 7.
ContactLevels ChannelLevels(int j, bool barStyle, bool enlarged) {
  if (!enlarged) return {closedLevel(j), barStyle ? barOpenLevel(j) : plainLevel(j), plainLevel(j)};
  const int first = (j - 1) / 4 * 4 + 1;
  return {closedLevel(first), barStyle ? barOpenLevel(first + 2) : plainLevel(first + 3), plainLevel(first + 3)};
}

void ContactTrace(PointList& out, const AnalysisContext& ctx, int j, long end, bool barStyle, double axisMin,
                  double axisMax, const ContactLevels& levels) {
  const double range = axisMax - axisMin;
  auto y = [&](int level) { return range * level / 120.0 + axisMin; };
  const double closedY = y(levels.closed), openY = y(levels.open);
  const TestCurves& t = ctx.curves;
  if (barStyle) {
    // Bars: the points of the trace's changes (one rule for both readings).
    const PointList bars = ContactBarTrace(ctx, j, end, axisMin, axisMax, levels).points();
    out.insert(out.end(), bars.begin(), bars.end());
    return;
  }
  // A trace costs its changes: a point between two of the same level lies on
  // the line between them and is left out as it comes (the chart's store
  // leaves out the same points).
  auto push = [&out](double x, double yv) {
    const size_t s = out.size();
    if (s >= 2 && out[s - 1].y == yv && out[s - 2].y == yv)
      out[s - 1].x = x;
    else
      out.push_back({x, yv});
  };
  if (j < 1 || j > 12) return;
  // The contact words as they lie, channel j's bit of each.
  const ContactChannel ch = t.Channel(j);
  const long count = ch.count;
  auto closedAt = [&](long i) { return ch.stateOf(i) != 0; };  // 0 <= i < count
  // Lines: each run of one state is its first and last sample.
  for (long i = 0; i < end;) {
    const bool closed = i < count && closedAt(i);
    long k = i + 1;
    // k < count must be tested before closedAt, which reads the word without a bounds check.
    if (closed)
      while (k < end && k < count && closedAt(k)) ++k;
    else
      while (k < end && (k >= count || !closedAt(k))) ++k;
    const double yv = closed ? closedY : openY;
    push(static_cast<double>(i), yv);
    // A run of a single sample has only one point.
    if (k - 1 > i) push(static_cast<double>(k - 1), yv);
    i = k;
  }
}

// Stores the first state and the ascending sample numbers at which it flips, which is all that
// closedAt, stretchStart and stretchEnd need.
BarTrace ContactBarTrace(const AnalysisContext& ctx, int j, long end, double axisMin, double axisMax,
                         const ContactLevels& levels) {
  BarTrace t;
  if (j < 1 || j > 12 || end <= 0) return t;
  const double range = axisMax - axisMin;
  auto y = [&](int level) { return range * level / 120.0 + axisMin; };
  t.closedY = y(levels.closed);
  t.openY = y(levels.open);
  t.stepY = y(levels.step);
  t.fine = ctx.rec.iTimeInterval == 2;
  t.end = end;
  // The states of samples 0 .. end (the last closed sample looks one ahead).
  const ContactChannel ch = ctx.curves.Channel(j);
  t.closedFirst = ch.state(0) != 0;
  bool closed = t.closedFirst;
  // The last sample to read: end itself when the words reach it, otherwise the last word, or -1
  // for a channel without words, which skips the loop.
  const long inWords = std::min(end, ch.count - 1);
  for (long i = 1; i <= inWords; ++i) {
    if ((ch.stateOf(i) != 0) != closed) {
      closed = !closed;
      t.changes.push_back(i);
    }
  }
  // With 100 words, end 150 and sample 99 closed, a change to open is added at 100.
  if (closed && inWords < end) t.changes.push_back(std::max(inWords + 1, 1L));  // beyond the words: open
  return t;
}

// Counts the changes up to and including i; an odd count means the first state is turned over.
// Open at first with changes at 100 and 250, sample 100 is closed and sample 250 open again. The
// binary search relies on ascending changes.
bool BarTrace::closedAt(long i) const {
  if (i < 0 || i > end) return false;
  const size_t c = static_cast<size_t>(std::upper_bound(changes.begin(), changes.end(), i) - changes.begin());
  return closedFirst != (c % 2 == 1);
}

long BarTrace::stretchStart(long i) const {
  const auto at = std::upper_bound(changes.begin(), changes.end(), i);
  return at == changes.begin() ? 0 : *(at - 1);
}

// The sample before the next change. It is capped at end - 1 because a change may lie at end,
// which is read but not drawn.
long BarTrace::stretchEnd(long i) const {
  const auto at = std::upper_bound(changes.begin(), changes.end(), i);
  return at == changes.end() ? end - 1 : std::min(*at - 1, end - 1);
}

PointList BarTrace::points() const {
  PointList out;
  walk(0, end - 1, [&out](double x, double y) {
    const size_t s = out.size();
    if (s >= 2 && out[s - 1].y == y && out[s - 2].y == y)
      out[s - 1].x = x;
    else
      out.push_back({x, y});
  });
  return out;
}

CurvePoints DrawSeries(const AnalysisContext& ctx, const FilteredView& filtered, const OperateIndex& op,
                       double axisMin, double axisMax, bool travelShown, bool barStyle,
                       const SeriesShrink& shrink) {
  CurvePoints p;
  const TDataTableType& rec = ctx.rec;
  const TestCurves& t = ctx.curves;
  const CurveMarks& m = filtered.marks;
  const long n = ctx.samples();
  const long f = ctx.sampleFactor();
  // 10 ms of samples: 100 at 0.1 ms per sample, 1000 at the full rate.
  const long w = 100 * f;
  const long end = n - ctx.endMargin;
  const int mode = rec.iOperateMode;
  const bool openFirst = mode == 1 || mode == 3 || mode == 4;
  const int sign = SpeedSign(mode);
  const bool inv = TravelInverted(ctx);
  const double range = axisMax - axisMin;

  // On an axis from 0 to 120, travel or speed lies between 20 and 59 and the current between 1 and
  // 19, so the two bands do not overlap.
  const double top = range * 59 / 120 + axisMin;
  const double bottom = range * 20 / 120 + axisMin;
  const double travelScale = Slope(m.travelMax, m.travelMin, top, bottom);
  const double speedScale = Slope(m.changeMax, m.changeMin, top, bottom);
  const double currentTop = range * 19 / 120 + axisMin;
  const double currentBottom = range * 1 / 120 + axisMin;
  const double currentScale = Slope(m.currentMax, m.currentMin, currentTop, currentBottom);

  // With marks 100 to 300 on that axis, a count of 300 gives d = 39 and lands at 59, or at 20 when
  // the travel is inverted.
  auto travelY = [&](double travel) {
    const double d = (travel - m.travelMin) * travelScale;
    return inv ? top - d : d + bottom;
  };

  // The three curves as they are read: one point per sample below N minus
  // the end margin, each from its filtered words.
  auto sampled = [&](const SampleWords& words, int low, double scale, double foot) {
    SampledCurve c;
    c.words = words;
    c.keep = filtered.keep;
    c.count = std::max(end, 0L);
    c.low = low;
    c.scale = scale;
    c.foot = foot;
    return c;
  };
  if (travelShown) {
    p.SeriesDistance = sampled(filtered.travel, m.travelMin, travelScale, inv ? top : bottom);
    p.SeriesDistance.inverted = inv;
  } else {
    // The speed curve reads the filtered travel words too, but takes its low and scale from the
    // change marks, as its values are changes over the window w.
    p.SeriesSpeed = sampled(filtered.travel, m.changeMin, speedScale, bottom);
    p.SeriesSpeed.window = w;
    p.SeriesSpeed.lastStart = n - w - ctx.endMargin;
    p.SeriesSpeed.sign = sign;
  }
  p.SeriesI = sampled(filtered.current, m.currentMin, currentScale, currentBottom);
  auto reduce = [&](int series, PointList& list) {
    if (shrink) shrink(series, list);
  };
  // Bar traces are kept as their changes; line traces are their changes
  // already. They only read the test: they are made side by side.
  auto trace = [&](int j) {
    const size_t k = static_cast<size_t>(j - 1);
    if (barStyle) {
      p.bars[k] = ContactBarTrace(ctx, j, end, axisMin, axisMax, ChannelLevels(j, true));
      return;
    }
    ContactTrace(p.contacts[k], ctx, j, end, false, axisMin, axisMax, ChannelLevels(j, false));
    reduce(kSeriesContact1 + j - 1, p.contacts[k]);
  };
  std::vector<int> shown;
  for (int j = 1; j <= 12; ++j)
    if (ctx.channelOn(j)) shown.push_back(j);
  // Each task writes only the slot of its own channel, so no lock is needed. For line traces
  // shrink is called inside these tasks and must stand calls for different series at the same
  // time.
  platform::runSideBySide(shown.size(), [&](size_t k) { trace(shown[k]); });

  // Milliamps to amps: 1230 gives "1.2A" at 0.1 ms per sample and "1.23A" otherwise.
  p.lblMaxXQ = platform::cformat(ctx.tenthMs ? "%.1fA" : "%.2fA", t.CurrentToAmps(m.currentMax) / 1000.0);

  auto d = [&](int raw) { return t.TravelToDistance(raw); };
  if (travelShown) {
    // The resting position the readings are measured from. Sample N - 18 is among the last 89,
    // which the filter carries over without a median.
    const int tail = filtered.travel.at(n - 18);
    const int start = d(t.TravelAt(0));
    int extreme;  // the travel's turning point and the one after it
    int after;
    // An operation that starts with a close drives the count up first, so its turning point is the
    // maximum; one that starts with an open has the minimum. Inverted travel swaps them. The label
    // at the starting end reads zero, the other the distance from sample 0.
    if (!openFirst) {
      extreme = inv ? m.travelMin : m.travelMax;
      after = inv ? m.travelMaxAfterMin : m.travelMinAfterMax;
      p.lblMaxDg1 = t.FormatTime(0);
      p.lblMaxDg = t.FormatTime(d(extreme) - start);
    } else {
      extreme = inv ? m.travelMax : m.travelMin;
      after = inv ? m.travelMinAfterMax : m.travelMaxAfterMin;
      p.lblMaxDg = t.FormatTime(0);
      p.lblMaxDg1 = t.FormatTime(d(extreme) - start);
    }
    p.travelReadings = true;
    // Both readings keep their sign: distances of 1250 at the turning point, 1180 at the next one
    // and 1200 at rest give 50 and -20, in 0.01 mm.
    p.overshoot = t.FormatTime(d(extreme) - d(tail));
    p.rebound = t.FormatTime(d(after) - d(tail));

    // The crosses are set only for a plain close or open whose travel spans at least 100 counts.
    if (m.travelMax - m.travelMin > 99 && ctx.closeOrOpen()) {
      long s = 0;
      long e = 0;
      // The start comes first because CalcSpeedEnd takes it as an input.
      CalcSpeedStart(ctx, op, s, 1);
      CalcSpeedEnd(ctx, op, s, e, 1);
      // An X of two strokes at a window end, its values mapped like the curve.
      auto cross = [&](PointList& a, PointList& b, long index) {
        const double yv = filtered.travel.at(index);
        for (bool flag : {true, false}) {
          PointList& stroke = flag ? a : b;
          double x0 = 0;
          double x1 = 0;
          // The ends are offset in counts and mapped by travelY afterwards, so the strokes scale
          // and turn over with the curve.
          const double y0 = MarkerLeftEnd(x0, index, flag, yv, static_cast<int>(f));
          const double y1 = MarkerRightEnd(x1, index, flag, yv, static_cast<int>(f));
          stroke = {{x0, travelY(y0)}, {x1, travelY(y1)}};
        }
      };
      cross(p.marks[0], p.marks[1], s);
      cross(p.marks[2], p.marks[3], e);
    }
  } else {
    p.lblMaxDg = t.FormatHundredths(SpeedCurveMaximum(ctx, op, m.changeMaxIndex));
    p.lblMaxDg1.clear();
  }
  return p;
}

// Without travel readings the grids are left as they are. The two SGData cells also depend on the
// record's display settings, while the three sgData1 columns are filled regardless of them.
void ShowCurveReadings(BreakerResults& r, const AnalysisContext& ctx, const CurvePoints& points) {
  if (!points.travelReadings) return;
  if (ctx.rec.iExcessDistanceDisplay == 1) r.SGData.cell(5, 9) = points.overshoot;
  if (ctx.rec.iReboundDistanceDisplay == 1) r.SGData.cell(5, 10) = points.rebound;
  for (int col = 1; col <= 3; ++col) {
    r.sgData1.cell(col, 7) = points.overshoot;
    r.sgData1.cell(col, 8) = points.rebound;
  }
}

}  // namespace brevik
