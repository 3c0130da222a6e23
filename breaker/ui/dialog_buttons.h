// The OK and Cancel buttons of the breaker analyzer's dialogs: "BtnOk" (the
// default button, caption as the dialog names it) and "BtnCancel" "取消",
// right-aligned in a row; Cancel rejects the dialog.
#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace brevik {

struct DialogButtons {
  QHBoxLayout* row;
  QPushButton* ok;
  QPushButton* cancel;
};

DialogButtons MakeOkCancel(QDialog* dialog, const char* okCaption);

// The same, with OK calling the dialog's handler.
template <class Dialog>
DialogButtons MakeOkCancel(Dialog* dialog, const char* okCaption, void (Dialog::*onOk)()) {
  DialogButtons b = MakeOkCancel(static_cast<QDialog*>(dialog), okCaption);
  QObject::connect(b.ok, &QPushButton::clicked, dialog, onOk);
  return b;
}

}  // namespace brevik
