// Parameter forms, the test panel and the live status, end to end against
// the simulated instrument, and the dispatcher's status rules fed directly.
#include "plorn_fixture.h"

#include "protocol/frames.h"

#include <QElapsedTimer>

using namespace plorn;

namespace {

// Builds a status frame with withTime left at its default. Voltage is in tenths of a kilovolt (125
// is 12.5 kV), and values are narrowed to 16 bits, so 0xFFFF goes in with all bits set.
QByteArray status16(int display, int protection, int state, int v, int total, int object, int time) {
  StatusFrame s;
  s.displayMode = display;
  s.protection = protection;
  s.state = state;
  s.voltage = static_cast<uint16_t>(v);
  s.totalCurrent = static_cast<uint16_t>(total);
  s.objectCurrent = static_cast<uint16_t>(object);
  s.time = static_cast<uint16_t>(time);
  return encodeStatusFrame(s);
}

// Builds the timed form, which also carries a second current. Total current and time are fixed at
// 7 and 9, so tests that use it should check other fields.
QByteArray status18(int protection, int state, int v, int object, int second) {
  StatusFrame s;
  s.withTime = true;
  s.protection = protection;
  s.state = state;
  s.voltage = static_cast<uint16_t>(v);
  s.totalCurrent = 7;
  s.objectCurrent = static_cast<uint16_t>(object);
  s.time = 9;
  s.secondCurrent = static_cast<uint16_t>(second);
  return encodeStatusFrame(s);
}

}  // namespace

