// A window of a fixed size kept within the available area of its screen (the
// screen less its panels): where the area holds the window with its frame,
// the window keeps its own size; on a smaller screen it takes the area's
// width or height less the frame, and its content makes do with that (a
// scroll area, a shorter list).
//
// The frame is known only once the window manager has framed the window; the
// first fit counts the frame known then (none, before a window manager has
// seen the window), and the fit is made again when the frame first becomes
// known.
#pragma once

#include <QSize>

class QWidget;

namespace ratoxa {

// Fits `window` (its client area `wanted`) and centres its frame in the
// area. Called as the window is first shown.
void FitToScreen(QWidget* window, const QSize& wanted);

}  // namespace ratoxa
