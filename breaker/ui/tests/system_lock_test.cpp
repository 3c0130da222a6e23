// The system lock: the unlock with its three tries, the password dialog in
// both modes, and the number-of-breaks setting behind the unlock.
#include "ui_fixture.h"

#include "dlg_login.h"
#include "dlg_password.h"
#include "frm_set_entry.h"
#include "frm_set_param.h"
#include "main_dialogs.h"
#include "system_lock.h"

#include "records/password_store.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace brevik::testing {
namespace {

class SystemLockTest : public WindowTest {
 protected:
  void SetUp() override {
    gbChinese = true;
    gbSystemEntryNum = 1;
  }
  // The runner holds the this pointer of the fixture, so it must be gone before the fixture is.
  void TearDown() override {
    SetLockDialogRunner({});
    gbSystemEntryNum = 1;
  }
  // The unlock is answered with these passwords, one per try.
  void typeAtUnlock(std::vector<QString> passwords) {
    // The list is copied into the runner, which is called after typeAtUnlock has returned. A
    // dialog other than the unlock is turned down without using a password.
    SetLockDialogRunner([this, passwords](QDialog* d) mutable {
      auto* login = qobject_cast<TLoginDlg*>(d);
      if (!login) return int(QDialog::Rejected);
      bool ended = false;
      // The signal is needed because result() cannot tell an open dialog from a rejected one: both
      // give 0.
      QObject::connect(login, &QDialog::finished, login, [&ended] { ended = true; });
      for (const QString& p : passwords) {
        login->EdtPass->setText(p);
        login->BtnOkClick();
        if (ended) break;
      }
      // When the list runs out with the dialog still open, it is ended as by an operator who gives
      // up, so the runner returns a final result.
      if (!ended) login->reject();
      tries = login->tries();
      return login->result();
    });
  }
  // Stays at -1 until an unlock has been answered, which tells "not asked" from no failed tries.
  int tries = -1;
};

TEST_F(SystemLockTest, UnlockRightWrongTwiceThenRightAndThreeWrong) {
  struct Row {
    std::vector<QString> typed;
    bool unlocked;
    std::vector<QString> messages;
  };
  const QString wrong = QString::fromUtf8("您输入的密码是错误的！\r\r请重新输入！");
  // An empty entry counts as a wrong try, as the second row shows. In the third row the last entry
  // is the right password with one digit more, so a compare of the beginning alone would let it
  // through. The third failure has a message of its own and ends the dialog.
  const Row rows[] = {
      {{"6284"}, true, {}},
      {{"1111", "", "6284"}, true, {wrong, wrong}},
      {{"1111", "2222", "62840"}, false, {wrong, wrong, QString::fromUtf8("您是非法用户！")}},
  };
  for (const Row& r : rows) {
    boxes.clear();
    typeAtUnlock(r.typed);
    EXPECT_EQ(AskUnlock(nullptr), r.unlocked);
    QStringList texts;
    for (const auto& b : boxes.boxes()) {
      texts << b.text;
      EXPECT_EQ(b.caption, QString::fromUtf8("口令验证"));
      EXPECT_EQ(b.icon, platform::MsgIcon::Warning);
    }
    // Compares number, order and text at once, so a message too many also fails.
    EXPECT_EQ(texts, QStringList(r.messages.begin(), r.messages.end()));
  }
}

TEST_F(SystemLockTest, UnlockDialogBlinksAndEndsWithEscape) {
  TLoginDlg dlg;
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("系统解锁"));
  EXPECT_EQ(dlg.EdtPass->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dlg.Timer1->isActive());
  EXPECT_EQ(dlg.Timer1->interval(), 1000);
  // The pictures lie on the same spot, and the blinking is one taking the place of the other.
  EXPECT_EQ(dlg.Image1->geometry(), dlg.Image2->geometry());
  const bool first = dlg.Image1->isHidden();
  // Called directly, so the test need not wait out the 1000 ms of the timer.
  dlg.Timer1Timer();
  EXPECT_NE(dlg.Image1->isHidden(), first);
  // Exactly one of the two is hidden at a time.
  EXPECT_NE(dlg.Image1->isHidden(), dlg.Image2->isHidden());
  dlg.show();
  QTest::keyClick(dlg.EdtPass, Qt::Key_Escape);
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.Timer1->isActive());
}

