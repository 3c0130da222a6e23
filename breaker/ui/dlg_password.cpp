/*
 * Changes or removes the system password, asking for the old one in mode 1 and leaving that row
 * out in mode 2. The constructor sets up mode 1; SetNewPasswordMode is called before showing to
 * switch, because the first show picks the focused field from the mode. The OK handler goes
 * through its checks in order and touches the store only when all have passed. An event filter on
 * the three fields steers Enter and the keys that cancel.
 */
#include "dlg_password.h"

#include "dialog_buttons.h"
#include "translate.h"

#include "platform/message_box.h"
#include "records/password_store.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "records/test_record.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brevik {

TPasswordForm::TPasswordForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PasswordForm"));
  auto* g = new QGridLayout(this);
  // The label and edit pointers come in by reference, so each call fills the form's own members.
  // The buddy link lets the letter marked with & in the label, such as Alt+O, move the focus to
  // its field.
  auto row = [&](int r, QLabel*& l, QLineEdit*& e, const char* lname, const char* ename, const char* text) {
    l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QLatin1String(lname));
    e = new QLineEdit(this);
    e->setObjectName(QLatin1String(ename));
    e->setEchoMode(QLineEdit::Password);
    e->setMinimumWidth(160);
    l->setBuddy(e);
    e->installEventFilter(this);
    g->addWidget(l, r, 0);
    g->addWidget(e, r, 1);
  };
  row(0, lblOld, EdtOld, "lblOld", "EdtOld", "原密码(&O)：");
  row(1, lblNew, EdtNew, "lblNew", "EdtNew", "新密码(&N)：");
  row(2, lblConfirm, EdtConfirm, "lblConfirm", "EdtConfirm", "密码确定(&C)：");
  const DialogButtons buttons = MakeOkCancel(this, "确认", &TPasswordForm::BtnOkClick);
  BtnOk = buttons.ok;
  BtnCancel = buttons.cancel;
  g->addLayout(buttons.row, 3, 0, 1, 2);

  FMode = 1;
  firstShow_ = true;
  TranslateForm(gbChinese, this);
  if (gbChinese)
    BtnOk->setText(QString::fromUtf8("确认"));  // the translation file's "确定" is the other dialogs'
  setWindowTitle(LangText("设置密码", "Password set"));
}

void TPasswordForm::SetNewPasswordMode() {
  // The old-password row goes; the two others move up in its place.
  lblOld->setEnabled(false);
  // Disabled as well as hidden, so the row can take neither the focus nor its shortcut letter.
  EdtOld->setEnabled(false);
  lblOld->hide();
  EdtOld->hide();
  setWindowTitle(LangText("设置密码", "Password set"));
  FMode = 2;
  // The layout gives hidden widgets no room, and the dialog shrinks to what is left.
  adjustSize();
}

// Only the first show places the focus; a later one, as after minimising, leaves the cursor where
// the operator had it.
void TPasswordForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!firstShow_) return;
  firstShow_ = false;
  (FMode == 1 ? EdtOld : EdtNew)->setFocus();
}

// Each failed check returns with the dialog still open and the fields as typed. Two empty new
// fields count as equal, so they pass the comparison and reach ClearPassword.
void TPasswordForm::BtnOkClick() {
  const QString caption = ProductTitle();
  if (FMode == 1 && !CheckPassword(EdtOld->text())) {
    platform::messageBox(
        this, LangText("输入有误！\r\r更改系统密码失败！", "Incorrect enter!\r\rFailed to change password!"),
        caption, platform::MsgIcon::Warning);
    EdtOld->setFocus();
    return;
  }
  if (EdtNew->text() != EdtConfirm->text()) {
    platform::messageBox(this,
                         LangText("“新密码”与“密码确定”输入不一致！",
                                  "Different between “New password”and“Confirm password”!"),
                         caption, platform::MsgIcon::Warning);
    EdtNew->setFocus();
    return;
  }
  // An empty password means none is set: the default holds again.
  QString error;
  const bool saved = EdtNew->text().isEmpty() ? ClearPassword(&error) : SetPassword(EdtNew->text(), &error);
  // On failure the fields keep their text, so OK can be pressed again once the cause is gone.
  if (!saved) {
    platform::messageBox(this,
                         LangText("保存系统密码失败，原密码仍然有效！\r\r",
                                  "Failed to save the password: the old one still holds!\r\r") +
                             error,
                         caption, platform::MsgIcon::Error);
    return;
  }
  EdtOld->clear();
  EdtNew->clear();
  EdtConfirm->clear();
  accept();
}

bool TPasswordForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && (watched == EdtOld || watched == EdtNew || watched == EdtConfirm)) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Enter here moves on to the next field instead of pressing the default button while the new
    // password is still blank.
    if (enter && watched == EdtOld) {
      focusNextChild();
      return true;
    }
    // The key is consumed after the call, or the default button would run the handler a second
    // time. Enter in EdtNew is not taken here and goes the normal way through the dialog.
    if (enter && watched == EdtConfirm) {
      BtnOkClick();
      return true;
    }
    if ((watched == EdtOld || watched == EdtConfirm) &&
        (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Cancel ||
         (k->key() == Qt::Key_Pause && (k->modifiers() & Qt::ControlModifier)))) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace brevik
