// The test-parameter dialog: its pages as they load, the enable and click
// rules, OK that stores all or nothing, the way New and the test-run window
// open it, and the title read and write against the simulator over RS-232
// and the USB socket pipes.
#include "ui_fixture.h"

#include "frm_set_param.h"

#include "protocol/device_cmd.h"
#include "records/device_header.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace brevik::testing {
namespace {

// The dialog without an instrument.
class SetParamTest : public WindowTest {
 protected:
  // The enable rules read these globals, so every test starts from one known state: three break
  // settings open, RS-232, power option and feature nibble 0. giEndMargin starts at 14 so that the
  // 5 an accepted OK leaves there can be told from the old value.
  void SetUp() override {
    gTestRecord = DefaultTestRecord();
    gTestRecord.SampleRate = 0;
    gbChinese = true;
    gbCommMode = false;
    gbSystemEntryNum = 3;
    giDevPowerOption = 0;
    giDevFeatureNibble = 0;
    gsTestName = QString::fromUtf8("新建试验");
    giEndMargin = 14;
  }
  // The runner is static and the number of breaks is global, so both outlive the fixture and have
  // to be put back here.
  void TearDown() override {
    gbSystemEntryNum = 1;
    TFrmSetParam::setRunner({});
  }
};

TEST_F(SetParamTest, OpensOnItsPageWithTheRecordInTheBoxes) {
  // Times and distances are held in tenths: 57 shows as 5.7 and, two lines on, 123 as 12.3.
  gTestRecord.iM3TestTime = 57;
  // 17 * 16 is 0x110, so the speed choice sits above the low four bits, which are 0 here. It must
  // come up as editable item 2 with no fixed item checked.
  gTestRecord.iOutSddyS = 17 * 16;
  gTestRecord.iSS11 = 123;
  gTestRecord.iSourceMode = 2;
  gTestRecord.iOperateMode = 3;
  gTestRecord.strSetXHGG.setText("ZN63");
  TFrmSetParam dlg;
  dlg.ShowPage(4);
  EXPECT_EQ(dlg.PageControl->currentIndex(), 4);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("测试设置 - 新建试验"));
  EXPECT_EQ(dlg.PageControl->tabText(2), QString::fromUtf8("测速选型"));
  EXPECT_EQ(dlg.EdtSetXHGG->text(), "ZN63");
  // The test sets no date, so the year and month are what the default record gives.
  EXPECT_EQ(dlg.EdtSetY->text(), "1911");
  EXPECT_EQ(dlg.EdtSetM->text(), "01");
  EXPECT_EQ(dlg.EdtM3TestTime->text(), "5.7");
  EXPECT_EQ(dlg.EdtSS1_1->text(), "12.3");
  EXPECT_TRUE(dlg.editableSpeedItems[2]->isChecked());
  for (QRadioButton* b : dlg.fixedSpeedItems) EXPECT_FALSE(b->isChecked());
  EXPECT_TRUE(dlg.RBSourceMode1->isChecked());
  EXPECT_TRUE(dlg.RBOperateMode[3]->isChecked());
  EXPECT_TRUE(dlg.Gbrest->isHidden());  // results display only for close or open
  EXPECT_TRUE(dlg.SampleRate0->isEnabled());
  EXPECT_TRUE(dlg.SampleRate1->isChecked());
  // The item text leaves two gaps of 17 blanks, in which the speed boxes stand. A change of the
  // wording or of the blanks moves the gaps; the test of the box positions further down covers
  // that side.
  EXPECT_EQ(dlg.editableSpeedItems[0]->text(), QString::fromUtf8("分后") + QString(17, ' ') +
                                                   QString::fromUtf8("ms,合前") + QString(17, ' ') + "ms");
  EXPECT_EQ(dlg.fixedSpeedItems[11]->text(), QString::fromUtf8("分-行程90%，行程10%-合"));
  // Typing: digits only in the date boxes, digits and "." in the others.
  QTest::keyClicks(dlg.EdtSetD, "1a.2");
  // The box is not cleared first, so the keys meet the day loaded from the record. An empty box
  // would have taken the 1 and the 2 and shown 12.
  EXPECT_EQ(dlg.EdtSetD->text(), "01");  // at most two digits, nothing else taken
  dlg.EdtM1StartVoltage->clear();
  // This box is emptied first, so what is left is the typed text without its "x": 30.5.
  QTest::keyClicks(dlg.EdtM1StartVoltage, "3x0.5");
  EXPECT_EQ(dlg.EdtM1StartVoltage->text(), "30.5");
}

