// The link settings and detail windows on their own.
#include "records/data_center.h"
#include "records/messages.h"
#include "records/record_rows.h"
#include "testing/window_test.h"
#include "ui/dlg_set_comm.h"
#include "ui/dlg_test.h"
#include "window_checks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace ratoxa;

namespace {

// The dialogs read and write their settings in globals, so these are reset before and after each
// test to keep one test's port or speed out of the next.
class DialogsTest : public WindowTest {
 protected:
  void SetUp() override {
    ResetDataCenter();
    InitMessages();  // as the main window does at start-up
  }
  void TearDown() override { ResetDataCenter(); }
};

TEST_F(DialogsTest, LinkSettingsListTheChoicesAndKeepValuesOutsideThem) {
  giCommStyle = 1;
  giCommPort = 3;
  // Port and speed are stored counting from 1: speed 7 is the entry at index 6, 19200, and port 3
  // is COM3.
  giBaudRate = 7;
  TFrmSetComm dlg;
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("通讯设置"));
  ASSERT_EQ(dlg.cbCommPort->count(), 16);
  EXPECT_EQ(dlg.cbCommPort->itemText(15), "COM16");
  QStringList rates;
  for (int i = 0; i < dlg.cbrate->count(); ++i) rates << dlg.cbrate->itemText(i);
  EXPECT_EQ(rates, QStringList({"300", "600", "1200", "2400", "4800", "9600", "19200", "38400", "43000",
                                "56000", "57600", "115200", "256000"}));
  EXPECT_EQ(dlg.cbCommStyle->itemText(1), QString::fromUtf8("串口"));
  EXPECT_EQ(dlg.cbCommPort->currentText(), "COM3");
  EXPECT_EQ(dlg.cbrate->currentText(), "19200");
  // Indexes 4 and 11 are stored as 5 and 12 when the OK button is clicked.
  dlg.cbCommPort->setCurrentIndex(4);
  dlg.cbrate->setCurrentIndex(11);
  dlg.BtnOK->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(giCommPort, 5);
  EXPECT_EQ(giBaudRate, 12);
  EXPECT_EQ(giCommStyle, 1);

  // A port or speed from the settings file that no list holds: no choice
  // shown, and OK keeps the value instead of storing 0.
  giCommPort = 20;
  giBaudRate = 0;
  TFrmSetComm outside;
  EXPECT_EQ(outside.cbCommPort->currentIndex(), -1);
  EXPECT_EQ(outside.cbrate->currentIndex(), -1);
  outside.BtnOKClick();
  EXPECT_EQ(giCommPort, 20);
  EXPECT_EQ(giBaudRate, 0);

  // "退出" stores nothing.
  TFrmSetComm cancel;
  // The list now stands on COM1, so a cancel that stored its choice would turn the 20 below into
  // 1.
  cancel.cbCommPort->setCurrentIndex(0);
  cancel.BtnExit->click();
  EXPECT_EQ(cancel.result(), QDialog::Rejected);
  EXPECT_EQ(giCommPort, 20);
}

TEST_F(DialogsTest, DetailViewShowsTheFieldsOfItsMode) {
  // A grid row of 21 texts, column 0 first: 15 is the mode, 18 and 19 the volts per step and the
  // tap count, 20 the winding connection.
  QStringList row = {" 1",
                     "25.0000",
                     "Y/d-11",
                     "0",
                     QString::fromUtf8("减极性"),
                     "25.0125",
                     "25.0130",
                     "25.0120",
                     "0.05",
                     "0.02",
                     "-0.03",
                     "T-7",
                     QString::fromUtf8("张三"),
                     QString::fromUtf8("一号站"),
                     "26-03-01 08:15:00",
                     QString::fromUtf8("三相测试"),
                     "10.00",
                     "0.40",
                     "2.5",
                     "5",
                     "Y/d"};
  // line and steps say which boxes a mode shows: three-phase has both groups, the Z type has the
  // connection without the step values, and single-phase has neither.
  struct Case {
    const char* mode;
    bool line, steps;
  };
  for (Case c : {Case{"三相测试", true, true}, Case{"Z型", true, false}, Case{"单相", false, false}}) {
    SCOPED_TRACE(c.mode);
    auto* dlg = new TFrmTest;
    row[15] = QString::fromUtf8(c.mode);
    dlg->ShowRow(row);
    EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("详细数据"));
    EXPECT_EQ(dlg->EdtDefineChange->text(), "25.0000");
    EXPECT_EQ(dlg->EdtEca->text(), "-0.03");
    EXPECT_EQ(dlg->EdtDeviceNum->text(), "T-7");
    EXPECT_EQ(dlg->EdtTime->text(), "26-03-01 08:15:00");
    EXPECT_EQ(dlg->EdtWorkType->text(), QString::fromUtf8(c.mode));
    EXPECT_EQ(dlg->EdtLVolt->text(), "0.40");
    EXPECT_TRUE(dlg->EdtKAB->isReadOnly());
    // The dialog is not shown yet, so isVisible would be false for every box; isHidden tells
    // whether the box itself was hidden.
    EXPECT_EQ(!dlg->EdtLine->isHidden(), c.line);
    EXPECT_EQ(!dlg->lblLine->isHidden(), c.line);
    // A hidden box must also be empty, although the row carries "Y/d", "2.5" and "5" in every
    // mode.
    EXPECT_EQ(dlg->EdtLine->text(), c.line ? "Y/d" : "");
    EXPECT_EQ(!dlg->EdtAdjustVolt->isHidden(), c.steps);
    EXPECT_EQ(!dlg->EdtPointNum->isHidden(), c.steps);
    EXPECT_EQ(dlg->EdtPointNum->text(), c.steps ? "5" : "");
    // Every caption shows whole, clear of the boxes beside it, in the
    // window's own size.
    dlg->show();
    // The layout is final only once the window is exposed, so size and captions are checked after
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(dlg->size(), QSize(679, 337));
    EXPECT_EQ(CoveredCaptions(dlg).join(" ").toStdString(), "");
    // The dialog has no parent that would delete it, so each pass of the loop frees its own.
    delete dlg;
  }
}

}  // namespace
