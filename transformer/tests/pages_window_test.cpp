// The page host and the four pages in the window: phase rows by wiring
// mode, the setter commands of each page on the line, records filling the
// boxes, and values that may not go out.
#include "window_fixture.h"

#include "ui/qv_num_edt.h"

#include <QKeyEvent>
#include <QTest>

using namespace varnex;
using varnex_test::u;
using varnex_test::VarnexWindowTest;

namespace {

// Control ids of the BC and CA phase rows. The four pages share these ids, so one list serves them
// all.
const int kPhaseRows[] = {1011, 1012, 1014, 1015, 1020, 1021, 1023, 1024};

}  // namespace

TEST_F(VarnexWindowTest, ThePageOfTheChosenItemShows) {
  startApp();
  EXPECT_EQ(down->currentPage(), down->page(1));
  frame->OnConnect();
  // Page 1 is up at the start, so the order begins with 2 and ends with 1 to make each step a real
  // change of page.
  for (int item : {2, 4, 8, 1}) {
    chooseItem(item);
    EXPECT_EQ(down->currentPage(), down->page(item)) << item;
    int shown = 0;
    // isHidden gives the page's own state and does not depend on whether its parents are on
    // screen. The count must be one, so the page shown before has to be hidden.
    for (int i : {1, 2, 4, 8}) shown += down->page(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(shown, 1);
  }
  // Pages are numbered by the item bits 1, 2, 4 and 8. 3 names none of them, and page 1 has to be
  // the one showing.
  down->ShowPage(3);
  EXPECT_EQ(down->currentPage(), down->page(1));
}

TEST_F(VarnexWindowTest, SinglePhaseHidesTheBcAndCaRows) {
  startApp();
  frame->OnConnect();
  for (int item : {1, 2, 4, 8}) {
    chooseItem(item);
    chooseMode(kModeSinglePhase);
    for (int id : kPhaseRows) EXPECT_TRUE(down->page(item)->control(id)->isHidden()) << item << " " << id;
    // The rows must come back on the same controls once a three-phase mode is chosen.
    chooseMode(kModeStar);
    for (int id : kPhaseRows) EXPECT_FALSE(down->page(item)->control(id)->isHidden()) << item << " " << id;
  }
}

TEST_F(VarnexWindowTest, ThreeWireRelabelsTheImpedanceTable) {
  startApp();
  frame->OnConnect();
  chooseItem(kItemShortCircuit);
  CResultPage* p = down->page(1);
  // The order of modes matters: three-wire hides 1040 and 1041 and turns the label 1043 into the
  // average, and delta afterwards has to undo both.
  chooseMode(kModeThreeWire);
  EXPECT_EQ(p->field(1043)->text(), u("平均"));
  EXPECT_TRUE(p->control(1040)->isHidden());
  EXPECT_TRUE(p->control(1041)->isHidden());
  for (int id : {1029, 1030, 1032, 1033, 1035, 1036, 1014, 1015}) EXPECT_FALSE(p->control(id)->isHidden()) << id;
  chooseMode(kModeDelta);
  EXPECT_EQ(p->field(1043)->text(), u("AB"));
  EXPECT_FALSE(p->control(1040)->isHidden());
  EXPECT_FALSE(p->control(1041)->isHidden());
  chooseMode(kModeSinglePhase);
  for (int id : {1040, 1041, 1029, 1036}) EXPECT_TRUE(p->control(id)->isHidden()) << id;
  // The capacity page keeps its hidden phase angle and power factor.
  EXPECT_TRUE(down->page(2)->control(1026)->isHidden());
  EXPECT_TRUE(down->page(2)->control(1027)->isHidden());
}

TEST_F(VarnexWindowTest, EachPageSendsItsSettersAndTheDeviceNumber) {
  startApp();
  frame->OnConnect();
  // A box id has no fixed meaning across pages: 1007 goes out as #O on page 1 but as #Z on page 2,
  // and 1008 as #Z, #p or #R. #Z is sent in hundredths, so 4.35 becomes 435 and 8.2 becomes 820;
  // the other values go as typed. The device number is filled with spaces to ten characters.
  const struct {
    int item;
    std::vector<std::pair<int, const char*>> boxes;
    QStringList expected;
  } cases[] = {
      {1, {{1004, "10.5"}, {1005, "630"}, {1006, "75"}, {1007, "20.5"}, {1008, "4.35"}},
       {"#V10.5", "#I630", "#T75", "#O20.5", "#Z435", "#WTR-01     "}},
      {2, {{1004, "10"}, {1005, "75"}, {1006, "20"}, {1007, "8.2"}}, {"#V10", "#T75", "#O20", "#Z820", "#WTR-01     "}},
      {4, {{1004, "10"}, {1005, "630"}, {1006, "75"}, {1007, "20"}, {1008, "25"}, {1009, "1"}, {1016, "0.4"}},
       {"#V10", "#I630", "#T75", "#O20", "#p25", "#c1", "#v0.4", "#WTR-01     "}},
      {8, {{1004, "10"}, {1005, "630"}, {1006, "75"}, {1007, "20"}, {1008, "1250"}, {1009, "980"}, {1016, "0.4"}},
       {"#V10", "#I630", "#T75", "#O20", "#R1250", "#r980", "#v0.4", "#WTR-01     "}},
  };
  top->m_editDeviceNo->setText("TR-01");
  for (const auto& c : cases) {
    chooseItem(c.item);
    for (auto& [id, text] : c.boxes) down->page(c.item)->setBoxText(id, text);
    // The simulator's list grows over the whole test, so the count taken here marks where this
    // page's commands begin.
    const int before = sim.commands().size();
    boxes.clear();
    frame->OnParamSettings();
    EXPECT_EQ(sim.commands().mid(before), c.expected) << c.item;
    // Success is reported once for the whole set, not once for each setter.
    EXPECT_EQ(boxes.count(), 1) << c.item;
    EXPECT_EQ(boxes.lastText(), u("设置成功!"));
  }
  EXPECT_EQ(sim.setting("#R"), "1250");
  EXPECT_EQ(sim.deviceNo(), "TR-01     ");
}

TEST_F(VarnexWindowTest, ARefusedSetterShowsItsBoxAndTheRestStillGoes) {
  startApp();
  frame->OnConnect();
  chooseItem(kItemShortCircuit);
  // Set after the connect, so that only the settings are refused. A refusal is still an answer
  // from a working link, so the remaining setters follow, unlike on a link that is gone.
  sim.setRejectSettings(true);
  boxes.clear();
  frame->OnParamSettings();
  // Five setters and the device number, each refused.
  EXPECT_EQ(boxes.count(), 6);
  for (const QString& t : boxTexts()) EXPECT_EQ(t, u("设置失败!"));
  EXPECT_EQ(sim.commands().filter(QRegularExpression("^#[VITOZW]")).size(), 6);
}

TEST_F(VarnexWindowTest, ALinkThatIsGoneStopsTheSettingsAtTheFirstWithOneBox) {
  startApp();
  frame->OnConnect();
  top->m_editDeviceNo->setText("TR-01");
  const int before = sim.commands().size();
  sim.hangUp();
  // The hang-up takes effect in the simulator with a delay. Sending before that could still put
  // commands on the line.
  ASSERT_TRUE(platform::waitUntil([&] { return sim.hungUp(); }, 3000));
  for (int item : {1, 2, 4, 8}) {
    chooseItem(item);
    boxes.clear();
    frame->OnParamSettings();
    // The pages have five to eight commands each, counting the device number. One box shows that
    // the first failure ends the set.
    EXPECT_EQ(boxTexts(), QStringList{u("设置失败!")}) << item;
  }
  EXPECT_EQ(sim.commands().mid(before), QStringList());
  // A failed set leaves the command enabled, so the operator can try again.
  EXPECT_TRUE(frame->action(CMainFrame::ID_PARAM)->isEnabled());
}

TEST_F(VarnexWindowTest, ARecordFillsTheBoxesAndNothingInThemCanAddACommand) {
  startApp();
  frame->OnConnect();
  chooseItem(kItemShortCircuit);
  // A record file can carry anything between a label and its unit.
  down->ShowResult(u("额定电压:10\r\n#C\r\nkV\r\n额定容量:630kVA\r\n阻抗电压:4.35％\r\n"), 1, true);
  CResultPage* p = down->page(1);
  // The text between the label and kV plus line end is taken as it stands, line ends included. The
  // box therefore really holds a second command line, and the check has to come when the settings
  // are sent.
  EXPECT_EQ(p->boxText(1004), u("10\r\n#C\r\n"));
  EXPECT_EQ(p->boxText(1005), "630");
  EXPECT_EQ(p->boxText(1006), "");
  boxes.clear();
  // A # inside the device number would begin another command on the line.
  top->m_editDeviceNo->setText("A#S11");
  frame->OnParamSettings();
  const QStringList cmds = sim.commands();
  EXPECT_FALSE(cmds.contains("#C"));
  EXPECT_TRUE(cmds.filter("#S").isEmpty());
  // A refused box or device number keeps every setting back.
  EXPECT_TRUE(cmds.filter(QRegularExpression("^#[VITOZW]")).isEmpty()) << cmds.join(' ').toStdString();
  // Both messages appear in one call, so a bad box does not stop the check of the device number.
  EXPECT_TRUE(boxTexts().contains(u("“额定电压”的值无效，未发送该项设置")));
  EXPECT_TRUE(boxTexts().contains(u("设备编号含有不能发送的字符")));
}

TEST_F(VarnexWindowTest, OneRefusedBoxSendsNoSettingAtAll) {
  startApp();
  frame->OnConnect();
  chooseItem(kItemShortCircuit);
  CResultPage* p = down->page(1);
  p->setBoxText(1004, "10");
  p->setBoxText(1005, "500");
  p->setBoxText(1006, "75");
  p->setBoxText(1007, "20");
  // The bad value is in the last of the page's boxes. If each value were checked just before its
  // own command, the four good ones would already be out, leaving the instrument with half a set.
  p->setBoxText(1008, u("4.35\r\n#C"));
  top->m_editDeviceNo->setText("TR-01");
  const int before = sim.commands().size();
  boxes.clear();
  frame->OnParamSettings();
  EXPECT_EQ(sim.commands().mid(before), QStringList()) << sim.commands().mid(before).join(' ').toStdString();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), u("“阻抗电压”的值无效，未发送该项设置"));
  // Mended, the whole set goes out.
  p->setBoxText(1008, "4.35");
  boxes.clear();
  frame->OnParamSettings();
  // Nothing was sent by the refused attempt, so the mark taken before it still fits, and the list
  // holds the full set exactly once.
  EXPECT_EQ(sim.commands().mid(before), (QStringList{"#V10", "#I500", "#T75", "#O20", "#Z435", "#WTR-01     "}));
}

