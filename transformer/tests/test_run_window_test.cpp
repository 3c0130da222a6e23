// The four tests run from the frame against the simulator, in every wiring
// mode: the questions phase by phase, the live results on the page while a
// question is up, the final result on the page and as the current record.
#include "window_fixture.h"

#include "platform/text_codec.h"

#include <QLineEdit>

using namespace varnex;
using varnex_test::u;
using varnex_test::VarnexWindowTest;

// Starts with the program running and connected to the serial simulator. Tests choose an item and
// a wiring mode and then call OnTest, which returns once the questions are answered; the final
// result arrives afterwards, so it has to be waited for.
class TestRunWindowTest : public VarnexWindowTest {
 protected:
  void SetUp() override {
    VarnexWindowTest::SetUp();
    startApp();
    frame->OnConnect();
    // Drops the boxes shown while starting and connecting, so that a test sees only those it
    // causes itself.
    boxes.clear();
  }
  // Runs a test and waits until its final result became the current record.
  void runTest(int item, int mode) {
    chooseItem(item);
    chooseMode(mode);
    // Without this reset the wait below would be met at once by the record of the previous run.
    top->m_curRecord = tagDATA{};
    frame->OnTest();
    ASSERT_TRUE(platform::waitUntil([&] { return top->m_curRecord.strText.contains(u("测试时间:")); }, 8000))
        << item << "/" << mode;
  }
  // The last final result the instrument sent.
  QString lastFinal() {
    // The log grows over all runs, so the last test time marks the start of the newest final
    // result. The line carries GBK, hence the conversion.
    const QString all = platform::fromGbk(sim.log().sent());
    return all.mid(all.lastIndexOf(u("测试时间:")));
  }
  // Expected values are cut out of the text the simulator sent, so the tests hold whatever numbers
  // it makes up.
  static QString value(const QString& text, const char* label) {
    return getMid(text, QString::fromUtf8(label), QStringLiteral("\r\n"));
  }
};

// All 16 runs share one program and one connection, so state left by one run would show in the
// next.
TEST_F(TestRunWindowTest, EveryItemInEveryWiringMode) {
  for (int item : {1, 2, 4, 8}) {
    for (int mode : {1, 2, 3, 4}) {
      SCOPED_TRACE(testing::Message() << "item " << item << " mode " << mode);
      // Something left on every page from before is emptied by the test.
      for (int i : {1, 2, 4, 8})
        for (int id : down->page(i)->rules().resultFields) down->page(i)->field(id)->setText("old");
      runTest(item, mode);
      const QString fin = lastFinal();
      CResultPage* p = down->page(item);
      EXPECT_EQ(down->currentPage(), p);
      // Starting a test empties the other pages too, so the marker must be gone from them and not
      // only from the page in use.
      for (int other : {1, 2, 4, 8}) {
        if (other != item) {
          EXPECT_EQ(down->page(other)->fieldText(1013), "");
        }
      }
      // Single-phase results use the labels without a phase suffix, and the BC and CA cells end up
      // empty.
      const bool single = mode == kModeSinglePhase;
      EXPECT_EQ(p->fieldText(1013), value(fin, single ? "U=" : "UAB="));
      EXPECT_EQ(p->fieldText(1019), value(fin, single ? "I=" : "IA="));
      EXPECT_EQ(p->fieldText(1022), value(fin, single ? "P=" : "PA="));
      EXPECT_EQ(p->fieldText(1014), single ? QString() : value(fin, "UBC="));
      EXPECT_EQ(p->fieldText(1024), single ? QString() : value(fin, "PC="));
      EXPECT_EQ(p->fieldText(1025), u("50.00Hz"));
      switch (item) {
        case 1:
          // The first impedance row comes from "Z=" in modes 3 and 4 and from "ZAB=" in modes 1
          // and 2. Its row label changes to the average only in mode 3.
          EXPECT_EQ(p->fieldText(1028), value(fin, mode >= 3 ? "Z=" : "ZAB="));
          EXPECT_EQ(p->fieldText(1036), value(fin, "RCA="));
          // The search label takes in the "u", so it is put back here: "阻抗电压:uk=4.40%" is cut to
          // "k=4.40%", while the page shows "uk=4.40%".
          EXPECT_EQ(p->fieldText(1037), "u" + value(fin, "阻抗电压:u"));
          EXPECT_EQ(p->fieldText(1038), value(fin, "误    差:"));
          EXPECT_EQ(p->field(1043)->text(), mode == 3 ? u("平均") : u("AB"));
          break;
        case 2:
          EXPECT_EQ(p->fieldText(1035), value(fin, "阻抗电压:u%="));
          EXPECT_EQ(p->fieldText(1029), value(fin, "测试容量="));
          EXPECT_EQ(p->fieldText(1031), "S11");
          break;
        case 4:
          EXPECT_EQ(p->fieldText(1031), value(fin, "空载电流:"));
          EXPECT_EQ(p->fieldText(1033), u("三相三柱"));
          EXPECT_EQ(p->fieldText(1034), value(fin, "空载损耗:"));
          break;
        case 8:
          EXPECT_EQ(p->fieldText(1035), "u" + value(fin, "阻抗电压:u"));
          EXPECT_EQ(p->fieldText(1028), value(fin, "系数法负载损耗="));
          EXPECT_EQ(p->fieldText(1030), value(fin, "电阻法负载损耗="));
          break;
      }
      // The current record: item, mode, an empty line, then the result.
      EXPECT_EQ(top->m_curRecord.nType, item);
      EXPECT_EQ(top->m_curRecord.nMode, mode);
      EXPECT_TRUE(top->m_curRecord.strText.startsWith(itemName(item) + "\r\n" + modeName(mode) + "\r\n\r\n" +
                                                      u("测试时间:")));
      EXPECT_EQ(top->m_editTime->text(), value(fin, "测试时间:"));
      EXPECT_FALSE(g_bTesting);
    }
  }
  // Four items in four modes give exactly one final result each.
  EXPECT_EQ(sim.finalTexts(), 16);
}

