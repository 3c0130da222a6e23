/*
 * Checks that a form's texts are replaced from a language file by looking up each control's object
 * name, and that whatever has no matching key keeps its text. The translation tests that write
 * their own files first set up a temporary program folder and the program state, then build a
 * Form, run TranslateForm on it and read the texts back. A further test compares the two shipped
 * language files with each other, and the last one calls the soft keyboard switch.
 */
#include "translate.h"

#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/text_codec.h"
#include "records/program_state.h"
#include "testing/temp_folder.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace brevik {
namespace {

// The window is declared first because the initialisers below take its address as parent; likewise
// the group and the tool bar come before the buttons they hold. The controls are freed with their
// parents, so nothing is deleted here.
struct Form {
  QWidget w;
  QLabel* label = new QLabel("标签", &w);
  QCheckBox* check = new QCheckBox("选择", &w);
  QPushButton* button = new QPushButton("确定", &w);
  QRadioButton* radio = new QRadioButton("串口", &w);
  QGroupBox* group = new QGroupBox("测量模式", &w);
  QRadioButton* inGroup = new QRadioButton("时间", group);
  QToolBar* bar = new QToolBar(&w);
  QToolButton* barButton = new QToolButton(bar);
  QToolButton* speed = new QToolButton(&w);
  QAction* action = new QAction("新建", &w);
  QMenu* menu = new QMenu("文件(&F)", &w);
  QLabel* unnamed = new QLabel("无名", &w);
  QLabel* untranslated = new QLabel("保留", &w);
  Form() {
    w.setWindowTitle("Kelvo");
    w.setObjectName("TFrmTest");
    label->setObjectName("lblTip");
    check->setObjectName("CBAll");
    button->setObjectName("BtnOK");
    radio->setObjectName("RBSerial");
    group->setObjectName("RGTestMode");
    inGroup->setObjectName("RBTime");
    barButton->setObjectName("tbnew");
    barButton->setText("tb");
    barButton->setToolTip("新建");
    speed->setObjectName("SBZoom");
    speed->setText("放大");
    action->setObjectName("ActNew");
    menu->setObjectName("MMFile");
    untranslated->setObjectName("lblKeep");
  }
};

// Stores the body as GBK. A failed ASSERT leaves only this helper, so the calling test still runs
// on and fails at its own checks.
void writeLang(const QString& folder, const QString& name, const QString& body) {
  QDir().mkpath(folder + "/Lang");
  ASSERT_TRUE(platform::writeFileAtomically(folder + "/Lang/" + name, platform::toGbk(body)));
}

TEST(TranslateForm, RelabelsEveryKindOfControlByName) {
  TempProgramFolder folder;
  InitProgramState();
  // Two entries are decoys: tbnew.Caption must lose to the hint and TFrmTest.Caption must not
  // touch the window title. lblKeep has no entry at all.
  writeLang(folder.path(), "English.lang",
            "[Translations]\r\n"
            "lblTip.Caption=Tip\r\nCBAll.Caption=All\r\nBtnOK.Caption=OK\r\n"
            "RBSerial.Caption=Serial\r\nRGTestMode.Caption=Test mode\r\nRBTime.Caption=Time\r\n"
            "tbnew.Hint=New test\r\ntbnew.Caption=wrong\r\nSBZoom.Caption=Zoom\r\n"
            "ActNew.Caption=New\r\nMMFile.Caption=&File\r\nTFrmTest.Caption=never\r\n");
  Form f;
  TranslateForm(false, &f.w);
  EXPECT_EQ(f.label->text(), "Tip");
  EXPECT_EQ(f.check->text(), "All");
  EXPECT_EQ(f.button->text(), "OK");
  EXPECT_EQ(f.radio->text(), "Serial");
  EXPECT_EQ(f.group->title(), "Test mode");
  EXPECT_EQ(f.inGroup->text(), "Time");
  EXPECT_EQ(f.barButton->toolTip(), "New test");  // tool-bar buttons take the hint
  EXPECT_EQ(f.barButton->text(), "tb");
  EXPECT_EQ(f.speed->text(), "Zoom");
  EXPECT_EQ(f.action->text(), "New");
  EXPECT_EQ(f.menu->title(), "&File");
  EXPECT_EQ(f.unnamed->text(), QString::fromUtf8("无名"));
  EXPECT_EQ(f.untranslated->text(), QString::fromUtf8("保留"));  // missing key
  EXPECT_EQ(f.w.windowTitle(), "Kelvo");                          // the form's own caption stays
}

TEST(TranslateForm, MissingFileLeavesTextsAndChineseFileIsGbk) {
  TempProgramFolder folder;
  InitProgramState();
  Form f;
  TranslateForm(false, &f.w);
  EXPECT_EQ(f.button->text(), QString::fromUtf8("确定"));
  // A null form must be accepted.
  TranslateForm(true, nullptr);
  // Section and key are in lower case, yet must still match BtnOK. The new text differs from the
  // built-in 确定, so seeing it proves the file was read and decoded.
  writeLang(folder.path(), "Chinese.lang", QString::fromUtf8("[translations]\r\nbtnok.caption=确认\r\n"));
  TranslateForm(true, &f.w);
  EXPECT_EQ(f.button->text(), QString::fromUtf8("确认"));
  EXPECT_EQ(TranslationFile(true), folder.path() + "/Lang/Chinese.lang");
}

TEST(TranslateForm, ShippedFilesCarryTheSameKeys) {
  const QString src = qEnvironmentVariable("SUITE_TEST_DATA");
  ASSERT_FALSE(src.isEmpty());
  // The test's source folder is breaker/ui; the shipped files are in breaker/Lang.
  platform::IniFile cn(src + "/../Lang/Chinese.lang"), en(src + "/../Lang/English.lang");
  const QStringList cnKeys = cn.keys("Translations"), enKeys = en.keys("Translations");
  // Two empty lists would also compare equal, so a minimum size is asked for too.
  EXPECT_GT(cnKeys.size(), 10);
  EXPECT_EQ(cnKeys, enKeys);
  EXPECT_EQ(cn.readString("Translations", "ActNew.Caption", ""), QString::fromUtf8("新建"));
  EXPECT_EQ(en.readString("Translations", "ActNew.Caption", ""), "New");
  for (const QString& k : enKeys) {
    EXPECT_TRUE(k.endsWith(".Caption") || k.endsWith(".Hint")) << k.toStdString();
    // U+FFFD is what a decoder puts in place of bytes it cannot read.
    EXPECT_FALSE(en.readString("Translations", k, "").contains(QChar(0xFFFD))) << k.toStdString();
  }
}

// There is nothing to compare: the test passes when the calls return, the null widget included.
TEST(SetImeKeyboard, DoesNothingWithoutASoftKeyboard) {
  QWidget w;
  SetImeKeyboard(true, &w);
  SetImeKeyboard(false, &w);
  SetImeKeyboard(true, nullptr);
}

}  // namespace
}  // namespace brevik
