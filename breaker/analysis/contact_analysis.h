// Contact-time searches on the break channels, the coil-current width and the
// spreads of the operating instants.
#pragma once

#include "analysis_context.h"
#include "travel_analysis.h"

#include <array>

namespace brevik {

// First sample from start up to N - end margin at which channel c is closed
// (open); 0 when none or start lies beyond.
long FirstClosedFrom(const AnalysisContext& ctx, long start, int c);
long FirstOpenFrom(const AnalysisContext& ctx, long start, int c);

// The sample after the last one at which channel c is open (closed), scanning
// from N - end margin down; 0 when t is 0 or the state never occurs.
long LastOpenPlusOne(const AnalysisContext& ctx, int c, long t);
long LastClosedPlusOne(const AnalysisContext& ctx, int c, long t);

// Bounces of a close (closed -> open changes) or re-closings of an open
// (open -> closed) from `from` to `to`; 0 for other operations.
int CountContactChanges(const AnalysisContext& ctx, int c, long from, long to);

// Coil-current pulse width in samples: from the first sample (from 10 on)
// above the trigger threshold to the last one, plus 10.
long CoilCurrentWidth(const AnalysisContext& ctx);

struct PhaseSpread {
  std::array<int, 3> phaseDiff{};  // gPhaseDiff of phases A, B, C
  int phaseSpread = 0;             // giPhaseSpread
};

// Spreads of the operating instants within each phase and between the phases
// (close and open only; other operations give zeros).
PhaseSpread CalcPhaseSpread(const AnalysisContext& ctx, const OperateIndex& op);

}  // namespace brevik
