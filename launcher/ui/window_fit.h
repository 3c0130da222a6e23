// Where the launcher's picture window goes on a screen: at its own size and
// place where the screen's available area holds it with its frame; on a
// smaller screen the page is scaled down, keeping its proportions, until the
// window with its frame fits that area, so every button stays on the screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace lantora {

struct WindowFit {
  double scale = 1;  // of the page, at most 1
  QSize size;        // the window's inside: the page at that scale
  QPoint pos;        // the top-left corner of the window's frame
};

// page: the page's own size; place: the frame's own place; available: the
// screen's available area (empty: no screen known, the page's own size and
// place); frame: the margins of the window's frame (none while no window
// manager has framed it).
WindowFit FitWindow(const QSize& page, const QPoint& place, const QRect& available, const QMargins& frame);

// A rectangle of the page at that scale, its edges on whole pixels.
QRect ScaledRect(const QRect& pageRect, double scale);

}  // namespace lantora
