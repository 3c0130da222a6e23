// Entry points of main_dialogs.h whose windows are not built yet.
#include "main_dialogs.h"

#include "frm_main.h"

#include "data/program_state.h"
#include "data/test_record.h"
#include "platform/message_box.h"

namespace brevik {

void ShowNotYetAvailable(TFrmMain& main) {
  platform::messageBox(&main, LangText("此功能暂未提供！", "This function is not yet available!"), ProductTitle(),
                       platform::MsgIcon::Information);
}


}  // namespace brevik