TEST_F(SetParamTest, EnableRulesFollowTheSettingsAndTheInstrument) {
  struct Row {
    int entry;
    bool usb;
    int power, nibble, sampleRate;
    bool e6, e12, minTrip, voltage, coil, rate100, rate10;
  };
  // The first two flags follow the number of breaks: 1 opens neither, 2 the first, 3 both. The row
  // with power option 1 expects min-trip and the voltage boxes closed, and the rows with a nonzero
  // nibble expect the coil group. Sample rate 0 leaves both rates open, 1 only the second, 7
  // neither.
  const Row rows[] = {
      {1, false, 0, 0, 0, false, false, true, true, false, true, true},
      {2, true, 1, 3, 1, true, false, false, false, true, false, true},
      {3, false, 0, 1, 7, true, true, true, true, true, false, false},
  };
  for (const Row& r : rows) {
    // The entry number differs in each row, so it is enough to name the row that failed.
    SCOPED_TRACE(r.entry);
    gbSystemEntryNum = r.entry;
    gbCommMode = r.usb;
    giDevPowerOption = r.power;
    giDevFeatureNibble = r.nibble;
    gTestRecord.SampleRate = static_cast<uint8_t>(r.sampleRate);
    gTestRecord.iDuanKouShu = 3;  // stored 12 breaks show checked even when they cannot be chosen
    // Built anew for each row, after the globals and the record are set, so no widget state is
    // carried over from the row before.
    TFrmSetParam dlg;
    dlg.ShowPage(0);
    EXPECT_TRUE(dlg.rbentry1->isEnabled());
    EXPECT_EQ(dlg.rbentry2->isEnabled(), r.e6);
    EXPECT_EQ(dlg.rbentry3->isEnabled(), r.e12);
    EXPECT_TRUE(dlg.rbentry3->isChecked());
    EXPECT_EQ(dlg.RBTestMode1->isEnabled(), r.minTrip);
    EXPECT_EQ(dlg.EdtSetVoltage->isEnabled(), r.voltage);
    EXPECT_EQ(dlg.EdtM1StopVoltage->isEnabled(), r.voltage);
    EXPECT_EQ(dlg.RGLowVolTrig->isEnabled(), r.voltage);
    // The dialog is not shown in this test, and isVisible would be false in all rows. isHidden
    // gives the state of the group itself.
    EXPECT_EQ(!dlg.GBCoil->isHidden(), r.coil);
    EXPECT_EQ(dlg.SampleRate0->isEnabled(), r.rate100);
    EXPECT_EQ(dlg.SampleRate1->isEnabled(), r.rate10);
  }
}

// One dialog takes all the clicks, so each step starts from what the steps before it left, and
// their order matters.
TEST_F(SetParamTest, ClickRules) {
  TFrmSetParam dlg;
  dlg.ShowPage(1);
  dlg.show();
  dlg.RBOperateMode[2]->click();
  EXPECT_TRUE(dlg.Gbrest->isHidden());
  // Operation 2 was chosen above and had hidden the results display. The change of test mode has
  // to move the choice to operation 0 and bring the display back, both without a click on an
  // operation button.
  dlg.RBTestMode1->click();  // min-trip: close only
  EXPECT_TRUE(dlg.RBOperateMode[0]->isChecked());
  EXPECT_FALSE(dlg.Gbrest->isHidden());
  // The loop starts at 2, so it says nothing about the open at index 1.
  for (int i = 2; i < 6; ++i) EXPECT_FALSE(dlg.RBOperateMode[i]->isEnabled());
  EXPECT_FALSE(dlg.EdtCloseOpenCloseDelay2->isEnabled());
  dlg.RBTestMode3->click();
  EXPECT_TRUE(dlg.RBOperateMode[5]->isEnabled());
  EXPECT_TRUE(dlg.EdtCloseOpenCloseDelay2->isEnabled());
  // This works because SetUp opens all three break settings: click() does nothing on a disabled
  // button. If rbentry3 did not become checked here, rbentry1 could be checked already and the
  // check after the next click would prove nothing.
  dlg.rbentry3->click();
  dlg.RBTestMode4->click();  // time-speed (3): three breaks
  EXPECT_TRUE(dlg.rbentry1->isChecked());

  // The editable and the fixed speed items are two lists that act as one choice: a click in either
  // list has to clear the other. Both directions are tried.
  dlg.editableSpeedItems[3]->click();
  for (QRadioButton* b : dlg.fixedSpeedItems) EXPECT_FALSE(b->isChecked());
  dlg.fixedSpeedItems[7]->click();
  for (QRadioButton* b : dlg.editableSpeedItems) EXPECT_FALSE(b->isChecked());
  EXPECT_TRUE(dlg.fixedSpeedItems[7]->isChecked());

  // The last trigger cannot be unchecked.
  dlg.CBTrigVoltage->click();
  dlg.CBTrigCurrent->click();
  dlg.CBTrigSensor->click();
  // Three of the four triggers go without a message. The box comes with the click on the fourth,
  // and that click must also be undone, so that the box is checked again.
  EXPECT_EQ(boxes.count(), 0);
  dlg.CBTrigCloseOpen->click();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("至少有一个触发条件！"));
  EXPECT_TRUE(dlg.CBTrigCloseOpen->isChecked());
}