TEST_F(PlornTest, ManualParametersAreEchoedSentAcceptedAndEntered) {
  startConnected();
  // The simulator's values come back through the form: 125 and 140 are tenths and show as 12.5 and
  // 14.0, while 300 and 60 are whole numbers. The leading 2 is the index in the combo box.
  sim.setParameters('M', {2, {125, 140, 300, 60}});
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  EXPECT_FALSE(app->Form2->isVisible());
  EXPECT_EQ(f->SpeedButton1->text(), parameterSetCaption());
  EXPECT_EQ(f->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(f->MaskEdit1->text(), "12.5");
  EXPECT_EQ(f->MaskEdit2->text(), "14.0");
  EXPECT_EQ(f->MaskEdit3->text(), "300");
  EXPECT_EQ(f->MaskEdit4->text(), "60");

  f->ComboBox1->setCurrentIndex(1);
  setTexts(f, {"0.3", "12.5", "250", "30"});
  // Clearing the log here leaves the parameter frame as its only content, so the whole of it can
  // be compared.
  sim.log().clear();
  f->SpeedButton1->click();
  ASSERT_TRUE(waitFor([&] { return f->SpeedButton1->text() == enterTestCaption(); }));
  // Values go low byte first: index 01, then 03 00 for 0.3 kV, 7d 00 for 12.5 kV (125), fa 00 for
  // 250 and 1e 00 for 30. The 4d is 'M', the same letter the simulator's parameters were set
  // under.
  EXPECT_EQ(sent().toHex(' '), QByteArray("a4 01 0b 4d 53 01 03 00 7d 00 fa 00 1e 00 00 fe"));
  EXPECT_EQ(app->Form2->SetVoltage, 3);
  EXPECT_EQ(app->Form2->CurrentLimit, 250);
  // Accepted parameters are locked, so what the form shows stays what the instrument was sent
  // until the test is entered.
  EXPECT_FALSE(f->ComboBox1->isEnabled());
  EXPECT_TRUE(f->MaskEdit1->isReadOnly());

  // The same button now has its second role: it sends a carriage return and moves on to the test
  // panel instead of sending parameters.
  f->SpeedButton1->click();
  EXPECT_TRUE(waitFor([&] { return sent().endsWith('\r'); }));
  EXPECT_EQ(app->Form2->TestMode, QStringLiteral("手动试验"));
  TForm6* p = app->Form6;
  EXPECT_TRUE(p->isVisible());
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(p->Label1->text(), QStringLiteral("手动试验  "));
  EXPECT_EQ(p->Label5->text(), QStringLiteral("试验电压：0.3kV   "));
  EXPECT_EQ(p->Label6->text(), QStringLiteral("限定电流：250uA   "));
  EXPECT_EQ(p->Label7->text(), QStringLiteral("倍压节数：双节  "));
  EXPECT_TRUE(p->Edit1->text().isEmpty());
  // Entering the test unlocks the hidden form again, though its button keeps the enter caption.
  EXPECT_TRUE(f->ComboBox1->isEnabled());
  EXPECT_FALSE(f->MaskEdit1->isReadOnly());
  EXPECT_EQ(f->SpeedButton1->text(), enterTestCaption());
  // A manual test does not poll until a command is pressed.
  processEvents(700);
  EXPECT_FALSE(app->session().Timer1->isActive());
  // 'g' is the status poll, so its absence together with the stopped timer shows that no poll went
  // out in the 700 ms.
  EXPECT_FALSE(sent().contains('g'));
}

TEST_F(PlornTest, BadParameterTextsAreRefusedAndNothingIsSent) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  sim.log().clear();
  boxes.clear();
  f->ComboBox1->setCurrentIndex(0);
  setTexts(f, {"abc", "12", "300", "60"});
  f->SpeedButton1->click();
  EXPECT_EQ(boxes.lastText(), QStringLiteral("“试验电压”不是小数，请重新输入！"));
  // Text that is not a number is replaced by zero, unlike a number out of range, which is left in
  // the field.
  EXPECT_EQ(f->MaskEdit1->text(), "0.0");
  // Tenths of a kilovolt have to fit 16 bits: 6553.5 gives 65535, the largest value, and 6553.6
  // would give 65536.
  setTexts(f, {"6553.6", "12", "300", "60"});
  f->SpeedButton1->click();
  EXPECT_EQ(boxes.lastText(), QStringLiteral("“试验电压”超出范围(0～6553.5)，请重新输入！"));
  EXPECT_EQ(f->MaskEdit1->text(), "6553.6");  // kept for correcting
  // Index -1 means that nothing is selected; the texts are valid this time, so the combo box alone
  // causes the refusal.
  f->ComboBox1->setCurrentIndex(-1);
  setTexts(f, {"12", "12", "300", "60"});
  f->SpeedButton1->click();
  EXPECT_EQ(boxes.lastText(), QStringLiteral("请选择“倍压节数”！"));
  // Gives bytes sent by mistake time to reach the simulator before its log is checked.
  processEvents(150);
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_EQ(f->SpeedButton1->text(), parameterSetCaption());

  // The arrester form: the test current is an integer, not x10.
  f->SpeedButton2->click();
  ASSERT_TRUE(waitFor([&] { return app->Form2->isVisible(); }));
  TParameterForm* o = selectMode(app->Form2->SpeedButton6, app->Form5);
  o->ComboBox1->setCurrentIndex(0);
  setTexts(o, {"40", "1000.5", "60", "30"});
  o->SpeedButton1->click();
  EXPECT_EQ(boxes.lastText(), QStringLiteral("“限定电流”不是整数，请重新输入！"));
  EXPECT_EQ(o->MaskEdit2->text(), "0");
  sim.log().clear();
  setTexts(o, {"40", "1000", "60", "30"});
  o->SpeedButton1->click();
  ASSERT_TRUE(waitFor([&] { return o->SpeedButton1->text() == enterTestCaption(); }));
  // The six bytes skipped lead up to the first value. 90 01 is 400, or 40 kV in tenths, and e8 03
  // is 1000, the current as typed.
  EXPECT_EQ(sent().mid(6, 4).toHex(' '), QByteArray("90 01 e8 03"));
  EXPECT_EQ(app->Form2->CurrentLimit, 1000);
}

