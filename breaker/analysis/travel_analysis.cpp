/*
 * Works out contact speeds from a sampled travel curve. A speed definition number chooses how the
 * two ends of a window are placed around a contact's operating instant, by a fixed time, a change
 * of travel or a share of the stroke, and the travel between the ends over their distance in time
 * gives m/s. CalcSpeed must get the start before the end, because several definitions search for
 * the end from the start index. The searches return index 0 for "not found", and nothing is kept
 * between calls.
 */
#include "travel_analysis.h"

#include "platform/c_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brevik {

// v is input and output: its distance is fixed as d0 before the loop, then v is overwritten on a
// hit. With travel rising 10 counts a sample, v = 4000 and amount 600 searched backward from
// sample 600 stop at 540, where travel is 3400. The end sample is searched too.
long FindTravelChange(const AnalysisContext& ctx, int& v, int amount, long start, bool backward, long end) {
  const TestCurves& t = ctx.curves;
  const int d0 = t.TravelToDistance(v);
  const long step = backward ? -1 : 1;
  for (long s = start; backward ? s >= end : s <= end; s += step) {
    const int ts = t.TravelAt(s);
    if (std::abs(d0 - t.TravelToDistance(ts)) >= amount) {
      v = ts;
      return s;
    }
  }
  return 0;
}

long FindTravelPercent(const AnalysisContext& ctx, int& v, int percent, long start, bool backward, long limit) {
  const TestCurves& t = ctx.curves;
  const int t0 = t.TravelAt(0);
  int full = std::abs(t.TravelAt(ctx.samples() - 2) - t0);
  // A curve that ends where it began has no net stroke; 1 keeps the divisions below defined, and
  // one count of travel then weighs 100 %.
  if (full == 0) full = 1;
  const float p = static_cast<float>(percent);
  const float whole = static_cast<float>(full);
  if (!backward) {
    for (long s = start; s <= limit; ++s) {
      const int ts = t.TravelAt(s);
      if (static_cast<float>(std::abs(ts - t0)) * 100.0f / whole >= p) {
        v = ts;
        return s;
      }
    }
  } else {
    for (long s = start; s >= limit; --s) {
      const int ts = t.TravelAt(s);
      // Walking back down the stroke the share falls, so the test is "at most". A start that
      // already satisfies it is returned at once: at 80 % of the stroke, a search for 99 % stays
      // where it began.
      if (static_cast<float>(std::abs(ts - t0)) * 100.0f / whole <= p) {
        v = ts;
        return s;
      }
    }
  }
  v = 0;
  return 0;
}

bool TravelInverted(const AnalysisContext& ctx) {
  const int mode = ctx.rec.iOperateMode;
  const bool closeFirst = mode == 0 || mode == 2 || mode == 5;
  const bool openFirst = mode == 1 || mode == 3 || mode == 4;
  // Stays 0 when the wanted contact state is not met or the mode is none of the six; risen is then
  // false, as sample 0 is compared with itself.
  long i = 0;
  if (closeFirst || openFirst) {
    const long last = static_cast<long>(ctx.rec.iM3TestTime) * 1000 * ctx.sampleFactor() - ctx.endMargin;
    const int wanted = closeFirst ? 1 : 0;
    for (long s = 0; s <= last; ++s) {
      if (ctx.curves.ContactState(s, 1) == wanted) {
        i = s;
        break;
      }
    }
  }
  // The count rises while the breaker closes: an operation that closes first
  // (close, close-open, close-open-close) is inverted when the count fell by
  // its first closing, one that opens first when it rose by its first opening.
  const bool risen = ctx.curves.TravelAt(i) > ctx.curves.TravelAt(0);
  return risen != closeFirst;
}

int SpeedDefinitionNumber(int32_t iOutSddyS) {
  // Codes step by 16 with a gap after 208: 208 / 16 = 13, while 240 / 16 = 15 has to lose one to
  // become 14. A code inside the gap, 224, also comes out as 13.
  const int code = (iOutSddyS / 16) % 256;
  return iOutSddyS <= 208 ? code : code - 1;
}

namespace {

// Percent of an editable definition: the setting is in 0.1 %.
int settingPercent(int32_t tenths) { return static_cast<int>(platform::roundHalfEven(tenths / 10.0)); }

}  // namespace