TEST_F(VarnexWindowTest, ResultsWithoutATestItemAreRefused) {
  startApp();
  // A known text in a result field, to show that the refused call writes nothing. Item 0 means
  // that none is chosen.
  down->page(1)->field(1013)->setText("keep");
  down->ShowResult("UAB=1\r\n", 0, false);
  EXPECT_EQ(boxes.lastText(), u("请先选择测试项目"));
  EXPECT_EQ(down->page(1)->fieldText(1013), "keep");
  down->SendParams(0);
  EXPECT_EQ(boxes.lastText(), u("请先选择测试项目"));
}

TEST_F(VarnexWindowTest, ClearResultsKeepsTheBoxesClearAllEmptiesBoth) {
  startApp();
  for (int item : {1, 2, 4, 8}) {
    CResultPage* p = down->page(item);
    p->setBoxText(1004, "10");
    p->setBoxText(1007, "20");
    // Every result field of the page gets a text first, so a field that ClearResults forgets is
    // found by its id.
    for (int id : p->rules().resultFields) p->field(id)->setText("x");
    p->ClearResults();
    for (int id : p->rules().resultFields) EXPECT_EQ(p->fieldText(id), "") << item << " " << id;
    EXPECT_EQ(p->boxText(1004), "10");
    p->ClearAll();
    EXPECT_EQ(p->boxText(1004), "");
    EXPECT_EQ(p->boxText(1007), "");
  }
  down->page(4)->setBoxText(1016, "0.4");
  // Clears through the page host by item number, and has to empty the input boxes too.
  down->ClearPage(4);
  EXPECT_EQ(down->page(4)->boxText(1016), "");
}

