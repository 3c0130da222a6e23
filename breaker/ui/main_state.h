// Flags of the main window that its dialogs share: the internal operating
// power, the link in use, the chart cursors and the soft keyboard.
#pragma once

namespace brevik {

extern bool gbPowerOn;       // the internal operating power is switched on
extern bool gbUsbLinkOpen;   // the link in use is USB
extern bool gbCursorDrawn;   // chart cursors drawn
extern int giCursorCount;    // chart cursors placed
extern bool gbSoftKeyboard;  // the soft keyboard is on
extern bool gbWindowShown;   // the main window was shown (its layout runs from then on)

}  // namespace brevik