// v only receives the travel found by the searches and is dropped; the return value is read again
// at the final index. A channel outside 1 .. 12 is treated as having its instant at 0.
int CalcSpeedStart(const AnalysisContext& ctx, const OperateIndex& ops, long& index, int c) {
  const TDataTableType& r = ctx.rec;
  const long f = ctx.sampleFactor();
  const long e = ctx.samples() - 2;
  const long op = c >= 1 && c <= 12 ? ops[static_cast<size_t>(c - 1)] : 0;
  const bool close = r.iOperateMode == 0;  // other operations take the open column
  int v = 0;
  switch (SpeedDefinitionNumber(r.iOutSddyS)) {
    case 1: case 3: case 5: case 7: case 8: case 9: case 12: case 13: case 14: case 16: case 19:
      index = op;
      break;
    case 2:
      index = op - 50 * f;
      break;
    case 4: case 6: case 10: case 17:
      index = close ? FindTravelPercent(ctx, v, 99, op, true, 100) : FindTravelPercent(ctx, v, 1, op, false, e);
      break;
    case 11:
      index = FindTravelPercent(ctx, v, 10, 0, false, e);
      break;
    case 15:
      // The editable times are sample counts already, so they are not multiplied by f as the fixed
      // 50 samples of definition 2 are.
      index = op - r.iTT2;
      break;
    case 18:
      index = FindTravelPercent(ctx, v, settingPercent(r.iPP11), 0, false, e);
      break;
    default:
      index = 0;
      break;
  }
  return ctx.curves.TravelAt(index);
}

int CalcSpeedEnd(const AnalysisContext& ctx, const OperateIndex& ops, long start, long& index, int c) {
  const TDataTableType& r = ctx.rec;
  // Set before the mode check, so that sequences, which have no window end, leave with index 0 and
  // the travel there.
  index = 0;
  if (!ctx.closeOrOpen()) return ctx.curves.TravelAt(index);
  const long f = ctx.sampleFactor();
  const long e = ctx.samples() - 2;
  const long op = c >= 1 && c <= 12 ? ops[static_cast<size_t>(c - 1)] : 0;
  const bool close = r.iOperateMode == 0;
  // Distances from the operating instant: backwards to 0 for a close,
  // forwards to the end for an open.
  auto change = [&](int amount) {
    // A fresh copy for the search, which overwrites its reference value.
    int v = ctx.curves.TravelAt(op);
    return close ? FindTravelChange(ctx, v, amount, op, true, 0) : FindTravelChange(ctx, v, amount, op, false, e);
  };
  auto shareBack = [&](int p, long from) {
    int v = 0;
    return FindTravelPercent(ctx, v, p, from, true, 100);
  };
  auto shareFwd = [&](int p, long from) {
    int v = 0;
    return FindTravelPercent(ctx, v, p, from, false, e);
  };
  switch (SpeedDefinitionNumber(r.iOutSddyS)) {
    case 1: index = close ? op - 100 * f : op + 100 * f; break;
    case 2: index = op + 50 * f; break;
    case 3: index = change(600); break;
    case 4: index = close ? shareBack(1, start) : change(600); break;
    case 5: index = change(1200); break;
    case 6: index = close ? shareBack(1, start) : change(1200); break;
    case 7: index = change(close ? 1600 : 3200); break;
    case 8: index = change(close ? 3600 : 7200); break;
    case 9: index = change(close ? 4000 : 9000); break;
    case 10: index = close ? shareBack(1, start) : shareFwd(99, start); break;
    case 11: index = shareFwd(90, start); break;
    case 12: index = close ? shareBack(10, op) : shareFwd(90, start); break;
    case 13: index = close ? shareBack(20, op) : shareFwd(80, start); break;
    case 14: index = close ? op - r.iTT12 : op + r.iTT11; break;
    case 15: index = op + r.iTT2; break;
    // The settings are in 0.1 mm and the search takes 0.01 mm: 100 * 10 = 1000 is a change of 10
    // mm.
    case 16: index = change(close ? r.iSS12 * 10 : r.iSS11 * 10); break;
    case 17: index = close ? shareBack(1, start) : change(r.iSS2 * 10); break;
    case 18: index = close ? shareFwd(settingPercent(r.iPP12), op) : shareFwd(settingPercent(r.iPP12), start); break;
    case 19: index = close ? shareBack(settingPercent(r.iPP22), op) : shareFwd(settingPercent(r.iPP21), start); break;
    default: index = 0; break;
  }
  return ctx.curves.TravelAt(index);
}

