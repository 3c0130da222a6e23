/*
 * Computes an unbalance rate and derives star or delta phase resistances from line values, without
 * shared state; divisors are tested for zero before use.
 */
#include "analysis/winding_formulas.h"

#include "platform/c_format.h"

#include <algorithm>

namespace quorvex {

float maxMinDifference(float a, float b, float c) {
  return std::max({a, b, c}) - std::min({a, b, c});
}

QString unbalanceText(float a, float b, float c) {
  const float sum = a + b + c;
  if (sum == 0.0f) return QStringLiteral("-");
  // The factor is 100 percent times 3, as sum / 3 is the mean: 0.98, 1.00, 1.02 gives 4.00%.
  const float rate = maxMinDifference(a, b, c) * 300.0f / sum;
  return platform::cformat("%0.2f", static_cast<double>(rate)) + QStringLiteral("%");
}

void starToPhase(const float l[3], float p[3]) {
  const float ab = l[0], bc = l[1], ca = l[2];
  p[0] = (ab + ca - bc) / 2.0f;
  p[1] = (ab + bc - ca) / 2.0f;
  p[2] = (bc + ca - ab) / 2.0f;
}

void deltaToPhase(const float l[3], float p[3], bool valid[3]) {
  const float ab = l[0], bc = l[1], ca = l[2];
  const float half = (ab + bc + ca) / 2.0f;
  const float d[3] = {ca - half, ab - half, bc - half};
  const float prod[3] = {ab * bc, bc * ca, ab * ca};
  for (int i = 0; i < 3; ++i) {
    valid[i] = d[i] != 0.0f;
    p[i] = valid[i] ? d[i] - prod[i] / d[i] : 0.0f;
  }
}

}  // namespace quorvex