TEST_F(PlornTest, HighVoltageCommandsKeepTheirGapsAndRestartThePoll) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  enterTest(f, 0, {"10", "12", "300", "60"});
  TForm6* p = app->Form6;
  // A manual test has not started its poll by itself at this point, so the timer is started by
  // hand to give the press a poll history.
  app->session().Timer1->start();  // a poll running before the press
  processEvents(600);
  app->session().Timer1->stop();
  // Without this pause a late 'g' could land in the cleared log and spoil the exact comparison
  // with "R".
  processEvents(200);  // the last poll and its answer are through
  sim.log().clear();
  QElapsedTimer t;
  t.start();
  p->SpeedButton2->click();  // 高压通
  EXPECT_FALSE(app->session().Timer1->isActive());
  ASSERT_TRUE(waitSent("R"));
  const qint64 sentAfter = t.elapsed();
  // The command is held back after the press. Since the poll is stopped at once, its bytes cannot
  // run together with the command on the line.
  EXPECT_GE(sentAfter, 140);
  EXPECT_EQ(sent(), QByteArray("R"));  // no poll inside the gap
  ASSERT_TRUE(waitFor([&] { return p->Shape2->color() == LampColor::Red; }));
  EXPECT_EQ(p->Shape1->color(), LampColor::White);
  EXPECT_EQ(p->Shape3->color(), LampColor::White);
  // The way out of the test stays blocked while high voltage is on, and comes back only after it
  // is switched off.
  EXPECT_FALSE(p->SpeedButton8->isEnabled());
  EXPECT_TRUE(p->SpeedButton5->isVisible());  // the arrows of a manual test
  // The poll resumes by itself after the command, shown by the first 'g' behind the 'R'.
  ASSERT_TRUE(waitSent("Rg", 3000));
  // The arrows raise the voltage; the next status shows it.
  p->SpeedButton7->click();
  p->SpeedButton7->click();
  ASSERT_TRUE(waitFor([&] { return p->Edit1->text() == "10"; }));
  ASSERT_TRUE(waitFor([&] { return p->Label3->text().contains(QStringLiteral("电压达到试验电压")); }));
  // The set voltage is 10 kV, so a measured 10 kV is 100 percent.
  EXPECT_EQ(p->ProgressBar1->value(), 100);
  EXPECT_EQ(p->Label4->text(), QStringLiteral("100%  "));
  // 0.75U: low lamps, arrows gone.
  p->SpeedButton1->click();
  ASSERT_TRUE(waitFor([&] { return p->Shape1->color() == LampColor::Yellow; }));
  EXPECT_FALSE(p->SpeedButton5->isVisible());
  EXPECT_FALSE(p->SpeedButton8->isEnabled());
  // 高压断: lamps off, the button back.
  p->SpeedButton3->click();
  ASSERT_TRUE(waitFor([&] { return p->Shape3->color() == LampColor::Green; }));
  EXPECT_TRUE(p->SpeedButton8->isEnabled());
  // Switching off does not end the polling, so the panel goes on showing the instrument's state.
  EXPECT_TRUE(app->session().Timer1->isActive());
  // Leaving the test: 'X' and the echo bring the form back.
  p->SpeedButton8->click();
  ASSERT_TRUE(waitFor([&] { return app->Form3->isVisible(); }));
  EXPECT_FALSE(p->isVisible());
  EXPECT_EQ(app->Form3->SpeedButton1->text(), parameterSetCaption());
  EXPECT_TRUE(sent().contains('X'));
}

TEST_F(PlornTest, AutomaticTestRunsToTheResultFileAndRow) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton5, app->Form4);
  EXPECT_EQ(f->ComboBox1->currentIndex(), 0);
  enterTest(f, 0, {"12.5", "14", "300", "1"});
  // This is the difference from a manual test, where the timer stays stopped until a command is
  // pressed.
  EXPECT_TRUE(app->session().Timer1->isActive());  // an automatic test polls at once
  TForm6* p = app->Form6;
  p->SpeedButton2->click();
  QStringList states;
  QObject::connect(app->session().Comm1, &serial::ReceiveEventPort::receiveData, [&] {
    // Statuses repeat the same state many times, so a text is added only when it differs from the
    // last one. The checks below ask whether a state occurred, not in which order.
    if (states.isEmpty() || states.last() != p->Label3->text()) states << p->Label3->text();
  });
  // The wait covers the whole rise, the one-second hold and the fall; on a timeout the simulator's
  // log is printed with the failure.
  ASSERT_TRUE(waitFor([&] { return app->Form7->isVisible(); }, 15000)) << sim.log().dump().toStdString();
  EXPECT_FALSE(p->isVisible());
  EXPECT_FALSE(app->session().Timer1->isActive());
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,正在升压")));
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,电压达到试验电压,正在倒计时")));
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,正在自动降压")));
  // The report's lines end in CRLF, and the year is written in full here and in the file name,
  // while the database row has the short form 10-8-18.
  const QString report = QStringLiteral("[试验结果]\r\n试验模式=自动试验\r\n试验电压=12.5kV\r\n试验电流=250uA"
                                        "\r\n加压时间=1S\r\n试验时间=2010-8-18 14:5:30");
  EXPECT_EQ(app->Form2->ResultText, report);
  EXPECT_EQ(app->Form7->RichEdit1->toPlainText(), shownText(report));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：高压断,可以进行试验"));
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("数据保存到本地计算机成功！")});
  EXPECT_EQ(dataFiles(), QStringList{"2010-8-18-14-5-30.txt"});
  // The file is compared as raw GBK bytes, so a change of encoding or line ends would fail here.
  EXPECT_EQ(dataFile("2010-8-18-14-5-30.txt"), platform::toGbk(report));
  EXPECT_EQ(dbRows("ZLNY"), QStringList{QStringLiteral("1|自动试验|12.5kV|250uA|1S|10-8-18 14:5:30")});

  // The result view: stored in the instrument, then back to the panel.
  app->Form7->SpeedButton1->click();
  // The first box came from saving on the computer, so the answer about saving in the instrument
  // is the second.
  ASSERT_TRUE(waitFor([&] { return boxes.count() == 2; }));
  EXPECT_EQ(boxes.lastText(), QStringLiteral("试验数据保存到仪器成功！"));
  EXPECT_EQ(sim.records().size(), 1u);
  app->Form7->SpeedButton2->click();
  ASSERT_TRUE(waitFor([&] { return p->isVisible(); }));
  EXPECT_FALSE(app->Form7->isVisible());
}