TEST_F(TestRunWindowTest, LiveResultsFillThePhaseRowsWhileTheQuestionsAreUp) {
  chooseItem(kItemNoLoad);
  chooseMode(kModeStar);
  CResultPage* p = down->page(4);
  // At each question the operator looks at the page once the row of the
  // phase in progress shows.
  QStringList seen;
  // The handler runs inside OnTest, so the dialogue stands still while it waits for live results
  // to reach the page. The questions that start the BC and CA phases match no branch and are
  // simply answered with yes.
  platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    const QString t = r.text;
    auto waitFor = [&](int id) { return platform::waitUntil([&] { return !p->fieldText(id).isEmpty(); }, 4000); };
    if (t.contains(u("锁定AB"))) {
      EXPECT_TRUE(waitFor(1013));
      // The next phase's cell must still be empty here; the same check is made for CA at the BC
      // question.
      EXPECT_EQ(p->fieldText(1014), "");
      seen << "AB";
    } else if (t.contains(u("锁定BC"))) {
      EXPECT_TRUE(waitFor(1014)) << sim.commands().join(",").toStdString() << " phase " << g_nTestPhase.load()
                                 << " sim phase " << sim.testPhase() << " 1013=" << p->fieldText(1013).toStdString();
      EXPECT_EQ(p->fieldText(1015), "");
      seen << "BC";
    } else if (t.contains(u("结束测试"))) {
      EXPECT_TRUE(waitFor(1015));
      seen << "CA";
    }
    // Answers yes where the box offers it. The closing box has only an OK button.
    return r.buttons & platform::MbYes ? int(platform::MbYes) : int(platform::MbOk);
  });
  frame->OnTest();
  // The handler above holds references to locals of this test, so it is replaced before they go
  // out of scope.
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::MbOk); });
  EXPECT_EQ(seen, (QStringList{"AB", "BC", "CA"}));
  // While the test ran no result became the current record.
  EXPECT_TRUE(top->m_curRecord.strText.isEmpty() || !g_bTesting);
  ASSERT_TRUE(platform::waitUntil([&] { return top->m_curRecord.strText.contains(u("测试时间:")); }, 5000));
}

TEST_F(TestRunWindowTest, CancellingKeepsWhatWasShownAndSendsTheCancel) {
  chooseItem(kItemLoadLoss);
  chooseMode(kModeDelta);
  boxes.queueAnswer(platform::MbYes);
  boxes.queueAnswer(platform::MbNo);  // at "锁定AB"
  frame->OnTest();
  // The cancel may reach the simulator after OnTest has returned, so it is waited for.
  EXPECT_TRUE(platform::waitUntil([&] { return sim.commands().contains("#C"); }, 2000));
  EXPECT_FALSE(sim.testRunning());
  EXPECT_EQ(sim.finalTexts(), 0);
  EXPECT_TRUE(frame->action(CMainFrame::ID_TEST)->isEnabled());
}

