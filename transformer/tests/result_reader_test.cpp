// The test dialogue and the result reader against the simulator: the
// questions phase by phase, the commands on the line, the result texts that
// arrive while the questions are up, and the final result after the end.
#include "link_fixture.h"

#include "protocol/command_set.h"

using namespace varnex;
using varnex_test::LinkTest;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

class TestDialogue : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(openSerial());
    sim.setStreamIntervalMs(300);
  }
  // Waits until a final result (one with the test time) has arrived.
  bool waitForFinal(int ms = 5000) {
    return platform::waitUntil(
        [&] {
          for (const QString& t : catcher.texts)
            if (t.contains(u("测试时间"))) return true;
          return false;
        },
        ms);
  }
  QStringList questions() const {
    QStringList q;
    for (const auto& b : boxes.boxes()) q << b.text;
    return q;
  }
};

TEST_F(TestDialogue, SinglePhaseIsStartQuestionStartCommandEndBoxStep) {
  link->RunTest(startCommand(4, 4), 4);
  EXPECT_FALSE(g_bTesting);
  EXPECT_EQ(questions(), (QStringList{u("按“是”开始测试，按“否”退出测试"), u("按“确定”结束测试")}));
  EXPECT_EQ(boxes.boxes()[0].buttons, platform::MbYes | platform::MbNo);
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.boxes()[1].buttons, platform::MbOk);
  EXPECT_EQ(commandsAfter(2), (QStringList{"#S44", "#s1"}));
  EXPECT_EQ(g_nTestPhase, 1);
  ASSERT_TRUE(waitForFinal());
  // The final result comes after the dialogue and is handed over whole.
  const int last = catcher.texts.size() - 1;
  EXPECT_FALSE(catcher.testing[last]);
  EXPECT_TRUE(catcher.texts[last].contains(u("空载损耗:")));
  EXPECT_TRUE(catcher.texts[last].endsWith("\r\n"));
}

TEST_F(TestDialogue, StarWiringWalksThroughThePhases) {
  // Each question waits until a result of the phase in progress arrived,
  // as an operator watches the page before going on.
  int seen = 0;
  platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
    if (r.text != u("按“是”开始测试，按“否”退出测试")) {
      platform::waitUntil([&] { return catcher.texts.size() > seen; }, 3000);
      seen = catcher.texts.size();
    }
    return r.buttons & platform::MbYes ? int(platform::MbYes) : int(platform::MbOk);
  });
  link->RunTest(startCommand(1, 1), 1);
  platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::MbOk); });
  EXPECT_EQ(commandsAfter(6), (QStringList{"#S11", "#s1", "#s1", "#s1", "#s1", "#s1"}));
  EXPECT_EQ(g_nTestPhase, 3);
  ASSERT_TRUE(waitForFinal());
  // Texts that came in phase 1 carry AB only; BC shows from phase 2 on.
  bool sawBcInPhase2 = false, sawCaInPhase3 = false;
  for (int i = 0; i < catcher.texts.size(); ++i) {
    if (catcher.phases[i] == 1 && catcher.testing[i]) {
      EXPECT_FALSE(catcher.texts[i].contains("UCA=")) << i;
    }
    if (catcher.phases[i] == 2 && catcher.texts[i].contains("UBC=")) sawBcInPhase2 = true;
    if (catcher.phases[i] == 3 && catcher.texts[i].contains("UCA=")) sawCaInPhase3 = true;
  }
  EXPECT_TRUE(sawBcInPhase2);
  EXPECT_TRUE(sawCaInPhase3);
  EXPECT_EQ(sim.finalTexts(), 1);
}

TEST_F(TestDialogue, QuestionsOfDeltaWiring) {
  link->RunTest(startCommand(8, 2), 2);
  EXPECT_EQ(questions(), (QStringList{u("按“是”开始测试，按“否”退出测试"), u("按“是”锁定AB相测试，按“否”退出测试"),
                                      u("按“是”开始测试BC相，按“否”退出测试"), u("按“是”锁定BC相测试，按“否”退出测试"),
                                      u("按“是”开始测试CA相，按“否”退出测试"), u("按“确定”结束测试")}));
  for (const auto& b : boxes.boxes()) EXPECT_EQ(b.caption, u("系统提示"));
}

TEST_F(TestDialogue, ThreeWireStartsInPhaseThree) {
  link->RunTest(startCommand(2, 3), 3);
  EXPECT_EQ(g_nTestPhase, 3);
  EXPECT_EQ(commandsAfter(2), (QStringList{"#S23", "#s1"}));
  ASSERT_TRUE(waitForFinal());
}

TEST_F(TestDialogue, NoToTheBcStartCancels) {
  boxes.queueAnswer(platform::MbYes);
  boxes.queueAnswer(platform::MbYes);
  boxes.queueAnswer(platform::MbNo);
  link->RunTest(startCommand(1, 1), 1);
  EXPECT_EQ(commandsAfter(3), (QStringList{"#S11", "#s1", "#C"}));
  EXPECT_EQ(g_nTestPhase, 1);
  EXPECT_FALSE(g_bTesting);
  EXPECT_FALSE(sim.testRunning());
}

TEST_F(TestDialogue, NoAtTheStartSendsOnlyTheCancel) {
  boxes.queueAnswer(platform::MbNo);
  link->RunTest(startCommand(1, 4), 4);
  EXPECT_EQ(commandsAfter(1), (QStringList{"#C"}));
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(TestDialogue, AShortFinalResultIsDelivered) {
  // A final result of under 100 bytes is not left waiting for more.
  sim.setStreamIntervalMs(0);
  sim.setFinalText(u("测试时间:2026\r\nUAB=1\r\n"));
  link->RunTest(startCommand(4, 4), 4);
  ASSERT_TRUE(waitForFinal());
  // It may come together with the live text before it; the frame cuts the
  // text at the test time.
  EXPECT_TRUE(catcher.texts.back().endsWith(u("测试时间:2026\r\nUAB=1\r\n")));
}

TEST_F(TestDialogue, APiecemealResultIsGatheredIntoOneText) {
  sim::Faults f;
  f.splitAt = 40;
  f.splitPauseMs = 100;
  sim.setFaults(f);
  sim.setStreamIntervalMs(0);
  link->RunTest(startCommand(1, 4), 4);
  ASSERT_TRUE(waitForFinal());
  for (const QString& t : catcher.texts)
    if (t.contains(u("测试时间"))) {
      EXPECT_TRUE(t.contains(u("误    差:"))) << t.toStdString();
    }
}

TEST_F(TestDialogue, ANewExchangeEndsTheReaderFirst) {
  link->m_readerEndPauseMs = 3000;  // still in its last passes below
  link->RunTest(startCommand(4, 4), 4);
  EXPECT_TRUE(link->readerRunning());
  EXPECT_EQ(link->GetRecordCount(4), 2);  // the reader does not take the reply
  EXPECT_FALSE(link->readerRunning());
  EXPECT_EQ(boxes.count(), 2);
}

TEST_F(TestDialogue, TheReaderEndsOnItsOwnAfterTwoPasses) {
  link->RunTest(startCommand(4, 4), 4);
  EXPECT_TRUE(platform::waitUntil([&] { return !link->readerRunning(); }, 5000));
}
