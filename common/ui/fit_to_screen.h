// Windows kept within the available area of their screen (the screen less its
// panels), frame included.
//
// The frame is known only once the window manager has framed the window:
// none before a window manager has seen it. A fit counts the frame known
// then, and keepFitted makes the fit again whenever the frame changes.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace ui {

// The window's frame beyond its inside; none until a window manager (or the
// platform) has framed it.
QMargins frameMargins(const QWidget* window);

// The top-left corner for a frame of `frame` within `area`, as near to
// `want` as the area allows; at the area's left or top edge where the frame
// is wider or taller than the area.
QPoint placeWithin(const QRect& area, const QSize& frame, const QPoint& want);

// Calls `fit` now and again whenever the window's frame margins change (the
// window manager framing it): `fit` reads them with frameMargins.
void keepFitted(QWidget* window, std::function<void()> fit);

// A window of a fixed inside size: where the area holds it with its frame
// it keeps `wanted`, on a smaller screen it takes the area's width or height
// less the frame (its content makes do: a scroll area, a shorter list). The
// first fit centres the frame in the area; later ones only keep it inside.
void keepFixedSizeFitted(QWidget* window, const QSize& wanted);

}  // namespace ui