TEST_F(VarnexWindowTest, EnterAndEscInABoxDoNothing) {
  startApp();
  CResultPage* p = down->page(1);
  p->setBoxText(1004, "10");
  // In a Qt dialog Enter presses the default button and Esc closes it. Neither may happen from a
  // box; the isHidden check below would catch a page closed by Esc.
  QTest::keyClick(p->box(1004), Qt::Key_Return);
  QTest::keyClick(p->box(1004), Qt::Key_Escape);
  EXPECT_EQ(p->boxText(1004), "10");
  EXPECT_FALSE(p->isHidden());
  // The impedance-voltage box takes 99.99 at most.
  p->setBoxText(1008, "");
  QTest::keyClicks(p->box(1008), "123.456");
  // Keys are judged one at a time: 1 and 2 are taken, 3 is dropped because 123 is above the limit,
  // then the point, 4 and 5 are taken, and 6 is dropped as a third decimal.
  EXPECT_EQ(p->boxText(1008), "12.45");
}

#ifdef VARNEX_TORVAUSB_FILE
#include "ui/frm_process.h"

#include <QProgressBar>
#include <QTimer>

#include <atomic>

using varnex_test::VarnexUsbWindowTest;

namespace {

// The library's read, watched: true while a read waits in it.
std::atomic<bool> g_inUsbRead{false};
// The binding holds plain function pointers, which cannot carry captured state, so the library's
// own read is kept here. It must be set before the watched binding is given to the link.
TrvTransferFn g_usbRead = nullptr;
int watchedUsbRead(int pipe, unsigned char* buffer, int length, int timeoutMs) {
  g_inUsbRead = true;
  const int n = g_usbRead(pipe, buffer, length, timeoutMs);
  g_inUsbRead = false;
  return n;
}

}  // namespace

