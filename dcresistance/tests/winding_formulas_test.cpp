#include "analysis/winding_formulas.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace quorvex;

TEST(WindingFormulas, UnbalanceRate) {
  EXPECT_EQ(unbalanceText(1.00f, 1.02f, 0.99f), "2.99%");
  EXPECT_EQ(unbalanceText(1, 1, 1), "0.00%");
  EXPECT_EQ(unbalanceText(0, 0, 0), "-");
  EXPECT_EQ(unbalanceText(1, -1, 0), "-");
  EXPECT_FLOAT_EQ(maxMinDifference(3, -1, 2), 4);
}

TEST(WindingFormulas, StarAndDeltaFormulas) {
  // A star of 1, 2, 3 ohm phases gives lines AB 3, BC 5, CA 4.
  const float star[3] = {3, 5, 4};
  float p[3];
  starToPhase(star, p);
  EXPECT_FLOAT_EQ(p[0], 1);  // (AB + CA - BC) / 2
  EXPECT_FLOAT_EQ(p[1], 2);
  EXPECT_FLOAT_EQ(p[2], 3);
  // A delta of three 1.5 ohm phases reads 1 ohm on every line.
  const float delta[3] = {1, 1, 1};
  bool valid[3];
  deltaToPhase(delta, p, valid);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(valid[i]);
    EXPECT_FLOAT_EQ(p[i], 1.5f);
  }
  // A line value equal to P: that phase cannot be computed.
  const float bad[3] = {1, 1, 2};  // P = 2 = CA
  deltaToPhase(bad, p, valid);
  EXPECT_FALSE(valid[0]);
  EXPECT_TRUE(valid[1]);
}