TEST_F(PlornTest, ArresterTestWithTimedStatusRunsToItsResult) {
  startConnected();
  // The simulator now sends the timed status, with 0x0F0F in the field of the second current.
  sim.setStatusWithTime(true, 0x0F0F);
  TParameterForm* f = selectMode(app->Form2->SpeedButton6, app->Form5);
  enterTest(f, 3, {"40", "1000", "1", "1"});
  TForm6* p = app->Form6;
  EXPECT_EQ(p->Label5->text(), QStringLiteral("过压整定：40kV   "));
  EXPECT_EQ(p->Label6->text(), QStringLiteral("限定电流：1000uA   "));
  // The label counts from one while the index counts from zero: index 3 is shown as four sections.
  EXPECT_EQ(p->Label7->text(), QStringLiteral("倍压节数：四节  "));
  p->SpeedButton2->click();
  QStringList states;
  QObject::connect(app->session().Comm1, &serial::ReceiveEventPort::receiveData, [&] {
    if (states.isEmpty() || states.last() != p->Label3->text()) states << p->Label3->text();
  });
  ASSERT_TRUE(waitFor([&] { return app->Form7->isVisible(); }, 20000)) << sim.log().dump().toStdString();
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,电流(1mA),正在倒计时")));
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,降到0.75U,正在倒计时")));
  EXPECT_TRUE(states.contains(QStringLiteral("当前状态：高压通,倒计时结束,正在自动降压")));
  EXPECT_TRUE(p->Edit5->isHidden());  // 0x0F0F: no second current
  // The second voltage is three quarters of the first: 0.75 x 32 kV = 24 kV.
  EXPECT_EQ(app->Form2->ResultText,
            QStringLiteral("[试验结果]\r\n试验模式=MOA试验\r\nU1mA=32kV\r\n0.75U=24kV\r\nI0.75u=20uA"
                           "\r\n试验时间=2010-8-18 14:5:30"));
  // Arrester results go to their own table, with columns for both voltages and the current, not to
  // the one used by the automatic test.
  EXPECT_EQ(dbRows("YHXBLQ"), QStringList{QStringLiteral("1|MOA试验|32kV|24kV|20uA|10-8-18 14:5:30")});
}

TEST_F(PlornTest, ArresterProgressFollowsTheCurrentThenTheVoltage) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton6, app->Form5);
  enterTest(f, 0, {"40", "1000", "60", "30"});
  // With the poll stopped, the frames fed in below are not mixed with the simulator's own answers.
  app->session().Timer1->stop();
  TForm2* m = app->Form2;
  TForm6* p = app->Form6;
  app->session().Comm1ReceiveData(status16(0, 0, 3, 200, 333, 320, 0));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：高压通,正在升压"));
  // While the voltage rises, progress is total current over the limit: 333 of 1000 gives 33. The
  // object current of 320 would have given 32.
  EXPECT_EQ(p->ProgressBar1->value(), 33);
  EXPECT_EQ(p->Label4->text(), QStringLiteral("33%  "));
  app->session().Comm1ReceiveData(status16(0, 0, 6, 320, 1000, 990, 5));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：高压通,电流(1mA),正在倒计时"));
  // The setting of 40 kV (400) is replaced by the voltage measured in this state, and the next
  // stage takes its percentage from the new value.
  EXPECT_EQ(m->SetVoltage, 320);  // the measured voltage at 1 mA
  EXPECT_EQ(p->Label4->text(), QStringLiteral("100%  "));
  app->session().Comm1ReceiveData(status16(0, 0, 9, 240, 20, 18, 5));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：高压通,降到0.75U,正在倒计时"));
  EXPECT_EQ(p->Shape1->color(), LampColor::Yellow);
  // Progress now follows the voltage: 240 of the stored 320 is 75 percent. Measured against the
  // original 400 it would be 60.
  EXPECT_EQ(p->ProgressBar1->value(), 75);
  EXPECT_EQ(p->Label4->text(), QStringLiteral("75%  "));
}