float CalcSpeed(const AnalysisContext& ctx, const OperateIndex& ops, int c) {
  if (c < 1 || c > 12 || ops[static_cast<size_t>(c - 1)] == 0) return 0.0f;
  long s = 0;
  long e = 0;
  const int ts = CalcSpeedStart(ctx, ops, s, c);
  const int te = CalcSpeedEnd(ctx, ops, s, e, c);
  // Avoids dividing by zero, for instance when an unknown definition number leaves both ends at 0.
  if (s == e) return 0.0f;
  const TestCurves& t = ctx.curves;
  // A linear sensor may convert the raw difference directly; with another set-up distance need not
  // be proportional to the raw count, so each end is converted by itself.
  const int dd = ctx.rec.iResSetUp == 0 ? t.TravelToDistance(te - ts) : t.TravelToDistance(te) - t.TravelToDistance(ts);
  // At factor 1 a sample lasts 0.1 ms, so 0.01 mm per sample is 0.1 m/s, hence the 10: 1000 / 100
  // / 10 = 1 m/s. At factor 10 the same window has 1000 samples, and the factor makes up for it.
  const float speed = static_cast<float>(dd) / static_cast<float>(e - s) / 10.0f * static_cast<float>(ctx.sampleFactor());
  // The magnitude, a zero without its sign too (a window that runs backwards
  // over a flat curve gives -0, which would show as "-0.00").
  return std::fabs(speed);
}

int MaxSpeed(const AnalysisContext& ctx) {
  const TestCurves& t = ctx.curves;
  const long w = 100L * ctx.sampleFactor();
  const long n = ctx.samples();
  long h = 100;
  int best = std::abs(t.TravelAt(w + 100) - t.TravelAt(100));
  for (long l = 100; l <= n - w - 1; ++l) {
    const int d = std::abs(t.TravelAt(l + w) - t.TravelAt(l));
    // Strictly greater, so the earliest of equal windows is kept; h matters for set-ups that
    // convert the two ends separately.
    if (d > best) {
      best = d;
      h = l;
    }
  }
  const int delta = ctx.rec.iResSetUp == 0 ? t.TravelToDistance(best)
                                            : t.TravelToDistance(t.TravelAt(h + w)) - t.TravelToDistance(t.TravelAt(h));
  // 0.01 mm over 10 ms is 0.001 m/s, so a tenth of delta is in 0.01 m/s: 1000 gives 100.
  return static_cast<int>(platform::roundHalfEven(delta / 10.0));
}

int MaxSpeedAgainst(float v, int maxSpeed) {
  const float hundredths = v * 100.0f;
  // An average above the maximum replaces it with 4 hundredths added: 3.50 m/s against 340 gives
  // 354. An equal average leaves maxSpeed as it is.
  if (hundredths > static_cast<float>(maxSpeed)) return static_cast<int>(platform::roundHalfEven(hundredths + 4.0f));
  return maxSpeed;
}

int SpeedCurveMaximum(const AnalysisContext& ctx, const OperateIndex& op, long k) {
  if (ctx.closeOrOpen()) return MaxSpeedAgainst(CalcSpeed(ctx, op, 1), MaxSpeed(ctx));
  const TestCurves& t = ctx.curves;
  const int a = t.TravelAt(k);
  // Held to the last sample when the window from k would run past the end of the curve.
  const int b = t.TravelAt(std::min(k + 100L * ctx.sampleFactor(), ctx.samples() - 1));
  const int delta =
      ctx.rec.iResSetUp == 0 ? t.TravelToDistance(a - b) : t.TravelToDistance(a) - t.TravelToDistance(b);
  return std::abs(static_cast<int>(platform::roundHalfEven(delta / 10.0)));
}

}  // namespace brevik