TEST_F(SetParamTest, TheSpeedBoxesStandInTheGapsOfTheirItems) {
  // The item texts differ in width between the languages, so the gaps lie elsewhere and the
  // positions are checked for both.
  for (bool chinese : {true, false}) {
    gbChinese = chinese;
    TFrmSetParam dlg;
    dlg.ShowPage(2);
    dlg.show();
    // Positions and visibility mean something only after the window has been shown and its layout
    // has run. Page 2 must also be the current one, since widgets on the other tabs are not
    // visible.
    processEvents(20);
    for (QLineEdit* e : {dlg.EdtTT1_1, dlg.EdtTT1_2, dlg.EdtTT2, dlg.EdtSS1_1, dlg.EdtSS1_2, dlg.EdtSS2,
                         dlg.EdtPP1_1, dlg.EdtPP1_2, dlg.EdtPP2_1, dlg.EdtPP2_2}) {
      SCOPED_TRACE(e->objectName().toStdString());
      const QWidget* owner = e->parentWidget();
      EXPECT_GT(e->x(), 10);
      EXPECT_LE(e->geometry().right(), owner->width());
      EXPECT_TRUE(e->isVisible());
    }
    // The item has two gaps, and its second box must start to the right of the end of the first,
    // without overlap.
    EXPECT_GT(dlg.EdtTT1_2->x(), dlg.EdtTT1_1->geometry().right());
  }
}

TEST_F(SetParamTest, AFailedOkChangesNothingAndOkStoresEverything) {
  // A copy of the whole record, so that the comparison below also catches a field that no box of
  // this test touches.
  const TDataTableType before = gTestRecord;
  TFrmSetParam dlg;
  dlg.ShowPage(0);
  // The model and the test time are good values, edited together with the bad one. If OK stored
  // box by box as it checked, they would show up in the record.
  dlg.EdtSetXHGG->setText("ZN28");
  dlg.EdtM3TestTime->setText("0.5");
  dlg.RBOperateMode[1]->click();     // an open, which runs with its pulse:
  dlg.EdtOpenTime->setText("9901");  // step 19 fails
  dlg.BtnOkClick();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("“分闸持续时间”范围在1~9900ms之间！\r\r请重新输入！"));
  EXPECT_EQ(boxes.boxes()[0].caption, ProductTitle());
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Information);
  EXPECT_TRUE(gTestRecord == before);
  // QDialog::Rejected is 0 too, so this shows that OK did not accept; the reject() that follows is
  // what ends the dialog.
  EXPECT_EQ(dlg.result(), 0);
  dlg.reject();
  EXPECT_TRUE(gTestRecord == before);

  TFrmSetParam ok;
  ok.ShowPage(0);
  ok.EdtSetXHGG->setText("ZN28");
  ok.EdtM3TestTime->setText("0.5");
  // Chosen by click, so it relies on the three break settings opened in SetUp; it is stored as
  // iDuanKouShu 2.
  ok.rbentry2->click();
  ok.BtnOkClick();
  EXPECT_EQ(ok.result(), QDialog::Accepted);
  EXPECT_EQ(gTestRecord.strSetXHGG.text(), "ZN28");
  EXPECT_EQ(gTestRecord.iM3TestTime, 5);
  EXPECT_EQ(gTestRecord.iDuanKouShu, 2);
  EXPECT_EQ(gTestRecord.iTimeDisplay[1], 1);
  // OK writes this global as well, outside the record, so the comparison of records above does not
  // cover it.
  EXPECT_EQ(giEndMargin, 5);
}

