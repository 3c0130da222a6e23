/*
 * Computes one scale for the whole page from the space left inside the window's frame, then hands
 * the framed size to ui::placeWithin for the position. ScaledRect applies the same scale to
 * rectangles of the page.
 */
#include "ui/window_fit.h"

#include "ui/fit_to_screen.h"

#include <algorithm>
#include <cmath>

namespace lantora {

WindowFit FitWindow(const QSize& page, const QPoint& place, const QRect& available, const QMargins& frame) {
  WindowFit fit;
  fit.size = page;
  fit.pos = place;
  if (available.isEmpty() || page.isEmpty()) return fit;
  const int frameWidth = frame.left() + frame.right();
  const int frameHeight = frame.top() + frame.bottom();
  const double across = static_cast<double>(available.width() - frameWidth) / page.width();
  const double down = static_cast<double>(available.height() - frameHeight) / page.height();
  const double scale = std::min({1.0, across, down});
  // A frame as large as the area gives a scale of 0 or less; the page then keeps its own size.
  if (scale < 1 && scale > 0) {
    fit.scale = scale;
    // Rounded down (a hair above, so that a whole pixel stays one): the
    // window never outgrows the area.
    fit.size = QSize(static_cast<int>(std::floor(page.width() * scale + 1e-9)),
                     static_cast<int>(std::floor(page.height() * scale + 1e-9)));
  }
  fit.pos = ui::placeWithin(available, fit.size + QSize(frameWidth, frameHeight), place);
  return fit;
}

QRect ScaledRect(const QRect& r, double scale) {
  const auto at = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  // Edges are rounded, not widths, so neighbours still meet: at 0.5, x 0 to 2 becomes 0 to 1 and a
  // neighbour starting at 3 starts at 2.
  return QRect(QPoint(at(r.left()), at(r.top())),
               QPoint(at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1));
}

}  // namespace lantora
