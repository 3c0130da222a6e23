// The real message box of the programs with windows: a QMessageBox with the
// caption, text, icon and buttons of the request (suite_platform_ui). A box
// asked for on another thread is shown by the user-interface thread while the
// asking thread waits. Outside a QApplication nothing is shown and the box
// answers with the first of its buttons.
#pragma once

#include "platform/message_box.h"

namespace platform {

// Shows the box of `request` and returns the button pressed (MbCancel or MbNo
// when closed, MbOk when the box has only OK).
int showMessageBoxDialog(QWidget* parent, const MessageBoxRequest& request);

// Makes showMessageBoxDialog the presenter of messageBox, so every box asked
// for by any library of the program is a real box (unless a handler replaces
// them). setUpApplication calls it.
void installMessageBoxDialog();

}  // namespace platform