TEST_F(SetParamTest, EnglishPagesAndMessages) {
  gbChinese = false;
  gsTestName = "New test";
  TFrmSetParam dlg;
  dlg.ShowPage(5);
  EXPECT_EQ(dlg.windowTitle(), "Test set - New test");
  EXPECT_EQ(dlg.PageControl->tabText(5), "Min.trip");
  EXPECT_EQ(dlg.lowVolTrigItems[1]->text(), "coil current");
  // 0 lies just under the lowest current allowed, 0.1. The text is compared in full, with the two
  // \r in it.
  dlg.EdtTrigCurrent->setText("0");
  dlg.BtnOkClick();
  EXPECT_EQ(boxes.lastText(), "coil curent between 0.1~9.9A!\r\rPlese re-enter!");
}

// The main window's ways into the dialog.
class SetParamMainTest : public MainWindowTest {};

TEST_F(SetParamMainTest, NewOpensTheDialogOnItsFirstPageOverTheNewTest) {
  TFrmMain& w = open();
  gTestRecord.iM3TestTime = 77;  // changed since the settings were read
  std::vector<int> pages;
  // The runner stands in for the modal loop: it gets the dialog, works it and returns its result,
  // all before trigger() comes back. That is why pages and the record can be checked on the lines
  // after it.
  TFrmSetParam::setRunner([&](TFrmSetParam* dlg) {
    pages.push_back(dlg->PageControl->currentIndex());
    // The 77 put in the record above would show as 7.7. Seeing 0.3 proves that New loads its own
    // record before the dialog fills its boxes.
    EXPECT_EQ(dlg->EdtM3TestTime->text(), "0.3");  // the record of the new test
    dlg->EdtM3TestTime->setText("1.2");
    dlg->BtnOkClick();
    return dlg->result();
  });
  w.ActNew->trigger();
  ASSERT_EQ(pages, std::vector<int>{0});
  EXPECT_EQ(gTestRecord.iM3TestTime, 12);
}

TEST_F(SetParamMainTest, TheTestRunWindowsDoubleClicksOpenItOnTheirPagesAndSendTheParameters) {
  TFrmMain& w = open();
  std::vector<int> pages;
  TFrmSetParam::setRunner([&](TFrmSetParam* dlg) {
    pages.push_back(dlg->PageControl->currentIndex());
    // The page just pushed makes the size 1 on the first opening, which is accepted. The second is
    // cancelled, so that it stores nothing.
    if (pages.size() == 1) {
      dlg->RBSourceMode1->click();  // external power
      dlg->BtnOkClick();
    } else {
      dlg->reject();
    }
    return dlg->result();
  });
  QByteArray sentAfterOk;
  TFrmMain::setTestWindowRunner([&](TFrmTest* frm) {
    // Drops what was sent before the double click, so that a parameter frame found below comes
    // from this OK.
    sim->clearRequests();
    QTest::mouseDClick(frm->EdtSourceCtrl, Qt::LeftButton);
    for (const QByteArray& r : sim->requests())
      if (static_cast<uint8_t>(r[0]) == cmdSetParams) sentAfterOk = r;
    QTest::mouseDClick(frm->EdtTestMode, Qt::LeftButton);
    frm->reject();
    return int(QDialog::Rejected);
  });
  w.ActTest->trigger();
  EXPECT_EQ(pages, (std::vector<int>{3, 1}));
  // The source is in the low four bits, so the rest is masked off before the compare. External
  // power is 2 here.
  EXPECT_EQ(gTestRecord.iSourceMode & 0x0F, 2);
  // Asserted first because sentAfterOk stays empty when no parameter frame was sent; the next line
  // then compares byte by byte with a frame built from the stored record.
  ASSERT_EQ(sentAfterOk.size(), kParamFrameSize);
  EXPECT_EQ(sentAfterOk, ParamFrame(gTestRecord));
}