TEST_F(PlornTest, LiveStatusValuesAndTheSecondCurrent) {
  start();
  TForm2* m = app->Form2;
  TForm6* p = app->Form6;
  // The port plays no part here: mode, set voltage and limit are written directly, and the frames
  // go straight to the receive handler.
  m->TestMode = QStringLiteral("手动试验");
  m->SetVoltage = 125;
  m->CurrentLimit = 300;
  app->session().Comm1ReceiveData(status16(0, 0, 3, 125, 300, 0xFFFF, 60));
  EXPECT_EQ(p->Edit1->text(), "12.5");
  EXPECT_EQ(p->Edit2->text(), "300");
  // In display mode 0 the object current is read as a signed number, so 0xFFFF shows as -1; mode 1
  // below shows the same bits as 65535.
  EXPECT_EQ(p->Edit3->text(), "-1");
  EXPECT_EQ(p->Edit4->text(), "60");
  EXPECT_EQ(p->Edit3->width(), 113);
  EXPECT_TRUE(p->Edit5->isHidden());
  EXPECT_EQ(m->DeviceState, 1);
  app->session().Comm1ReceiveData(status16(1, 0, 3, 120, 301, 0xFFFF, 61));
  // A whole number of kilovolts loses its decimal: 125 shows as 12.5 but 120 as 12.
  EXPECT_EQ(p->Edit1->text(), "12");
  EXPECT_EQ(p->Edit3->text(), "65535");  // unsigned display
  app->session().Comm1ReceiveData(status16(2, 0, 3, 94, 5, 6, 62));  // other display: currents kept
  // The frame carried 5 and 6, yet the fields keep the values of the frame before; voltage, time
  // and percentage still change.
  EXPECT_EQ(p->Edit2->text(), "301");
  EXPECT_EQ(p->Edit3->text(), "65535");
  EXPECT_EQ(p->Edit4->text(), "62");
  // 94 of 125 is 75.2 percent, shown without the fraction.
  EXPECT_EQ(p->Label4->text(), QStringLiteral("75%  "));
  app->session().Comm1ReceiveData(status18(0, 3, 130, 0x8000, 0x0F0F));
  // 0x8000 is the lowest signed 16-bit value, which shows that the timed frame's object current is
  // read as signed too.
  EXPECT_EQ(p->Edit3->text(), "-32768");
  EXPECT_EQ(p->Edit3->width(), 113);
  EXPECT_TRUE(p->Edit5->isHidden());
  // 130 of 125 is 104 percent: the label shows the real figure while the bar stops at 100.
  EXPECT_EQ(p->ProgressBar1->value(), 100);
  EXPECT_EQ(p->Label4->text(), QStringLiteral("104%  "));
  app->session().Comm1ReceiveData(status18(0, 3, 130, 5, 0xFFFF));
  EXPECT_EQ(p->Edit5->text(), "-1");
  // The first current's field shrinks from 113 to 57 to make room for the second one. 0xFFFF is a
  // real reading of -1 here; 0x0F0F above was what hid the field.
  EXPECT_EQ(p->Edit3->width(), 57);
  EXPECT_FALSE(p->Edit5->isHidden());
  app->session().Comm1ReceiveData(status18(0, 3, 130, 5, 42));
  EXPECT_EQ(p->Edit5->text(), "42");
  // With no test mode the values change but not the state text.
  m->TestMode.clear();
  p->setState(QStringLiteral("unchanged"));
  app->session().Comm1ReceiveData(status16(0, 0, 0, 1, 2, 3, 4));
  EXPECT_EQ(p->Label3->text(), "unchanged");
  EXPECT_EQ(p->Edit1->text(), "0.1");
  // A zero set voltage shows 0 and the frame is still handled.
  m->TestMode = QStringLiteral("自动试验");
  // The percentage divides by the set voltage, so zero has to be caught before the division.
  m->SetVoltage = 0;
  app->session().Comm1ReceiveData(status16(0, 0, 3, 100, 2, 3, 4));
  EXPECT_EQ(p->Label4->text(), QStringLiteral("0%  "));
  EXPECT_EQ(p->Edit1->text(), "10");
}

