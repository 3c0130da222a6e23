// The system lock of the main window: the unlock before the number-of-breaks
// setting, and the password dialog (main_dialogs.h has their entry points).
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace brevik {

// How the three dialogs are run (tests drive them); by default modally.
using LockDialogRunner = std::function<int(QDialog*)>;
void SetLockDialogRunner(LockDialogRunner runner);

// The unlock dialog; true unless it ended with Cancel (the third wrong
// password ends it so).
bool AskUnlock(QWidget* parent);

}  // namespace brevik