TEST_F(SetParamMainTest, TitleReadAndWriteOverRs232InChunks) {
  open();
  // Set after open(), so the connection itself is made without faults. The replies then come in
  // pieces with a pause between them, and the read has to put them together.
  sim::Faults f;
  f.splitAt = 40;
  f.splitPauseMs = 150;
  sim->setFaults(f);
  TFrmSetParam dlg(frm.get());
  dlg.ShowPage(0);
  dlg.BtnRead->click();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  EXPECT_EQ(dlg.EdtSetXHGG->text(), "ZN63-12");
  EXPECT_EQ(dlg.EdtSetZZDW->text(), "KELVO");
  EXPECT_EQ(dlg.EdtSetY->text(), "2020");
  EXPECT_EQ(dlg.EdtSetM->text(), "03");
  EXPECT_EQ(dlg.EdtSetD->text(), "15");
  EXPECT_NE(gTestRecord.strSetXHGG.text(), "ZN63-12");  // only OK takes it over

  dlg.EdtSetXHGG->setText("VS1-12");
  // A day of one digit is accepted and comes back as the number 7.
  dlg.EdtSetD->setText("7");
  sim->clearRequests();
  dlg.BtnSet->click();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  ASSERT_EQ(sim->requests().size(), 1u);
  EXPECT_EQ(sim->requests()[0].size(), 111);
  TDataTableType back = DefaultTestRecord();
  // The simulator holds the block without its two leading bytes, which DecodeTitleBlock is given
  // here. The explicit length 2 fixes how many are put in front.
  const QByteArray block = QByteArray("\xF3\x6B", 2) + sim->sharedInstrument()->titleBlock();
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(block.constData()), block.size(), back));
  EXPECT_EQ(back.strSetXHGG.text().trimmed(), "VS1-12");
  EXPECT_EQ(back.iSetD, 7);

  // A refused write says so.
  sim->sharedInstrument()->setRefused(cmdWriteTitle, true);
  dlg.BtnSet->click();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("设置表头内容失败！"));
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Error);
}

TEST_F(SetParamMainTest, ChineseTitlesAreAskedAboutBeforeTheyAreWritten) {
  open();
  TFrmSetParam dlg(frm.get());
  dlg.ShowPage(0);
  dlg.EdtSetSYRY->setText(QString::fromUtf8("王工"));
  // The answer has to be waiting before the click, because the question is asked inside it. After
  // No nothing may be sent.
  boxes.queueAnswer(platform::MbNo);
  sim->clearRequests();
  dlg.BtnSet->click();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(sim->requests().empty());
  // Seven characters of two bytes each make 14, one over the limit. The last message being the
  // length error shows that this check stops the write before the question comes up.
  dlg.EdtSetSYRY->setText(QString::fromUtf8("一二三四五六七"));  // 14 bytes: the title check first
  dlg.BtnSet->click();
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("“实验人员”字符数应在13个字符以内\r\r请重新输入！"));
  EXPECT_TRUE(sim->requests().empty());
}

TEST_F(SetParamMainTest, TitleReadAndWriteOverUsb) {
  open(true);
  TFrmSetParam dlg(frm.get());
  dlg.ShowPage(0);
  dlg.BtnRead->click();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  EXPECT_EQ(dlg.EdtSetCCBH->text(), "A1234");
  dlg.EdtSetCCBH->setText("B-77");
  dlg.BtnSet->click();
  EXPECT_EQ(boxes.count(), 0) << boxes.lastText().toStdString();
  const QByteArray block = QByteArray("\xF3\x6B", 2) + sim->sharedInstrument()->titleBlock();
  TDataTableType back = DefaultTestRecord();
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(block.constData()), block.size(), back));
  EXPECT_EQ(back.strSetCCBH.text().trimmed(), "B-77");

  // The refusal must give the same message over USB as over RS-232.
  sim->sharedInstrument()->setRefused(cmdWriteTitle, true);
  dlg.BtnSet->click();
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("设置表头内容失败！"));
}

TEST_F(SetParamMainTest, AReadThatGetsNoReplyLeavesTheBoxes) {
  open();
  sim::Faults f;
  f.noReply = true;
  sim->setFaults(f);
  TFrmSetParam dlg(frm.get());
  dlg.ShowPage(0);
  // Text of the test's own, so that a failed read that cleared or partly filled the boxes would be
  // seen.
  dlg.EdtSetXHGG->setText("MINE");
  dlg.BtnRead->click();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("读取表头内容失败！"));
  EXPECT_EQ(dlg.EdtSetXHGG->text(), "MINE");
}

