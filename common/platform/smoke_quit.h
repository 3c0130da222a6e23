// Every program calls this once after creating its main window: when the
// environment variable SUITE_QUIT_AFTER_MS is set, the program quits on its
// own after that many milliseconds (the start-up check of the test suite);
// message boxes are then answered at once with their default button.
#pragma once

namespace platform {

void quitAfterDelayIfAsked();

}  // namespace platform
