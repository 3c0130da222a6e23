#include "curve_points.h"

#include "platform/c_format.h"

namespace brevik {

double Slope(double i1, double i2, double y1, double y2) {
  if (i1 == i2) return 0.0;
  return (y1 - y2) / (i1 - i2);
}

namespace {

int at(const std::vector<uint16_t>& v, long i) {
  return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : 0;
}

void contactTrace(PointList& out, const AnalysisContext& ctx, int j, long end, bool barStyle, double range,
                  double axisMin) {
  auto y = [&](int level) { return range * level / 120.0 + axisMin; };
  const TestCurves& t = ctx.curves;
  const bool fine = barStyle && ctx.rec.iTimeInterval == 2;
  bool barStep = false;  // the previous point lay at the bar-step level
  out.reserve(static_cast<size_t>(end) * (fine ? 5 : 1));
  for (long i = 0; i < end; ++i) {
    const bool closed = t.ContactState(i, j) == 1;
    if (!barStyle) {
      out.push_back({static_cast<double>(i), y(closed ? closedLevel(j) : plainLevel(j))});
      continue;
    }
    if (!closed) {
      out.push_back({static_cast<double>(i), y(barOpenLevel(j))});
      barStep = false;
      continue;
    }
    if (fine) {
      for (int k = 1; k <= 9; ++k)
        out.push_back({static_cast<double>(i - 1) + k / 10.0, y(k % 2 ? plainLevel(j) : closedLevel(j))});
    }
    if (!barStep && t.ContactState(i - 1, j) == 1 && t.ContactState(i + 1, j) == 1) {
      out.push_back({static_cast<double>(i), y(plainLevel(j))});
      barStep = true;
    } else {
      out.push_back({static_cast<double>(i), y(closedLevel(j))});
      barStep = false;
    }
  }
}

}  // namespace

CurvePoints DrawSeries(const AnalysisContext& ctx, const FilteredCurves& filtered, const OperateIndex& op,
                       double axisMin, double axisMax, bool travelShown, bool barStyle) {
  CurvePoints p;
  const TDataTableType& rec = ctx.rec;
  const TestCurves& t = ctx.curves;
  const CurveMarks& m = filtered.marks;
  const long n = ctx.samples();
  const long f = ctx.sampleFactor();
  const long w = 100 * f;
  const long end = n - ctx.endMargin;
  const int mode = rec.iOperateMode;
  const bool openFirst = mode == 1 || mode == 3 || mode == 4;
  const int sign = openFirst ? -1 : 1;
  const bool inv = TravelInverted(ctx);
  const double range = axisMax - axisMin;

  const double top = range * 59 / 120 + axisMin;
  const double bottom = range * 20 / 120 + axisMin;
  const double travelScale = Slope(m.travelMax, m.travelMin, top, bottom);
  const double speedScale = Slope(m.changeMax, m.changeMin, top, bottom);
  const double currentTop = range * 19 / 120 + axisMin;
  const double currentBottom = range * 1 / 120 + axisMin;
  const double currentScale = Slope(m.currentMax, m.currentMin, currentTop, currentBottom);

  auto travelY = [&](double travel) {
    const double d = (travel - m.travelMin) * travelScale;
    return inv ? top - d : d + bottom;
  };

  const size_t count = end > 0 ? static_cast<size_t>(end) : 0;
  if (travelShown)
    p.SeriesDistance.reserve(count);
  else
    p.SeriesSpeed.reserve(count);
  p.SeriesI.reserve(count);
  const long lastStart = n - w - ctx.endMargin;
  for (long i = 0; i < end; ++i) {
    const double x = static_cast<double>(i);
    if (travelShown) {
      p.SeriesDistance.push_back({x, travelY(at(filtered.travel, i))});
    } else {
      const long j = i > lastStart ? lastStart : i;
      const int change = sign * (at(filtered.travel, j) - at(filtered.travel, j + w));
      p.SeriesSpeed.push_back({x, (change - m.changeMin) * speedScale + bottom});
    }
    p.SeriesI.push_back({x, (at(filtered.current, i) - m.currentMin) * currentScale + currentBottom});
  }
  for (int j = 1; j <= 12; ++j)
    if (ctx.channelOn(j)) contactTrace(p.contacts[static_cast<size_t>(j - 1)], ctx, j, end, barStyle, range, axisMin);

  p.lblMaxXQ = platform::cformat(ctx.tenthMs ? "%.1fA" : "%.2fA", t.CurrentToAmps(m.currentMax) / 1000.0);

  auto d = [&](int raw) { return t.TravelToDistance(raw); };
  if (travelShown) {
    const int tail = at(filtered.travel, n - 18);
    const int start = d(t.TravelAt(0));
    int extreme;  // the travel's turning point and the one after it
    int after;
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
    p.overshoot = t.FormatTime(d(extreme) - d(tail));
    p.rebound = t.FormatTime(d(after) - d(tail));

    if (m.travelMax - m.travelMin > 99 && ctx.closeOrOpen()) {
      long s = 0;
      long e = 0;
      CalcSpeedStart(ctx, op, s, 1);
      CalcSpeedEnd(ctx, op, s, e, 1);
      auto cross = [&](PointList& a, PointList& b, long index) {
        const double x0 = static_cast<double>(index - 20 * f);
        const double x1 = static_cast<double>(index + 20 * f);
        const double yv = at(filtered.travel, index);
        a = {{x0, travelY(yv - 10)}, {x1, travelY(yv + 10)}};
        b = {{x0, travelY(yv + 10)}, {x1, travelY(yv - 10)}};
      };
      cross(p.marks[0], p.marks[1], s);
      cross(p.marks[2], p.marks[3], e);
    }
  } else {
    const long k = m.changeMaxIndex;
    const int delta = rec.iResSetUp == 0 ? d(t.TravelAt(k) - t.TravelAt(k + w)) : d(t.TravelAt(k)) - d(t.TravelAt(k + w));
    p.lblMaxDg = t.FormatHundredths(static_cast<int>(platform::roundHalfEven(delta / static_cast<double>(w) * 10 * f)));
    p.lblMaxDg1.clear();
  }
  return p;
}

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
