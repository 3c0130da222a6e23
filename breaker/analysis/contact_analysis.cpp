/*
 * Searches a test's contact channels for state changes, measures the coil-current pulse and
 * compares the operating instants of the breaks. The four public contact searches are thin forms
 * of two scans, one forward and one backward, that differ only in the state sought. The scans stop
 * at the sample count less the end margin, and they use 0 for "nothing found". The phase spreads
 * take instants already found and treat 0 in the same way when they choose a phase's own instant.
 */
#include "contact_analysis.h"

#include <algorithm>

namespace brevik {
namespace {

// Samples beyond the contact words read open.
long firstInState(const AnalysisContext& ctx, long start, int c, int state) {
  const long last = ctx.samples() - ctx.endMargin;
  const ContactChannel ch = ctx.curves.Channel(c);
  const long from = std::max(start, 0L);
  // A channel without words has a count of 0, which makes this -1 and skips the loop, so stateOf
  // never reads outside the words.
  const long inWords = std::min(last, ch.count - 1);
  for (long s = from; s <= inWords; ++s)
    if (ch.stateOf(s) == state) return s;
  // With 1,000 words all closed, start 200 and last 1,900, a search for open returns 1,000, the
  // first sample past the words.
  const long beyond = std::max(from, ch.count);
  return state == 0 && beyond <= last ? beyond : 0;
}

long lastInStatePlusOne(const AnalysisContext& ctx, int c, long t, int state) {
  // t serves only as a flag that an earlier search found something; it does not bound the scan.
  if (t == 0) return 0;
  const long last = ctx.samples() - ctx.endMargin;
  const ContactChannel ch = ctx.curves.Channel(c);
  // Here the sample at last lies past the words and so reads open, which settles the search
  // without a scan.
  if (last >= ch.count && last >= 0 && state == 0) return last + 1;
  for (long s = std::min(last, ch.count - 1); s >= 0; --s)
    if (ch.stateOf(s) == state) return s + 1;
  return 0;
}

}  // namespace

long FirstClosedFrom(const AnalysisContext& ctx, long start, int c) { return firstInState(ctx, start, c, 1); }
long FirstOpenFrom(const AnalysisContext& ctx, long start, int c) { return firstInState(ctx, start, c, 0); }
long LastOpenPlusOne(const AnalysisContext& ctx, int c, long t) { return lastInStatePlusOne(ctx, c, t, 0); }
long LastClosedPlusOne(const AnalysisContext& ctx, int c, long t) { return lastInStatePlusOne(ctx, c, t, 1); }

int CountContactChanges(const AnalysisContext& ctx, int c, long from, long to) {
  if (from == 0 || to < from) return 0;
  int settled;  // the state the operation ends in; a change away from it counts
  if (ctx.rec.iOperateMode == 0)
    settled = 1;
  else if (ctx.rec.iOperateMode == 1)
    settled = 0;
  else
    return 0;
  int count = 0;
  // Starting from the settled state makes a first sample in the other state count. For a close,
  // the states 1, 0, 0, 1, 0 give 2: only the steps away from 1 are counted.
  int prev = settled;
  const ContactChannel ch = ctx.curves.Channel(c);
  for (long s = from; s <= to; ++s) {
    const int state = ch.state(s);
    if (prev == settled && state != settled) ++count;
    prev = state;
  }
  return count;
}

long CoilCurrentWidth(const AnalysisContext& ctx) {
  const TestCurves& t = ctx.curves;
  const long n = ctx.samples();
  // CurrentToAmps gives mA, so a setting of 5 means a threshold of 500 mA.
  const long threshold = static_cast<long>(ctx.rec.iTrigCurrent) * 100;
  auto above = [&](long i) { return t.CurrentToAmps(t.CurrentAt(i)) > threshold; };
  long g = 0;
  for (long i = 10; i <= n; ++i) {
    if (above(i)) {
      g = i;
      break;
    }
  }
  if (g == 0) return 10;
  // With no later sample above the threshold the pulse ends where it began.
  long e = g;
  // Searching back from the end lets dips below the threshold stay inside the pulse: first sample
  // 120 and last 480 give 480 - 120 + 10 = 370.
  for (long i = n; i >= g + 1; --i) {
    if (above(i)) {
      e = i;
      break;
    }
  }
  return e - g + 10;
}

PhaseSpread CalcPhaseSpread(const AnalysisContext& ctx, const OperateIndex& op) {
  PhaseSpread r;
  if (!ctx.closeOrOpen()) return r;
  const bool close = ctx.rec.iOperateMode == 0;
  bool anyPhase = false;
  int spreadMax = 0;
  int spreadMin = 0;
  for (int p = 0; p < 3; ++p) {
    int on = 0;
    int hi = 0;
    int lo = 0;
    int found = 0;  // switched-on channels whose operating instant was found
    int foundHi = 0;
    int foundLo = 0;
    for (int k = 1; k <= 4; ++k) {
      // Four channels to a phase: 1 to 4, 5 to 8 and 9 to 12, so p = 1 and k = 3 is channel 7.
      const int c = p * 4 + k;
      if (!ctx.channelOn(c)) continue;
      const int v = op[static_cast<size_t>(c - 1)];
      // hi and lo take in every switched-on channel, even one whose instant is 0; foundHi and
      // foundLo leave that one out.
      if (on == 0) {
        hi = lo = v;
      } else {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
      }
      ++on;
      if (v != 0) {
        if (found == 0) {
          foundHi = foundLo = v;
        } else {
          foundHi = std::max(foundHi, v);
          foundLo = std::min(foundLo, v);
        }
        ++found;
      }
    }
    r.phaseDiff[static_cast<size_t>(p)] = on > 1 ? hi - lo : 0;
    if (found == 0) continue;
    // A phase operates when its last break closes, or its first break opens.
    const int phaseInstant = close ? foundHi : foundLo;
    // The first phase with an instant sets both ends, since starting from 0 would hold the minimum
    // at 0. Instants of 300, 312 and 305 give a spread of 12.
    if (!anyPhase) {
      spreadMax = spreadMin = phaseInstant;
      anyPhase = true;
    } else {
      spreadMax = std::max(spreadMax, phaseInstant);
      spreadMin = std::min(spreadMin, phaseInstant);
    }
  }
  r.phaseSpread = anyPhase ? spreadMax - spreadMin : 0;
  return r;
}

}  // namespace brevik