TEST_F(SystemLockTest, PasswordChangeMismatchChangeAndClearBackToTheDefault) {
  const QString caption = ProductTitle();
  {
    TPasswordForm dlg;
    EXPECT_EQ(dlg.mode(), 1);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("设置密码"));
    dlg.EdtOld->setText("1234");  // not the password (none stored: 6284)
    dlg.EdtNew->setText("777");
    dlg.EdtConfirm->setText("777");
    dlg.BtnOkClick();
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("输入有误！\r\r更改系统密码失败！"));
    EXPECT_EQ(boxes.boxes().back().caption, caption);
    // The old password is right now, so the message that follows can only come from the two new
    // texts, 777 and 778.
    dlg.EdtOld->setText("6284");
    dlg.EdtConfirm->setText("778");
    dlg.BtnOkClick();
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8("“新密码”与“密码确定”输入不一致！"));
    EXPECT_EQ(dlg.result(), 0);
    // Neither of the two refusals may have written anything.
    EXPECT_FALSE(HasStoredPassword());
    // Enter in the confirmation box with matching texts stores it.
    dlg.show();
    dlg.EdtConfirm->setText("777");
    QTest::keyClick(dlg.EdtConfirm, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  // The two refusals account for both boxes, so the successful change gave none.
  EXPECT_EQ(boxes.count(), 2);
  EXPECT_TRUE(CheckPassword("777"));
  EXPECT_FALSE(CheckPassword("6284"));
  EXPECT_FALSE(QFile(PasswordFile()).readAll().contains("777"));
  typeAtUnlock({"6284", "777"});
  EXPECT_TRUE(AskUnlock(nullptr));
  // One wrong entry, the former default, and then the right one give 1: the entry that unlocks is
  // not counted.
  EXPECT_EQ(tries, 1);

  // Esc in the old-password box leaves the password as it is.
  {
    TPasswordForm dlg;
    dlg.show();
    dlg.EdtOld->setText("777");
    QTest::keyClick(dlg.EdtOld, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
  }
  EXPECT_TRUE(CheckPassword("777"));

  // Both boxes empty: none is set, and the default holds again.
  {
    TPasswordForm dlg;
    // The new and the confirmation box are left empty on purpose. They match, and an empty pair
    // removes the stored password instead of storing an empty one.
    dlg.EdtOld->setText("777");
    dlg.BtnOkClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_FALSE(HasStoredPassword());
  EXPECT_TRUE(CheckPassword("6284"));
  typeAtUnlock({"6284"});
  EXPECT_TRUE(AskUnlock(nullptr));
}

TEST_F(SystemLockTest, NewPasswordModeHasNoOldPasswordRow) {
  TPasswordForm dlg;
  dlg.SetNewPasswordMode();
  dlg.show();
  EXPECT_EQ(dlg.mode(), 2);
  EXPECT_TRUE(dlg.EdtOld->isHidden());
  EXPECT_FALSE(dlg.EdtOld->isEnabled());
  EXPECT_TRUE(dlg.lblOld->isHidden());
  // Only the two new texts are filled in; OK must accept them without an old password.
  dlg.EdtNew->setText("5150");
  dlg.EdtConfirm->setText("5150");
  dlg.BtnOkClick();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(CheckPassword("5150"));
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SystemLockTest, BreaksDialogStoresTheChoiceOnlyWithOk) {
  gbSystemEntryNum = 2;
  {
    TFrmSetEntry dlg;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("断口数设置"));
    EXPECT_TRUE(dlg.items[1]->isChecked());
    // Item i stands for i + 1 breaks, so this picks 3 while 2 is in force. The reject that follows
    // must leave the global at 2.
    dlg.items[2]->setChecked(true);
    dlg.reject();
  }
  EXPECT_EQ(gbSystemEntryNum, 2);
  {
    TFrmSetEntry dlg;
    dlg.items[2]->setChecked(true);
    dlg.BtnOkClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(gbSystemEntryNum, 3);
  // The next parameter dialog offers all three.
  TFrmSetParam param;
  EXPECT_TRUE(param.rbentry3->isEnabled());
}

class SystemLockMainTest : public MainWindowTest {
 protected:
  // The runners set in the test refer to locals of its body, which are gone by now, so the runner
  // is removed before the base class takes the window down.
  void TearDown() override {
    SetLockDialogRunner({});
    gbSystemEntryNum = 1;
    MainWindowTest::TearDown();
  }
};

TEST_F(SystemLockMainTest, TheBreaksSettingStandsBehindTheUnlock) {
  TFrmMain& w = open();
  gbSystemEntryNum = 1;
  std::vector<QString> shown;
  // Installs a runner that outlives this call, so the password is copied, while shown is taken by
  // reference to collect the class names in the order the dialogs come up.
  auto answer = [&](QString password) {
    SetLockDialogRunner([&shown, password](QDialog* d) {
      shown.push_back(d->metaObject()->className());
      if (auto* login = qobject_cast<TLoginDlg*>(d)) {
        login->EdtPass->setText(password);
        login->BtnOkClick();
        // A wrong password leaves the dialog open with result 0, and it has to be ended here.
        // After a right one the result is Accepted and this is skipped.
        if (login->result() == 0) login->reject();  // the operator gives up
      } else if (auto* entry = qobject_cast<TFrmSetEntry*>(d)) {
        entry->items[1]->setChecked(true);
        entry->BtnOkClick();
      }
      return d->result();
    });
  };
  answer("0000");
  QAction* entry = w.findChild<QAction*>("ActSystemEntry");  // in the System menu
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  // The unlock alone was shown: after it fails, the breaks dialog must not even be opened.
  EXPECT_EQ(shown, (std::vector<QString>{"brevik::TLoginDlg"}));
  EXPECT_EQ(gbSystemEntryNum, 1);
  shown.clear();
  answer("6284");
  RunSystemEntryDialog(w);
  EXPECT_EQ(shown, (std::vector<QString>{"brevik::TLoginDlg", "brevik::TFrmSetEntry"}));
  EXPECT_EQ(gbSystemEntryNum, 2);

  // The password dialog asks for the old password also while none is stored.
  shown.clear();
  SetLockDialogRunner([&shown](QDialog* d) {
    auto* p = qobject_cast<TPasswordForm*>(d);
    shown.push_back(d->metaObject()->className());
    // With any other dialog p is null; the 0 then fails the check instead of the test crashing on
    // it.
    EXPECT_EQ(p ? p->mode() : 0, 1);
    d->reject();
    return d->result();
  });
  RunPasswordDialog(w);
  EXPECT_EQ(shown, (std::vector<QString>{"brevik::TPasswordForm"}));
}

}  // namespace
}  // namespace brevik::testing