// A record stored in the instrument, read and then taken over with OK of
// "用户信息". The instrument's records hold 0 where their test does not run
// with a value (the voltage of external synchronous power, the open pulse
// and the delays of a close, the minimum-trip ramp of a time test), and a
// power option that locks the voltage boxes leaves 0 in them also with
// internal power: OK asks only for the close pulse of a close.
TEST_F(SetParamMainTest, AStoredRecordIsTakenOverWithWhatItsTestDoesNotRunWith) {
  // Set before open(), since the connection is what brings the option into giDevPowerOption.
  sim->instrument().setOptions(0, 1);  // the power option that locks the voltage boxes
  TFrmMain& w = open();
  ASSERT_EQ(giDevPowerOption, 1);
  // Record 1 was made with the instrument's own settings; record 2 is an
  // open on internal power without voltage, close pulse, delays or ramp.
  sim->instrument().runTest();
  ASSERT_TRUE(sim->instrument().saveToCard());
  TDataTableType opening = DefaultTestRecord();
  opening.iTestMode = 3;
  opening.iOperateMode = 1;
  opening.iSourceMode = 1;
  opening.iSetVoltage = opening.iCloseTime = 0;
  opening.iCloseOpenDelay = opening.iOpenCloseDelay = opening.iOpenCloseOpenDelay1 =
      opening.iOpenCloseOpenDelay2 = opening.iCloseOpenCloseDelay1 = opening.iCloseOpenCloseDelay2 = 0;
  opening.iM1StartVoltage = opening.iM1StopVoltage = 0;
  opening.iM1VoltageOffset = opening.iM1TimeOffset = 0;
  SwitchChannelsByBreaks(opening);
  sim->instrument().setParams(ParamFrame(opening));
  sim->instrument().runTest();
  ASSERT_TRUE(sim->instrument().saveToCard());

  int record = 1;
  // record is captured by reference, so setting it to 2 later makes the same chooser pick the
  // second record.
  TFrmMain::setRecordChooser([&](QWidget*, int) { return record; });
  QStringList refused;
  TFrmSetParam::setRunner([&](TFrmSetParam* dlg) {
    EXPECT_FALSE(dlg->EdtSetVoltage->isEnabled());
    EXPECT_FALSE(dlg->EdtM1StartVoltage->isEnabled());
    // Emptied on each opening, so that the text noted below belongs to this OK.
    boxes.clear();
    dlg->BtnOkClick();
    // After a refusal only the close pulse is filled in and OK is pressed again. Were any other
    // zero refused too, the second OK would fail and iCloseTime would stay 0, which the check
    // after the first record catches.
    if (dlg->result() != QDialog::Accepted) {
      refused << boxes.lastText();
      dlg->EdtCloseTime->setText("100");
      dlg->BtnOkClick();
    }
    return dlg->result();
  });

  w.ActUpTestRecord->trigger();
  ASSERT_TRUE(gbHasData);
  // Confirms that the record really came with a zero close pulse; without that the refusal
  // expected next would not be put to the test.
  ASSERT_EQ(gTestRecord.iCloseTime, 0);
  w.ActUserInfo->trigger();
  EXPECT_EQ(refused, QStringList{QString::fromUtf8("“合闸持续时间”范围在1~9900ms之间！\r\r请重新输入！")});
  EXPECT_EQ(gTestRecord.iCloseTime, 100);  // taken over
  EXPECT_EQ(gTestRecord.iSetVoltage, 0);   // kept as the instrument had it
  EXPECT_EQ(gTestRecord.iOpenTime, 0);

  refused.clear();
  record = 2;
  // Marks the data held as saved before the next record is read over it.
  gbSaved = true;
  w.ActUpTestRecord->trigger();
  ASSERT_TRUE(gbHasData);
  // Proves that record 2 replaced record 1, whose refusal would otherwise be mistaken for this
  // one's.
  ASSERT_EQ(gTestRecord.iOperateMode, 1);
  w.ActUserInfo->trigger();
  EXPECT_TRUE(refused.isEmpty()) << refused.join(' ').toStdString();
  EXPECT_EQ(gTestRecord.iOperateMode, 1);
  EXPECT_EQ(gTestRecord.iSourceMode & 0x0F, 1);
  EXPECT_EQ(gTestRecord.iSetVoltage, 0);
  EXPECT_EQ(gTestRecord.iM1StartVoltage, 0);
}

}  // namespace
}  // namespace brevik::testing
