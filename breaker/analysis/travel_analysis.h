// Travel searches, the 19 speed definitions and the speeds of one test.
#pragma once

#include "analysis_context.h"

#include <array>

namespace brevik {

// Operating instant (sample index, 0 when not found) of channels 1 .. 12,
// element c - 1 for channel c.
using OperateIndex = std::array<int, 12>;

// First sample s from start towards end (downwards when backward) whose
// distance from the travel value v is at least amount (0.01 mm); sets v to the
// travel there. 0, v unchanged, when there is none.
long FindTravelChange(const AnalysisContext& ctx, int& v, int amount, long start, bool backward, long end);

// First sample from start towards limit whose share of the whole stroke
// (travel at 0 to travel at N - 2) is at least percent (forward) or at most
// percent (backward); v := travel there. 0 and v := 0 when none.
long FindTravelPercent(const AnalysisContext& ctx, int& v, int percent, long start, bool backward, long limit);

// True when the travel curve runs the other way than the operation expects
// (the travel count rises while the breaker closes and falls while it opens):
// the sensor is mounted the other way round.
bool TravelInverted(const AnalysisContext& ctx);

// Speed definition number 1 .. 19 from its stored code (other numbers mean none).
int SpeedDefinitionNumber(int32_t iOutSddyS);

// The two ends of the speed window of the record's definition for channel c;
// each returns the travel at its index.
int CalcSpeedStart(const AnalysisContext& ctx, const OperateIndex& op, long& index, int c);
int CalcSpeedEnd(const AnalysisContext& ctx, const OperateIndex& op, long start, long& index, int c);

// Average speed (m/s) of channel c over its speed window.
float CalcSpeed(const AnalysisContext& ctx, const OperateIndex& op, int c);

// Largest travel change over any 10 ms, in 0.01 m/s.
int MaxSpeed(const AnalysisContext& ctx);

// The maximum speed shown beside an average speed v (m/s): never below it.
int MaxSpeedAgainst(float v, int maxSpeed);

// The maximum speed (0.01 m/s) read beside the speed curve. For a close and
// an open it is the results table's (MaxSpeed held against channel 1's
// average speed), so the label and the table give one figure; for the
// sequences, whose tables show none, the travel change of the curve's
// fastest 10 ms, the window from sample k.
int SpeedCurveMaximum(const AnalysisContext& ctx, const OperateIndex& op, long k);

}  // namespace brevik
