#include "ui/window_fit.h"

#include <gtest/gtest.h>

using lantora::FitWindow;
using lantora::ScaledRect;

namespace {
const QSize kPage(1280, 1024);
const QPoint kPlace(50, 50);
}  // namespace

TEST(WindowFit, OwnSizeWhereTheScreenHoldsItScaledDownWhereItDoesNot) {
  const struct {
    const char* screen;
    QRect available;
    QMargins frame;
    QSize size;
    QPoint pos;
  } cases[] = {
      // Room for the page and its frame at its own place.
      {"1920x1200, framed", {0, 0, 1920, 1170}, {1, 20, 1, 1}, {1280, 1024}, {50, 50}},
      {"1400x1100, no window manager", {0, 0, 1400, 1100}, {}, {1280, 1024}, {50, 50}},
      // Room for its own size, not at its place: moved in.
      {"1920x1080, framed", {0, 0, 1920, 1080}, {1, 20, 1, 1}, {1280, 1024}, {50, 35}},
      {"1280x1024 exactly", {0, 0, 1280, 1024}, {}, {1280, 1024}, {0, 0}},
      // Smaller: scaled to the height the area leaves, proportions kept.
      {"1366x768, no frame yet", {0, 0, 1366, 768}, {}, {960, 768}, {50, 0}},
      {"1366x768, framed", {0, 0, 1366, 768}, {1, 20, 1, 1}, {933, 747}, {50, 0}},
      {"1366x768 under a 27-pixel panel", {0, 27, 1366, 741}, {1, 20, 1, 1}, {900, 720}, {50, 27}},
      {"1024x768, framed", {0, 0, 1024, 768}, {2, 2, 2, 2}, {955, 764}, {50, 0}},
      {"1024x1024, the width decides", {0, 0, 1024, 1024}, {}, {1024, 819}, {0, 50}},
      {"800x600", {0, 0, 800, 600}, {}, {750, 600}, {50, 0}},
      // A second screen to the right of the first.
      {"1366x768 at 1920,0", {1920, 0, 1366, 768}, {}, {960, 768}, {1920, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const lantora::WindowFit fit = FitWindow(kPage, kPlace, c.available, c.frame);
    EXPECT_EQ(fit.size, c.size);
    EXPECT_EQ(fit.pos, c.pos);
    EXPECT_EQ(fit.scale == 1, c.size == kPage);
    // The frame stays inside the available area.
    const QRect outside(fit.pos, fit.size.grownBy(c.frame));
    EXPECT_TRUE(c.available.contains(outside))
        << outside.x() << "," << outside.y() << " " << outside.width() << "x" << outside.height();
  }
}

TEST(WindowFit, NoScreenKnownKeepsTheOwnSizeAndPlace) {
  const lantora::WindowFit fit = FitWindow(kPage, kPlace, QRect(), QMargins());
  EXPECT_EQ(fit.size, kPage);
  EXPECT_EQ(fit.pos, kPlace);
  EXPECT_EQ(fit.scale, 1);
}

TEST(WindowFit, ScaledRectsKeepTheirPlacesOnWholePixels) {
  EXPECT_EQ(ScaledRect(QRect(196, 317, 200, 150), 1), QRect(196, 317, 200, 150));
  EXPECT_EQ(ScaledRect(QRect(196, 317, 200, 150), 0.75), QRect(147, 238, 150, 112));
  // Neighbours stay apart: the first button ends before the second begins.
  const double s = 747.0 / 1024;
  EXPECT_LT(ScaledRect(QRect(196, 317, 200, 150), s).right(),
            ScaledRect(QRect(425, 317, 200, 150), s).left());
  EXPECT_LT(ScaledRect(QRect(196, 317, 200, 150), s).bottom(),
            ScaledRect(QRect(196, 488, 200, 150), s).top());
}