TEST_F(PlornTest, ProtectionTripsAndTheButtonEndsTheProgram) {
  start();
  TForm2* m = app->Form2;
  TForm6* p = app->Form6;
  m->TestMode = QStringLiteral("自动试验");
  m->SetVoltage = 100;
  // Protection codes start at 1, so entry 0 is a placeholder and a code can serve directly as the
  // index.
  const char* texts[5] = {nullptr, "当前状态：仪器低压过压保护........", "当前状态：仪器低压过流保护.....",
                          "当前状态：仪器高压压过压保护.......", "当前状态：仪器高压压过流保护........."};
  for (int code = 1; code <= 4; ++code) {
    // Lamps, arrows and button are first put into the opposite state, so that the checks prove
    // this frame changed them and not the round before.
    p->setLamps(LampPattern::On);
    p->setArrowsVisible(true);
    p->SpeedButton8->setEnabled(false);
    app->session().Comm1ReceiveData(status16(0, code, 3, 50, 1, 1, 1));
    EXPECT_EQ(p->Label3->text(), QString::fromUtf8(texts[code]));
    EXPECT_EQ(p->Shape3->color(), LampColor::Green);
    EXPECT_FALSE(p->SpeedButton5->isVisible());
    EXPECT_TRUE(p->SpeedButton8->isEnabled());
    EXPECT_EQ(p->SpeedButton8->text(), QStringLiteral("退出"));
    // DeviceState is the protection code plus one: codes 1 to 4 give 2 to 5, and 1 stands for no
    // protection.
    EXPECT_EQ(m->DeviceState, code + 1);
  }
  // A code above 4 sets nothing.
  app->session().Comm1ReceiveData(status16(0, 9, 3, 50, 1, 1, 1));
  // The 5 is left over from code 4 in the loop; an unknown code would otherwise have given 10.
  EXPECT_EQ(m->DeviceState, 5);
  // No protection any more: the caption goes back.
  app->session().Comm1ReceiveData(status16(0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(p->SpeedButton8->text(), QStringLiteral("返回"));
  EXPECT_EQ(m->DeviceState, 1);
  // The trip is set again because the frame before turned the button back into a plain return, and
  // only the exit caption ends the program.
  app->session().Comm1ReceiveData(status16(0, 2, 3, 50, 1, 1, 1));
  EXPECT_EQ(m->DeviceState, 3);
  // The program ends once the instrument has been asked to leave its test;
  // this one runs none and does not answer.
  app->session().replyGuardMs = 300;
  p->SpeedButton8->click();
  // The button is disabled at once, so a second press cannot start the exit again while the answer
  // is awaited.
  EXPECT_FALSE(p->SpeedButton8->isEnabled());
  ASSERT_TRUE(waitFor([&] { return terminations == 1; }));
  EXPECT_FALSE(app->session().portOpen());
  EXPECT_EQ(boxes.lastText(), QStringLiteral("仪器没有应答,未能退出试验,请在仪器上退出试验！"));
}

TEST_F(PlornTest, ProtectionFromTheInstrumentEndToEnd) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton5, app->Form4);
  sim.setStatusWithTime(true);
  // The trip is set before the test is entered. An automatic test polls at once, so a status
  // reports it without high voltage being switched on.
  sim.setProtection(4);
  enterTest(f, 0, {"10", "12", "300", "60"});
  TForm6* p = app->Form6;
  ASSERT_TRUE(waitFor([&] { return app->Form2->DeviceState == 5; }));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：仪器高压压过流保护........."));
  EXPECT_EQ(p->SpeedButton8->text(), QStringLiteral("退出"));
}

TEST_F(PlornTest, BadChunksAreIgnoredAndChangeNothing) {
  start();
  TForm2* m = app->Form2;
  TForm6* p = app->Form6;
  m->TestMode = QStringLiteral("手动试验");
  // A good frame first gives the fields known contents to compare with. The bad frames carry state
  // 6 and 99.9 kV, so taking one by mistake would be visible.
  app->session().Comm1ReceiveData(status16(0, 0, 3, 125, 300, 7, 60));
  const QString before = p->Edit1->text() + p->Label3->text() + p->Label4->text();
  QByteArray wrongKey = status16(0, 0, 6, 999, 1, 1, 1);
  // Only the third byte differs from a good frame, which is enough for it to be refused.
  wrongKey[2] = 0x0C;
  // The chunks cover stray echoes, wrong lengths, right-looking lengths with wrong contents, and a
  // good frame with one extra byte behind it. That last one shows that a chunk has to be a frame
  // as a whole; nothing is cut out of it.
  for (const QByteArray& bad : {QByteArray("RG"), QByteArray("X"), QByteArray(15, '\x0B'),
                                status16(0, 0, 6, 999, 1, 1, 1) + QByteArray(1, '\x55'), wrongKey,
                                QByteArray(18, '\x01'), QByteArray(40, '\xFF')})
    app->session().Comm1ReceiveData(bad);
  EXPECT_EQ(p->Edit1->text() + p->Label3->text() + p->Label4->text(), before);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_FALSE(app->Form7->isVisible());
}

