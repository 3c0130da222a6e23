// Waits that keep the event loop running: timers fire, windows repaint and a
// Cancel button can be pressed while the caller waits. Never a bare sleep on
// the user-interface thread.
#pragma once

#include <functional>

namespace platform {

// Waits ms milliseconds while processing events.
void delayMs(int ms);

// Processes events until done() is true or ms milliseconds have passed,
// checking every stepMs; returns done().
bool waitUntil(const std::function<bool()>& done, int ms, int stepMs = 5);

}  // namespace platform