// The start question still appears, because nothing is sent before it is answered. The failure
// shows with the first command after it.
TEST_F(TestRunWindowTest, APortThatIsGoneStopsTheDialogueAtTheFirstCommand) {
  chooseItem(kItemLoadLoss);
  chooseMode(kModeDelta);
  sim.hangUp();
  // The hang-up takes effect with a delay; starting the test earlier could still find a working
  // port.
  ASSERT_TRUE(platform::waitUntil([&] { return sim.hungUp(); }, 3000));
  boxes.clear();
  frame->OnTest();
  // The operator is told once that the command did not leave the port; no
  // further phase prompts follow.
  const QStringList texts = boxTexts();
  ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[0], u("按“是”开始测试，按“否”退出测试"));
  EXPECT_EQ(texts[1], u("测试命令发送失败，测试中止!"));
  EXPECT_FALSE(g_bTesting.load());
  EXPECT_TRUE(frame->action(CMainFrame::ID_TEST)->isEnabled());
}

TEST_F(TestRunWindowTest, TheShownResultGoesOnlyOnceATestHasStarted) {
  chooseItem(kItemLoadLoss);
  chooseMode(kModeDelta);
  const struct {
    const char* name;
    std::vector<int> answers;
    bool hangUp;
    bool cleared;
  } cases[] = {
      {"started, then cancelled at the AB lock", {platform::MbYes, platform::MbNo}, false, true},
      {"refused at the start question", {platform::MbNo}, false, false},
      {"the start command cannot go out", {platform::MbYes}, true, false},  // the link stays gone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // What the last test's reader still hands over has arrived.
    ASSERT_TRUE(platform::waitUntil([&] { return !app->m_link.readerRunning(); }, 5000));
    processEvents(0);
    for (int item : {1, 2, 4, 8}) down->page(item)->field(1013)->setText("unexported");
    if (c.hangUp) {
      sim.hangUp();
      ASSERT_TRUE(platform::waitUntil([&] { return sim.hungUp(); }, 3000));
    }
    boxes.clear();
    for (int a : c.answers) boxes.queueAnswer(a);
    frame->OnTest();
    // Cleared, a page may show the new test's live values already.
    for (int item : {1, 2, 4, 8})
      EXPECT_EQ(field(item, 1013) == QStringLiteral("unexported"), !c.cleared) << item;
    if (c.hangUp) {
      EXPECT_EQ(boxes.lastText(), u("测试命令发送失败，测试中止!"));
    }
  }
}

TEST_F(TestRunWindowTest, CommandsWaitWhileTheTestDialogueRuns) {
  chooseItem(kItemShortCircuit);
  chooseMode(kModeSinglePhase);
  bool checked = false;
  platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    if (r.text.contains(u("结束测试")) && !checked) {
      checked = true;
      down->page(1)->field(1013)->setText("shown");
      frame->updateCommands();
      EXPECT_FALSE(frame->action(CMainFrame::ID_TEST)->isEnabled());
      EXPECT_FALSE(frame->action(CMainFrame::ID_CONNECT)->isEnabled());
      frame->OnTest();     // reached anyway: nothing happens, nothing is cleared
      frame->OnConnect();
      EXPECT_EQ(down->page(1)->fieldText(1013), "shown");
    }
    return r.buttons & platform::MbYes ? int(platform::MbYes) : int(platform::MbOk);
  });
  frame->OnTest();
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::MbOk); });
  EXPECT_TRUE(checked);
  EXPECT_EQ(sim.commands().filter("#S").size(), 1);
  EXPECT_EQ(sim.commands().filter("#M?").size(), 1);
  frame->updateCommands();
  EXPECT_TRUE(frame->action(CMainFrame::ID_TEST)->isEnabled());
}

#ifdef VARNEX_TORVAUSB_FILE
// The whole program over USB: the library beside the program, the simulator
// on the socket backend.
using varnex_test::VarnexUsbWindowTest;

TEST_F(VarnexUsbWindowTest, ATestOverUsbFromTheFrame) {
  startOverUsb();
  frame->OnConnect();
  EXPECT_EQ(boxes.lastText(), u("连接设备成功!"));
  chooseItem(kItemCapacity);
  chooseMode(kModeThreeWire);
  down->page(2)->setBoxText(1007, "4.35");
  frame->OnParamSettings();
  EXPECT_EQ(boxes.lastText(), u("设置成功!"));
  EXPECT_EQ(usbSim.setting("#Z"), "435");
  frame->OnTest();
  ASSERT_TRUE(platform::waitUntil([&] { return top->m_curRecord.strText.contains(u("测试时间:")); }, 8000));
  EXPECT_EQ(down->page(2)->fieldText(1031), "S11");
  EXPECT_FALSE(down->page(2)->fieldText(1015).isEmpty());  // three-wire: all rows at once
  EXPECT_TRUE(sim.log().received().isEmpty());             // nothing on the serial side
}
#endif