TEST_F(VarnexUsbWindowTest, APulledPlugStopsTheSettingsAtTheFirstWithOneBox) {
  startOverUsb();
  frame->OnConnect();
  ASSERT_EQ(boxes.lastText(), u("连接设备成功!"));
  chooseItem(kItemLoadLoss);
  // The device goes after a good connect, so the link is still in USB mode and the loss is first
  // met by the setter.
  device.stop();
  boxes.clear();
  frame->OnParamSettings();
  EXPECT_EQ(boxTexts(), QStringList{u("设置失败!")});
}

TEST_F(VarnexUsbWindowTest, TheBusyWindowShowsAndTurnsWhileTheSettingsGoOut) {
  startOverUsb();
  frame->OnConnect();
  chooseItem(kItemCapacity);  // four setters, then the device number
  TorvaUsbBinding watched = bindTorvaUsb(QStringLiteral(VARNEX_TORVAUSB_FILE));
  ASSERT_NE(watched.readData, nullptr);
  g_usbRead = watched.readData;
  // Only the read is replaced; the write stays the library's own.
  watched.readData = &watchedUsbRead;
  app->m_link.setUsbBinding(watched);
  // Looks among the frame's children afresh on each call, because the busy window exists or shows
  // only for part of the time. Null means that none is visible.
  auto shownBusy = [&]() -> TFrmProcess* {
    for (TFrmProcess* b : frame->findChildren<TFrmProcess*>())
      if (b->isVisible()) return b;
    return nullptr;
  };
  // Every 10 ms on the window thread: is the busy window up, how far has it
  // counted, and is a read waiting for the instrument just now?
  int ticksInRead = 0;
  int range = 0;
  QList<int> counted;  // setters, and 10 more once the device number goes
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (TFrmProcess* b = shownBusy()) {
      range = b->PBProcess->maximum();
      // Packs both bars into one number. With four setters the first bar stays below 10, so the
      // two cannot mix: all setters done and the device number under way give 4 + 10 * 1 = 14.
      counted << b->PBProcess->value() + 10 * b->PBCount->value();
      if (g_inUsbRead) ++ticksInRead;
    }
  });
  // The boxes, and whether the busy window stood behind them.
  QStringList texts;
  bool busyBehindABox = false;
  platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    texts << r.text;
    // Once true it stays true, so one box shown over the busy window is enough to fail the check.
    busyBehindABox = busyBehindABox || shownBusy();
    return int(platform::MbOk);
  });
  // The timer fires only when the window thread handles events. Ticks recorded during
  // OnParamSettings therefore prove that the call keeps the event loop turning.
  tick.start(10);
  frame->OnParamSettings();
  tick.stop();
  // The handler above refers to local variables and would outlive them, so it is replaced before
  // the test ends.
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::MbOk); });
  EXPECT_EQ(texts, QStringList{u("设置成功!")});
  EXPECT_FALSE(busyBehindABox);
  EXPECT_EQ(usbSim.commands().filter(QRegularExpression("^#[VTOZW]")).size(), 5);
  EXPECT_EQ(range, 4);
  ASSERT_FALSE(counted.isEmpty());
  // A value that went down would mean that a bar had jumped back.
  EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
  EXPECT_EQ(counted.last(), 14);  // up while the device number waits
  // The windows went on while the instrument's answer was awaited.
  EXPECT_GT(ticksInRead, 0);
  processEvents(0);
  EXPECT_EQ(shownBusy(), nullptr);
}
#endif
