// Qt's own texts in the operator's language, and captions as the program gives
// them: the real message box (not the recorder) and the file dialog.
#include "platform/app_setup.h"
#include "platform/delay.h"
#include "platform/message_box.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct SeenBox {
  QString title;
  QStringList buttons;
  int width = 0;
};

// Shows a real box through messageBox and presses `press` once it is up.
int showAndPress(const QString& text, const QString& caption, int buttons, QMessageBox::StandardButton press,
                 SeenBox* seen) {
  MessageBoxRecorder keep;  // restores the test run's recorder afterwards
  // With the handler empty, messageBox goes on to the presenter; if that is empty too, it returns
  // at once and `seen` stays unfilled.
  setMessageBoxHandler({});
  QTimer poll;
  // messageBox blocks in the box's own event loop, so the timer has to be running beforehand; its
  // callback then fires inside that loop.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up at the first tick; the timer keeps running until it is visible.
    if (!box || !box->isVisible()) return;
    poll.stop();
    seen->title = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) seen->buttons << b->text();
    seen->width = box->width();
    // The click ends exec(), so everything is read from the box before it. `press` must be among
    // `buttons`, since button() gives null for one the box lacks.
    box->button(press)->click();
  });
  poll.start(10);
  return messageBox(nullptr, text, caption, MsgIcon::Question, buttons);
}

// Measures the caption in bold, as the dialog does for its spacer, but from the application's
// font.
int titleWidth(const QString& caption) {
  QFont f = QApplication::font();
  f.setBold(true);
  return QFontMetrics(f).horizontalAdvance(caption);
}

}  // namespace

// The translations are shared by the whole process, so the order matters: Chinese is installed
// before the boxes and the file dialog are created, and English is put back at the end for the
// tests that follow.
TEST(QtTranslations, StandardButtonsAndFileDialogSpeakChinese) {
  ASSERT_TRUE(installQtTranslations(true));
  SeenBox yesNo;
  EXPECT_EQ(showAndPress(QStringLiteral("是否保存？"), QStringLiteral("系统提示"), MbYes | MbNo,
                         QMessageBox::No, &yesNo),
            MbNo);
  EXPECT_EQ(yesNo.title, QStringLiteral("系统提示"));
  // The button text includes its shortcut mark, so the "&Y" is part of the comparison.
  EXPECT_TRUE(yesNo.buttons.contains(QStringLiteral("是(&Y)"))) << yesNo.buttons.join('|').toStdString();
  EXPECT_TRUE(yesNo.buttons.contains(QStringLiteral("否(&N)")));

  SeenBox okCancel;
  EXPECT_EQ(showAndPress(QStringLiteral("开始测试"), QStringLiteral("系统提示"), MbOk | MbCancel,
                         QMessageBox::Ok, &okCancel),
            MbOk);
  EXPECT_TRUE(okCancel.buttons.contains(QStringLiteral("确定")));
  EXPECT_TRUE(okCancel.buttons.contains(QStringLiteral("取消")));

  QFileDialog dlg(nullptr, QStringLiteral("打开"), QDir::tempPath());
  // The labels looked up below belong to Qt's own dialog; a native one would not have them.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  auto* lookIn = dlg.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  auto* fileName = dlg.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
  ASSERT_TRUE(lookIn && fileName);
  EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
  EXPECT_EQ(fileName->text(), QStringLiteral("文件名称(&N)："));

  // Back to English, as the breaker analyzer runs in English.
  ASSERT_TRUE(installQtTranslations(false));
  // A fresh SeenBox each time, as showAndPress appends to the button list and earlier texts would
  // remain in it.
  SeenBox english;
  showAndPress(QStringLiteral("Save?"), QStringLiteral("Title"), MbYes | MbNo, QMessageBox::Yes, &english);
  EXPECT_TRUE(english.buttons.contains(QStringLiteral("&Yes"))) << english.buttons.join('|').toStdString();
}

TEST(QtTranslations, BoxIsWideEnoughForItsWholeCaption) {
  const QString caption = QString::fromUtf8("Kelvo高压开关动特性测试仪");
  SeenBox seen;
  showAndPress(QStringLiteral("OK"), caption, MbOk, QMessageBox::Ok, &seen);
  EXPECT_EQ(seen.title, caption);
  // The dialog asks for the caption's width plus 160; the test wants 100, which leaves 60 for
  // differences between fonts. For a caption 200 pixels wide, the spacer takes 360 and the test
  // needs 300.
  EXPECT_GE(seen.width, titleWidth(caption) + 100);
}

TEST(AppSetup, SetsTheNameAndNoDisplayNameSuffix) {
  const QString before = QCoreApplication::applicationName();
  setUpApplication(QStringLiteral("Quorvex"));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quorvex"));
  // No display name of its own: it follows the application name, so Qt adds
  // nothing to the programs' captions.
  QCoreApplication::setApplicationName(QStringLiteral("Other"));
  // A display name set explicitly would stay as it was after the application name changed, so
  // "Other" shows that none was set.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Other"));
  QCoreApplication::setApplicationName(before);
  installQtTranslations(false);
}

TEST(AppSetup, InstallsTheRealMessageBox) {
  const QString before = QCoreApplication::applicationName();
  // Empties the slot and keeps what was in it, so that a box can appear only if setUpApplication
  // installs a presenter.
  const MessageBoxPresenter installed = setMessageBoxPresenter({});
  setUpApplication(QStringLiteral("Quorvex"));
  SeenBox seen;
  // Pressing No tells the real box from the fallback: without a presenter messageBox would answer
  // MbYes, the first of the two buttons.
  EXPECT_EQ(showAndPress(QStringLiteral("是否保存？"), QStringLiteral("系统提示"), MbYes | MbNo,
                         QMessageBox::No, &seen),
            MbNo);
  EXPECT_EQ(seen.title, QStringLiteral("系统提示"));
  // Later tests get back the presenter that was in place before this one.
  setMessageBoxPresenter(installed);
  QCoreApplication::setApplicationName(before);
  installQtTranslations(false);
}