TEST_F(PlornTest, SplitAndMergedStatusFramesAreDroppedAndTheNextPollRecovers) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton5, app->Form4);
  enterTest(f, 0, {"10", "12", "300", "60"});
  app->session().Timer1->stop();
  // Lets the answer to a poll already sent arrive before the marker is written, or it would
  // overwrite the marker.
  processEvents(300);
  TForm6* p = app->Form6;
  p->Edit4->setText("marker");
  sim::Faults split;
  // The reply is cut after seven bytes and the rest follows 250 ms later, so the two pieces arrive
  // as separate chunks, neither of them a frame.
  split.splitAt = 7;
  split.splitPauseMs = 250;
  split.count = 1;
  sim.setFaults(split);
  app->session().send(DeviceCommand::StatusPoll);
  // The wait outlasts the pause of 250 ms, so the second piece has also been received when the
  // marker is checked.
  processEvents(600);
  EXPECT_EQ(p->Edit4->text(), "marker");
  // The fault was limited to one reply, so this one arrives in one piece, and the leftovers of the
  // split frame must not disturb it.
  app->session().send(DeviceCommand::StatusPoll);
  ASSERT_TRUE(waitFor([&] { return p->Edit4->text() != "marker"; }));
}

// Every state text shows whole on the panel's state line, which stays clear of
// the divider and of the buttons on its right.
TEST_F(PlornTest, TheStateLineHoldsEveryStateTextWhole) {
  start();
  TForm6* p = app->Form6;
  const QRect line = p->Label3->geometry();
  EXPECT_LE(line.right(), p->width());
  auto* divider = p->findChild<QWidget*>(QStringLiteral("Bevel1"));
  // The divider is looked up by object name; a renamed widget stops the test here instead of being
  // used as a null pointer below.
  ASSERT_TRUE(divider);
  EXPECT_FALSE(line.intersects(divider->geometry()));
  EXPECT_FALSE(line.intersects(p->SpeedButton8->geometry()));
  // A new state text has to be added to this list by hand, or its width goes unchecked. As const
  // char* the u8 literals depend on a language mode before C++20, which gives them the type
  // char8_t.
  for (const char* t : {
           u8"当前状态：仪器低压过压保护........",
           u8"当前状态：仪器低压过流保护.....",
           u8"当前状态：仪器高压压过压保护.......",
           u8"当前状态：仪器高压压过流保护.........",
           u8"当前状态：高压断,可以进行试验",
           u8"当前状态：高压通,倒计时结束,正在自动降压",
           u8"当前状态：高压通,可以进行试验",
           u8"当前状态：高压通,正在升压",
           u8"当前状态：高压通,正在自动降压",
           u8"当前状态：高压通,正在自动降压到0.75U",
           u8"当前状态：高压通,正在降压",
           u8"当前状态：高压通,电压达到试验电压,正在倒计时",
           u8"当前状态：高压通,电流(1mA),正在倒计时",
           u8"当前状态：高压通,自动降到0.75U,正在倒计时",
           u8"当前状态：高压通,降到0.75U,正在倒计时"}) {
    const QString text = QString::fromUtf8(t);
    // The width is measured in the label's own font, so a change of font or of the label's
    // geometry can fail here; the failing text is printed.
    EXPECT_LE(p->Label3->fontMetrics().horizontalAdvance(text), line.width()) << t;
  }
}

TEST_F(PlornTest, RaisingTheOutputAboveTheOvervoltageSettingTripsIt) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  enterTest(f, 0, {"10", "12", "300", "60"});
  TForm6* p = app->Form6;
  p->SpeedButton2->click();  // 高压通
  // The red lamp and then the arrows show that the command has gone through before the voltage is
  // raised.
  ASSERT_TRUE(waitFor([&] { return p->Shape2->color() == LampColor::Red; }));
  ASSERT_TRUE(waitFor([&] { return p->SpeedButton7->isVisible(); }));
  p->SpeedButton7->click();  // +5 kV twice: the test voltage
  p->SpeedButton7->click();
  ASSERT_TRUE(waitFor([&] { return p->Edit1->text() == "10"; }));
  // 10 kV is the test voltage and lies below the 12 kV setting, so there must be no trip yet.
  EXPECT_EQ(app->Form2->DeviceState, 1);
  p->SpeedButton7->click();  // 15 kV would be above the 12 kV setting
  // State 4 is protection code 3, high-side overvoltage, plus one.
  ASSERT_TRUE(waitFor([&] { return app->Form2->DeviceState == 4; }));
  EXPECT_EQ(p->Label3->text(), QStringLiteral("当前状态：仪器高压压过压保护......."));
  EXPECT_EQ(p->SpeedButton8->text(), QStringLiteral("退出"));
  // The simulator has dropped its output itself; the panel sent no command to switch off.
  EXPECT_FALSE(sim.highVoltage());
  EXPECT_EQ(sim.voltage(), 0);
  EXPECT_EQ(p->Shape3->color(), LampColor::Green);
}

