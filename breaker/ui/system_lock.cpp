// The unlock, the number-of-breaks setting behind it, and the password
// dialog, as the main window's System menu opens them.
#include "system_lock.h"

#include "dlg_login.h"
#include "dlg_password.h"
#include "frm_main.h"
#include "frm_set_entry.h"
#include "main_dialogs.h"

namespace brevik {
namespace {

LockDialogRunner gRunner;

int run(QDialog* d) {
  return gRunner ? gRunner(d) : d->exec();
}

}  // namespace

void SetLockDialogRunner(LockDialogRunner runner) {
  gRunner = std::move(runner);
}

bool AskUnlock(QWidget* parent) {
  TLoginDlg dlg(parent);
  return run(&dlg) != QDialog::Rejected;
}

void RunSystemEntryDialog(TFrmMain& main) {
  if (!AskUnlock(&main)) return;
  TFrmSetEntry dlg(&main);
  run(&dlg);
}

void RunPasswordDialog(TFrmMain& main) {
  // The old password is always asked for: while none is stored it is the
  // default one, so a new password cannot be set past the lock.
  TPasswordForm dlg(&main);
  run(&dlg);
}

}  // namespace brevik
