// The winding formulas: the unbalance rate of three values, and the phase
// resistances of a star or delta winding from its three line resistances.
#pragma once

#include <QString>

namespace quorvex {

// Largest minus smallest of three numbers.
float maxMinDifference(float a, float b, float c);
// (largest - smallest) x 300 / sum, "%0.2f" and "%"; "-" when the sum is 0.
QString unbalanceText(float a, float b, float c);

// Line resistances AB, BC, CA to phase resistances.
void starToPhase(const float line[3], float phase[3]);
// valid[i] is false where the formula would divide by 0.
void deltaToPhase(const float line[3], float phase[3], bool valid[3]);

}  // namespace quorvex