// "退出" after a protection trip takes the instrument out of its test and
// back to its menu before the program ends, so the next start finds it where
// a start expects it: the mode's echo fills the form and its parameters are
// accepted.
TEST_F(PlornTest, ExitAfterATripLeavesTheTestBeforeTheProgramEnds) {
  startConnected();
  // Index 1 and 10.0 kV are the values expected again after the restart at the end.
  sim.setParameters('M', {1, {100, 120, 300, 60}});
  TParameterForm* f = selectMode(app->Form2->SpeedButton4, app->Form3);
  enterTest(f, 1, {"10", "12", "300", "60"});
  TForm6* p = app->Form6;
  p->SpeedButton2->click();  // 高压通
  ASSERT_TRUE(waitFor([&] { return p->SpeedButton7->isVisible(); }));
  for (int i = 0; i < 3; ++i) p->SpeedButton7->click();  // up to 15 kV: above the 12 kV setting
  ASSERT_TRUE(waitFor([&] { return app->Form2->DeviceState == 4; }));
  ASSERT_EQ(p->SpeedButton8->text(), QStringLiteral("退出"));
  // The panel's command sequence has to be finished too, or its bytes could mix with those of the
  // exit.
  ASSERT_TRUE(waitFor([&] { return !p->sequenceBusy(); }));
  // The poll stops as one of its answers is taken, so none is on its way when 退出 is pressed.
  bool polled = false;
  // The slot stops the timer while an answer is being handled, so no new poll can start behind it.
  // It refers to a local variable and is disconnected as soon as it has fired.
  const auto stopAtAnswer = QObject::connect(&app->session(), &plorn::Session::status, [&] {
    app->session().Timer1->stop();
    polled = true;
  });
  ASSERT_TRUE(waitFor([&] { return polled; }));
  QObject::disconnect(stopAtAnswer);
  sim.log().clear();
  p->SpeedButton8->click();
  ASSERT_TRUE(waitFor([&] { return terminations == 1; }, 8000));
  // Exactly these two commands go out, in this order, and the simulator ends on its menu. A poll
  // left over would add a 'g' here.
  EXPECT_EQ(sent(), QByteArray("Xx"));
  EXPECT_EQ(sim.screen(), sim::DchvSim::Screen::Menu);
  EXPECT_FALSE(app->session().portOpen());
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_FALSE(app->Form3->isVisible());  // the echo brings no window up on the way out

  // Only the program is restarted. The simulator keeps running with its screen and parameters, so
  // this start depends on where the exit left it.
  app.reset();
  terminations = 0;
  startConnected();
  f = selectMode(app->Form2->SpeedButton4, app->Form3);
  EXPECT_EQ(f->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(f->MaskEdit1->text(), "10.0");
  EXPECT_EQ(f->MaskEdit3->text(), "300");
  // Acceptance of the parameters is the real proof: the instrument is ready for a new test, not
  // merely answering.
  f->SpeedButton1->click();
  EXPECT_TRUE(waitFor([&] { return f->SpeedButton1->text() == enterTestCaption(); }));
}

// When the instrument does not answer, "退出" says so and ends the program.
TEST_F(PlornTest, ExitAfterATripWithoutAnAnswerSaysSoAndEnds) {
  startConnected();
  TParameterForm* f = selectMode(app->Form2->SpeedButton5, app->Form4);
  sim.setProtection(2);
  enterTest(f, 0, {"10", "12", "300", "60"});
  ASSERT_TRUE(waitFor([&] { return app->Form2->DeviceState == 3; }));
  sim::Faults silent;
  silent.noReply = true;
  // The silence starts only after the trip has been reported, since the panel needs an answer to
  // learn of it.
  sim.setFaults(silent);
  // Long enough for the check after 100 ms to fall well inside the wait, and short enough to end
  // the test soon.
  app->session().replyGuardMs = 1500;
  app->Form6->SpeedButton8->click();
  processEvents(100);
  EXPECT_EQ(terminations, 0);  // waiting for the answer
  ASSERT_TRUE(waitFor([&] { return terminations == 1; }));
  // Earlier polls are still in the log, so only its end is compared. Without an echo of 'X' the
  // second command, 'x', is not sent.
  EXPECT_TRUE(sent().endsWith('X'));
  EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("仪器没有应答,未能退出试验,请在仪器上退出试验！")});
  EXPECT_FALSE(app->session().portOpen());
}
