// The main window's link to the instrument.
#include "frm_main.h"

#include "main_state.h"

#include "data/settings.h"

namespace brevik {

void TFrmMain::OpenLink() {
  gbUsbLinkOpen = gbCommMode;
  EnableTest();
  gbPowerOn = false;
}

void TFrmMain::CloseLink() {}

void TFrmMain::FreeLink() {}

}  // namespace brevik
