// The main window against the turns-ratio simulator over a pty, with the
// busy window and recorded message boxes.
#include "ui/frm_main.h"
#include "link/command_senders.h"
#include "office/open_path.h"
#include "office/package.h"
#include "office/workbook.h"
#include "platform/delay.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "print/display_list.h"
#include "print/renderer.h"
#include "protocol/reply_parser.h"
#include "ratio/ratio_sim.h"
#include "records/data_center.h"
#include "records/messages.h"
#include "records/record_files.h"
#include "records/record_rows.h"
#include "serial/receive_event_port.h"
#include "testing/temp_folder.h"
#include "ui/dlg_history.h"
#include "ui/dlg_set_comm.h"
#include "ui/dlg_test.h"
#include "ui/frm_preview.h"
#include "ui/frm_process.h"
#include "window_checks.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ratoxa;
using platform::MsgIcon;
using Chunking = sim::RatioSim::Chunking;

namespace {

// Expected for a fault code, for a port lost during a test and for a stop that could not be sent.
const char* const kFault = "测试异常，请检查接线后重新测试！";

// Sets an environment variable for as long as it lives and then restores the former state. had_ is
// needed because qgetenv gives an empty value both for a variable that is empty and for one that
// is not set. The members read the old state before the constructor body overwrites it.
class EnvGuard {
 public:
  EnvGuard(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~EnvGuard() {
    if (had_) qputenv(name_, old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

// Runs fn every 20 ms while the window waits, until it returns true.
class WhileWaiting {
 public:
  // The click handlers under test return only when their exchange is over, so a test that must act
  // in the middle, to press Cancel or pull the line, does so from this timer. fn returns false to
  // be called again and true when its work is done.
  explicit WhileWaiting(std::function<bool()> fn) : fn_(std::move(fn)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (fn_()) timer_.stop();
    });
    timer_.start(20);
  }

 private:
  std::function<bool()> fn_;
  QTimer timer_;
};

// Each test gets its own program folder, recorded message boxes and a simulator standing behind
// COM1. The window is not made in SetUp but by create(), so that a test can first choose the
// status, records or port that the window will meet at its start.
class FrmMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataCenter();
    ASSERT_TRUE(sim.start());
    sim.setClock("260301081500");
    sim.setTestDurationMs(50);
    // Maps COM1 to the simulator's pty. It must be set before create(), because the window opens
    // its port while it starts.
    ports = std::make_unique<EnvGuard>("SUITE_PORTS", ("COM1=" + sim.portPath()).toLocal8Bit());
  }
  void TearDown() override {
    // The window goes first: it writes its settings from the globals as it is destroyed, so they
    // may be reset only afterwards.
    frm.reset();
    sim.stop();
    ResetDataCenter();
  }
  // A test that calls this again resets frm first. Otherwise the new window would be built while
  // the old one still lives with its port open, as the old one is deleted only by the assignment.
  void create(QScreen* screen = nullptr) {
    frm = std::make_unique<TFrmMain>();
    if (screen) {  // a window opens on the screen it lies on
      frm->setScreen(screen);
      frm->move(screen->geometry().topLeft());
    }
    // No file dialog ever opens in a test.
    frm->chooseExportFile = [](const QString&) { return QString(); };
    frm->chooseImportFile = [](const QString&) { return QString(); };
    // Nor a modal dialog: each test that opens one drives it.
    frm->runModal = [](QDialog* d) {
      d->reject();
      return int(QDialog::Rejected);
    };
    frm->show();
    // Two rounds of the event loop, so that events posted during the first have also been handled.
    platform::delayMs(0);
    platform::delayMs(0);
  }
  QStringList texts() const {
    QStringList t;
    for (const platform::MessageBoxRequest& r : boxes.boxes()) t << r.text;
    return t;
  }
  // The ten result boxes in the order of kSinglePhaseResults. Tests address them by index, so a
  // change of order here must be made there too.
  QStringList results() const {
    QStringList r;
    for (QLineEdit* e : {frm->EdtDefineChange, frm->EdtStep, frm->EdtGroupSerial, frm->EdtPole, frm->EdtKAB,
                         frm->EdtKBC, frm->EdtKCA, frm->EdtEab, frm->EdtEbc, frm->EdtEca})
      r << e->text();
    return r;
  }
  // An exchange disables the buttons while it runs; the tests call this afterwards to see that
  // they came back on each way out, whether results, fault, timeout or cancel.
  bool allButtonsEnabled() const {
    for (QPushButton* b : {frm->BtnTest, frm->BtnSampleData, frm->BtnSave, frm->BtnPrint, frm->BtnOpen,
                           frm->BtnSetComm, frm->BtnAdd, frm->BtnExit})
      if (!b->isEnabled()) return false;
    return true;
  }
  // Sets both connection lists even for single-phase, which hides them, and their indexes still go
  // out in the mode frame.
  void chooseMode(int mode, int line1 = 0, int line2 = 0) {
    frm->cbTestType->setCurrentIndex(mode);
    frm->cbLine1->setCurrentIndex(line1);
    frm->cbLine2->setCurrentIndex(line2);
  }
  // Waits for n commands but ignores a timeout and returns what has come, so the caller's
  // comparison shows which frames are missing.
  QList<QByteArray> commandsAfter(int n) {
    platform::waitUntil([&] { return sim.commands().size() >= n; }, 3000);
    return sim.commands();
  }

  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
  sim::RatioSim sim;
  std::unique_ptr<EnvGuard> ports;
  std::unique_ptr<TFrmMain> frm;
};

// One phase is measured, so the BC and CA ratios and their errors stay empty.
const QStringList kSinglePhaseResults = {"25.0000", "1", "0", QString::fromUtf8("减极性"), "25.0125", "", "", "0.05",
                                         "", ""};

}  // namespace

TEST_F(FrmMainTest, StartsWithTheDefaultsAndTheOpenPort) {
  create();
  EXPECT_EQ(boxes.count(), 0) << texts().join('|').toStdString();
  EXPECT_EQ(frm->windowTitle(), "Ratoxa");
  EXPECT_EQ(frm->size(), QSize(706, 742));
  EXPECT_TRUE(frm->Comm1->isActive());
  // The port name takes the Windows device form \\?\COM1, written here with doubled backslashes.
  EXPECT_EQ(frm->Comm1->commName, QString("\\\\?\\COM1"));
  EXPECT_EQ(frm->Comm1->settings.baudRate, 9600);
  EXPECT_EQ(frm->cbTestType->currentText(), QString::fromUtf8("单相"));
  EXPECT_EQ(frm->cbTestType->count(), 3);
  EXPECT_FALSE(frm->cbLine1->isVisible());
  EXPECT_FALSE(frm->EdtAdjustVolt->isVisible());
  EXPECT_EQ(frm->EdtHVolt->text(), "10.00");
  EXPECT_EQ(frm->EdtLVolt->text(), "0.400");
  EXPECT_EQ(frm->EdtAdjustVolt->text(), "50");
  EXPECT_EQ(frm->EdtPointNum->text(), "1");
  // RowCount includes the header row, so 1 means that no record is kept. Cells takes the column
  // first and then the row.
  EXPECT_EQ(TFrmMain::RowCount(frm->SGIndex), 1);
  EXPECT_EQ(TFrmMain::RowCount(frm->SGData), 1);
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 1, 0), QString::fromUtf8("测试时间"));
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 20, 0), QString::fromUtf8("接线方式"));
  EXPECT_FALSE(frm->SGData->isVisible());
  EXPECT_TRUE(allButtonsEnabled());
  // The three columns share the width as 1 : 2 : 3 sixths of the viewport, with 10 pixels more for
  // the last.
  const int w = frm->SGIndex->columnWidth(0);
  EXPECT_EQ(w, frm->SGIndex->viewport()->width() / 6);
  EXPECT_EQ(frm->SGIndex->columnWidth(1), 2 * w);
  EXPECT_EQ(frm->SGIndex->columnWidth(2), 3 * w + 10);
}

// The window tests run with the screens of data/screens.json.
TEST_F(FrmMainTest, EveryWindowLiesWithinTheScreenItOpensOn) {
  // The two larger screens hold the full window. At 1024 x 600 it shrinks but the controls still
  // fit without scrolling; at 800 x 480 they have to scroll.
  struct Case {
    QSize screen;
    bool keepsItsSize;  // 706 x 742 with its frame
    bool scrolls;
  } cases[] = {{{1366, 768}, true, false},
               {{1920, 1080}, true, false},
               {{1024, 600}, false, false},
               {{800, 480}, false, true}};
  // With records in the instrument the upload dialog opens below; with none, a message box would
  // come instead.
  sim.setRecords(sim::RatioSim::defaultRecords());
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1x%2").arg(c.screen.width()).arg(c.screen.height()).toStdString());
    QScreen* screen = nullptr;
    for (QScreen* s : QGuiApplication::screens())
      if (s->size() == c.screen) screen = s;
    ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=.../data/screens.json";
    frm.reset();
    boxes.clear();
    create(screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    const QRect area = screen->availableGeometry();
    const QRect frame = frm->frameGeometry();
    EXPECT_EQ(frm->screen(), screen);
    EXPECT_TRUE(area.contains(frame)) << frame.y() << "+" << frame.height();
    const QRect client = frm->geometry();
    // The width of the frame on each side. The window may be as large as the available area less
    // these margins, and never larger than kClientSize.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    EXPECT_EQ(frm->size(), TFrmMain::kClientSize.boundedTo(area.size().shrunkBy(margins)));
    EXPECT_EQ(frm->size() == TFrmMain::kClientSize, c.keepsItsSize);
    // One pixel of tolerance, because the centre of a rectangle is rounded to a whole pixel.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    if (c.keepsItsSize) {
      EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    }
    // The controls have the room they need, and scroll where the window is
    // smaller; the status bar stays at the bottom.
    auto* scroll = frm->findChild<QScrollArea*>("ScrollBox1");
    ASSERT_NE(scroll, nullptr);
    QWidget* panel = scroll->widget();
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.scrolls);
    // The scroll range must be exactly the part of the panel that does not fit, so that the last
    // control can be reached and no empty space follows it.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), panel->height() - scroll->viewport()->height());
    EXPECT_TRUE(frm->statusBar()->isVisible());
    EXPECT_EQ(frm->statusBar()->geometry().bottom(), frm->rect().bottom());
    EXPECT_EQ(CoveredCaptions(frm.get()).join(" ").toStdString(), "");
    // The link settings, the detail view and the record upload open within
    // the screen too.
    QStringList opened, outside;
    // Takes the place of the modal loop: shows the dialog, notes its name and whether it lies
    // within the screen, and closes it again, so the handlers below go on without a user.
    frm->runModal = [&](QDialog* d) {
      d->show();
      opened << d->objectName();
      if (!QTest::qWaitForWindowExposed(d) || d->screen() != screen || !area.contains(d->frameGeometry()))
        outside << d->objectName();
      d->close();
      return int(QDialog::Rejected);
    };
    frm->BtnSetCommClick();
    // Keeps one row, as the detail view needs a row to show. Cell row 0 is that first record,
    // since the table's own rows do not count the header.
    frm->BtnAddClick();
    frm->SGIndex->setCurrentCell(0, 0);
    frm->SGIndexDblClick();
    frm->BtnSampleDataClick();
    EXPECT_EQ(opened.join(' ').toStdString(), "FrmSetComm FrmTest FrmHistory");
    EXPECT_EQ(outside.join(' ').toStdString(), "");
    EXPECT_EQ(boxes.count(), 0) << texts().join('|').toStdString();
  }
}

TEST_F(FrmMainTest, APortThatCannotOpenIsReportedAndTheTestSaysSo) {
  // The old guard must be gone before the new one is made. Assigning over it would first set the
  // new value and then let the old guard's destructor put the former one back.
  ports.reset();
  ports = std::make_unique<EnvGuard>("SUITE_PORTS", "COM1=/nonexistent/tty");
  create();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！"));
  EXPECT_EQ(boxes.boxes()[0].caption, "Ratoxa");
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Error);
  // Each exchange tries the port again first and says when it still cannot
  // be opened; nothing is sent.
  frm->BtnTestClick();
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！"));
  EXPECT_EQ(boxes.boxes()[1].icon, MsgIcon::Error);
  EXPECT_TRUE(allButtonsEnabled());
  // The handler gave up before it made a busy window.
  EXPECT_EQ(frm->FrmProcess, nullptr);
  frm->BtnSampleDataClick();
  ASSERT_EQ(boxes.count(), 3);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！"));
  EXPECT_TRUE(allButtonsEnabled());
}

TEST_F(FrmMainTest, SinglePhaseTestThroughItsFrames) {
  create();
  bool busyShown = false;
  // Catches the moment when the busy window is up and records the tip and the disabled buttons
  // once; by the time BtnTestClick returns, both have changed back.
  WhileWaiting watch([&] {
    if (frm->FrmProcess && frm->FrmProcess->isVisible()) {
      busyShown = frm->FrmProcess->lblTip->text() == QString::fromUtf8("正在回检数据，请稍候...") &&
                  !frm->BtnTest->isEnabled() && !frm->BtnExit->isEnabled();
      return true;
    }
    return false;
  });
  frm->BtnTestClick();
  EXPECT_TRUE(busyShown);
  EXPECT_EQ(boxes.count(), 0) << texts().join('|').toStdString();
  // On a fresh start no connection is chosen, so both lines go out as -1. The payload "0-1-1" sums
  // with its letter to 313, wraps to 57 and gives the digit 7.
  EXPECT_EQ(sim.commands(), QList<QByteArray>({"#M0-1-17", "#U10.008", "#L0.4002", "#B6", "#D8"}));
  EXPECT_EQ(results(), kSinglePhaseResults);
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_EQ(frm->FrmProcess, nullptr);
  EXPECT_FALSE(gbReceiving);
  // The simulator's clock, set in SetUp as 260301081500, arrives as the test time.
  EXPECT_EQ(gSampleData.Rest.TestTime, "26-03-01 08:15:00");
}

TEST_F(FrmMainTest, ModesSendTheirFramesAndShowTheGroup) {
  create();
  chooseMode(2, 1, 0);  // three-phase Y/d
  frm->EdtHVolt->setText("35.00");
  frm->EdtLVolt->setText("10.50");
  frm->EdtAdjustVolt->setText("2.5");
  frm->EdtPointNum->setText("5");
  frm->BtnTestClick();
  // Mode 2 is sent as 3, followed by the two list indexes: 3, 1, 0 with the letter make 225, digit
  // 5. Three-phase is the mode that also sends the step and tap frames, which makes seven
  // commands.
  EXPECT_EQ(sim.commands(),
            QList<QByteArray>({"#M3105", "#U35.005", "#L10.504", "#Y 2.54", "#W 52", "#B6", "#D8"}));
  // The box shows the chosen connection followed by the group number from the instrument.
  EXPECT_EQ(frm->EdtGroupSerial->text(), "Y/d 11");
  EXPECT_EQ(frm->EdtStep->text(), "3");
  EXPECT_EQ(frm->EdtKCA->text(), "3.3340");

  chooseMode(1, 3, 4);  // Z type Zn/z: no per-step or tap count
  EXPECT_FALSE(frm->EdtAdjustVolt->isVisible());
  frm->BtnTestClick();
  // Skips the seven commands of the three-phase run. This run adds five, so the single-phase check
  // below starts at 12.
  const QList<QByteArray> c = sim.commands().mid(7);
  EXPECT_EQ(c, QList<QByteArray>({"#M2340", "#U35.005", "#L10.504", "#B6", "#D8"}));
  EXPECT_EQ(frm->EdtGroupSerial->text(), "Zn/z 11");

  chooseMode(0);
  frm->BtnTestClick();
  // The lists keep their last entries while single-phase hides them.
  EXPECT_EQ(sim.commands().mid(12), QList<QByteArray>({"#M0001", "#U35.005", "#L10.504", "#B6", "#D8"}));
  EXPECT_EQ(frm->EdtGroupSerial->text(), "0");
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FrmMainTest, AFaultCodeShowsTheWarningAndNoValues) {
  // A new window for each code, so that empty result boxes cannot be left from an earlier case.
  // The code is set first, as the simulator answers with it when the test runs.
  for (int code : {0x20, 0x31, 3}) {
    boxes.clear();
    sim.setStatus(code);
    create();
    frm->BtnTestClick();
    ASSERT_EQ(boxes.count(), 1) << code;
    EXPECT_EQ(boxes.lastText(), QString::fromUtf8(kFault));
    EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Warning);
    // Ten empty boxes: a fault shows no values at all, not even those that came with it.
    EXPECT_EQ(results(), QStringList(10, QString()));
    EXPECT_TRUE(allButtonsEnabled());
    frm.reset();
  }
  // A status that is no fault code is a good test.
  boxes.clear();
  sim.setStatus(0x07);
  create();
  frm->BtnTestClick();
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(frm->EdtDefineChange->text(), "25.0000");
}

TEST_F(FrmMainTest, CancelSendsStopAndEndAndShowsWhatArrived) {
  create();
  sim.setTestDurationMs(20000);
  bool sentPartial = false, refusedClose = false;
  // Acts in stages: with the test running it sends a ratio and then a group number, and on later
  // ticks waits for the group number. As that frame was sent last, the ratio is in as well when
  // Cancel is pressed.
  WhileWaiting watch([&] {
    if (!frm->FrmProcess || !sim.testRunning()) return false;
    if (!sentPartial) {
      sim.sendRaw(sim::RatioSim::frame('K', "31.2345") + sim::RatioSim::frame('G', "11"));
      sentPartial = true;
      return false;
    }
    if (gSampleData.GroupSerial != "11") return false;
    // close() returns false when the window refuses; closing in the middle of an exchange would
    // take away the objects that the waiting handler still uses.
    refusedClose = !frm->close();  // no closing while an exchange runs
    frm->FrmProcess->BtnCancel->click();
    return true;
  });
  frm->BtnTestClick();
  EXPECT_TRUE(refusedClose);
  EXPECT_TRUE(frm->isVisible());
  // Five commands started the test, and the cancel adds stop and end.
  const QList<QByteArray> c = commandsAfter(7);
  ASSERT_EQ(c.size(), 7);
  EXPECT_EQ(c.mid(5), QList<QByteArray>({"#C7", "#D8"}));
  EXPECT_TRUE(platform::waitUntil([&] { return sim.testsCancelled() == 1; }, 3000));
  EXPECT_EQ(frm->EdtDefineChange->text(), "1.2345");
  EXPECT_EQ(frm->EdtGroupSerial->text(), "11");
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_FALSE(gbReceiving);
  // A late frame after the cancel changes nothing.
  sim.sendRaw(sim::RatioSim::frame('K', "39.9999") + sim::RatioSim::frame('D'));
  // Time for the late frames to arrive. gbReceiving is already off, so they must not overwrite the
  // value on show.
  platform::delayMs(300);
  EXPECT_EQ(gSampleData.DefineChange, "1.2345");
}

TEST_F(FrmMainTest, ACancelWhoseStopCannotGoOutStillShowsWhatArrived) {
  create();
  sim.setTestDurationMs(20000);
  bool sentPartial = false;
  WhileWaiting watch([&] {
    if (!frm->FrmProcess || !sim.testRunning()) return false;
    if (!sentPartial) {
      sim.sendRaw(sim::RatioSim::frame('K', "31.2345") + sim::RatioSim::frame('G', "11"));
      sentPartial = true;
      return false;
    }
    if (gSampleData.GroupSerial != "11") return false;
    // The port goes before Cancel is clicked, so the stop fails. The values that arrived are still
    // shown, and the fault message comes on top of them.
    frm->Comm1->stopComm();  // the stop and end frames can no longer go out
    frm->FrmProcess->BtnCancel->click();
    return true;
  });
  frm->BtnTestClick();
  EXPECT_EQ(frm->EdtDefineChange->text(), "1.2345");
  EXPECT_EQ(frm->EdtGroupSerial->text(), "11");
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8(kFault));
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_FALSE(gbReceiving);
}

TEST_F(FrmMainTest, NoReplyEndsWithAMessageAndTheWindowCanTestAgain) {
  create();
  // Shortens the wait from the 18000 steps set again below, so the timeout comes quickly.
  frm->m_iWaitSteps = 60;
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  frm->BtnTestClick();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("测试超时，仪器没有返回数据，请检查接线后重新测试！"));
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_FALSE(gbReceiving);
  EXPECT_EQ(frm->FrmProcess, nullptr);

  // The same window must work again after a timeout: the second test gives full results and no
  // further message.
  sim.clearFaults();
  frm->m_iWaitSteps = 18000;
  frm->BtnTestClick();
  EXPECT_EQ(boxes.count(), 1);
  EXPECT_EQ(results(), kSinglePhaseResults);
  // Closing is accepted again, so the timeout has also ended the state that refuses it.
  EXPECT_TRUE(frm->close());
}

TEST_F(FrmMainTest, ABadChecksumLosesOnlyItsValue) {
  create();
  sim.setCorruptCodes({"K0", "V"});
  frm->BtnTestClick();
  // A frame with a wrong checksum is dropped by itself. Indexes 3 and 4, the polarity and the AB
  // ratio, stay empty while the other values stand.
  QStringList expected = kSinglePhaseResults;
  expected[3] = "";
  expected[4] = "";
  EXPECT_EQ(results(), expected);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FrmMainTest, RepliesSplitEverywhereOrMergedGiveTheSameResults) {
  create();
  // quietMs is the pause after which the port hands over what it has. In the two split cases it is
  // shorter than the simulator's own pause (3 against 20, 15 against 120), so the replies arrive
  // in many pieces; with 100 and a single write they arrive as one.
  struct Case {
    Chunking chunking;
    int pauseMs;
    int quietMs;
  } cases[] = {{Chunking::ByteByByte, 20, 3}, {Chunking::SplitCrLf, 120, 15}, {Chunking::OneWrite, 0, 100}};
  int chunks = 0;
  // Connected once for all the cases; the counter is set back at the start of each.
  QObject::connect(frm->Comm1, &serial::ReceiveEventPort::receiveData, [&](const QByteArray&) { ++chunks; });
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chunking));
    chunks = 0;
    sim.setChunking(c.chunking, c.pauseMs);
    frm->Comm1->quietIntervalMs = c.quietMs;
    frm->BtnTestClick();
    EXPECT_EQ(results(), kSinglePhaseResults);
    // Proves that the chunking really took place. Without this, equal results would say nothing
    // about split or merged replies.
    if (c.chunking == Chunking::OneWrite) EXPECT_EQ(chunks, 1);
    else EXPECT_GT(chunks, 5);
  }
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FrmMainTest, RecordCountOfNoneAndOfSeveral) {
  create();
  // An instrument without records answers with a count of 0. That gives an information box, not an
  // error, and no upload dialog.
  sim.setRecords({});
  frm->BtnSampleDataClick();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("无历史数据！"));
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Information);
  EXPECT_EQ(commandsAfter(2), QList<QByteArray>({"#R2", "#D8"}));
  EXPECT_TRUE(allButtonsEnabled());

  // Several: the record upload opens with the count; here it fetches every
  // record as the upload does.
  sim.setRecords(sim::RatioSim::defaultRecords());
  int opened = 0;
  // Stands in for the upload dialog. It clears the rows and then, for each record, sends the
  // number and the end frame and starts receiving as rsHistoryRecord; gbReceiving goes off when
  // the record is complete. The next request waits for that, so that two records never mix.
  frm->openHistoryDialog = [&](TFrmMain* w) {
    ++opened;
    EXPECT_EQ(giHistoryCount, 3);
    w->ClearSampleRows();
    for (int i = 0; i < giHistoryCount; ++i) {
      ASSERT_TRUE(SendRecordNo(w->Comm1, i));
      ASSERT_TRUE(SendEnd(w->Comm1));
      BeginReceive(rsHistoryRecord);
      ASSERT_TRUE(platform::waitUntil([] { return !gbReceiving; }, 5000)) << i;
    }
  };
  frm->BtnSampleDataClick();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(boxes.count(), 1);
  // Three records and the header. Record numbers start at 0 and rows at 1, so record 2 stands in
  // row 3.
  ASSERT_EQ(TFrmMain::RowCount(frm->SGData), 4);
  ASSERT_EQ(TFrmMain::RowCount(frm->SGIndex), 4);
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 0, 3), " 3");
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 1, 3), "26-03-03 10:17:00");
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, 3), "T-0103");
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 2, 2), "Y/d-11");
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 15, 1), QString::fromUtf8("单相"));
  // A single-phase record has no connection, which column 20 shows as a slash.
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 20, 1), "/");
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 18, 3), "2.5");
  EXPECT_EQ(TFrmMain::Cells(frm->SGData, 20, 3), "D/yn");

}

TEST_F(FrmMainTest, RecordCountTimeOutBadCountAndCancel) {
  create();
  frm->m_iWaitSteps = 60;
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  frm->BtnSampleDataClick();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("搜索历史数据超时！"));
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Information);
  EXPECT_FALSE(gbReceiving);

  sim.clearFaults();
  frm->m_iWaitSteps = 18000;
  // A count that is no number gives the failure message, not the timeout one, although the
  // instrument did answer.
  sim.setCountPayload("twelve");
  frm->BtnSampleDataClick();
  ASSERT_EQ(boxes.count(), 2);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("搜索历史数据失败！"));

  // Counts above 255 are kept whole.
  sim.setCountPayload("300");
  // Starts at -1 so that a dialog that never opened cannot pass for a count. 300 would come out as
  // 44 if it were cut to a byte.
  int count = -1;
  frm->openHistoryDialog = [&](TFrmMain*) { count = giHistoryCount; };
  frm->BtnSampleDataClick();
  EXPECT_EQ(count, 300);

  // Cancel ends the wait without a message.
  sim.setFaults(f);
  WhileWaiting watch([&] {
    if (!frm->FrmProcess) return false;
    frm->FrmProcess->BtnCancel->click();
    return true;
  });
  frm->BtnSampleDataClick();
  // Still the two boxes from before: a cancel adds none.
  EXPECT_EQ(boxes.count(), 2);
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_FALSE(gbReceiving);
}

TEST_F(FrmMainTest, InputChecksStopAtTheFirstBadField) {
  create();
  // set spoils one field of a fresh window, and focus is a pointer to the member that should then
  // have the cursor. It is null for the connection lists, where focus is not checked.
  struct Case {
    std::function<void(TFrmMain*)> set;
    QString message;
    QLineEdit* TFrmMain::*focus;
  };
  // The same text is shown for characters that are not allowed, even in a short entry: "A,1" has
  // three characters and is refused for its comma.
  const QString tooLong = QString::fromUtf8("\r\r字符数应在20个字符以内,请重新输入!");
  const std::vector<Case> cases = {
      {[](TFrmMain* w) { w->cbTestType->setCurrentIndex(1); w->cbLine1->setCurrentIndex(-1); },
       QString::fromUtf8("请选择接线方式！"), nullptr},
      {[](TFrmMain* w) { w->cbTestType->setCurrentIndex(2); w->cbLine2->setCurrentIndex(-1); },
       QString::fromUtf8("请选择接线方式！"), nullptr},
      {[](TFrmMain* w) { w->EdtHVolt->setText("1,2"); }, QString::fromUtf8("请正确输入“高压侧”值！"),
       &TFrmMain::EdtHVolt},
      {[](TFrmMain* w) { w->EdtLVolt->setText("0.4kV"); }, QString::fromUtf8("请正确输入“低压侧”值！"),
       &TFrmMain::EdtLVolt},
      {[](TFrmMain* w) { w->EdtAdjustVolt->setText("-2"); }, QString::fromUtf8("请正确输入“每级调压”值！"),
       &TFrmMain::EdtAdjustVolt},
      {[](TFrmMain* w) { w->EdtPointNum->setText("x"); }, QString::fromUtf8("请正确输入“总分接数”值！"),
       &TFrmMain::EdtPointNum},
      {[](TFrmMain* w) { w->EdtDeviceNum->setText("A,1"); }, QString::fromUtf8("设备编号：") + tooLong,
       &TFrmMain::EdtDeviceNum},
      {[](TFrmMain* w) { w->EdtTestUser->setText(QString::fromUtf8("张三")); },
       QString::fromUtf8("测试人员：") + tooLong, &TFrmMain::EdtTestUser},
      {[](TFrmMain* w) { w->EdtTestAdd->setText("a=b"); }, QString::fromUtf8("测试地点：") + tooLong,
       &TFrmMain::EdtTestAdd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // The order matters. The old window writes its settings as it goes, so the file can be removed
    // only after that, and the globals are reset before the new window reads them; otherwise the
    // bad value of one case would reach the next.
    frm.reset();
    QFile::remove(folder.file("SystemFile.ini"));  // each case starts from the defaults
    ResetDataCenter();
    create();
    // Qt reports a focus widget only for an active window.
    frm->activateWindow();
    boxes.clear();
    c.set(frm.get());
    EXPECT_FALSE(frm->CheckInputs());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(), c.message);
    EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Information);
    EXPECT_EQ(boxes.boxes()[0].caption, "Ratoxa");
    if (c.focus && (frm.get()->*c.focus)->isVisible()) {  // hidden ones cannot take it
      EXPECT_EQ(QApplication::focusWidget(), frm.get()->*c.focus);
    }
    // The Test button runs the same checks, so the message comes a second time and no byte goes
    // out.
    frm->BtnTestClick();  // the test does not start
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_TRUE(sim.commands().isEmpty());
  }
  // Empty numbers and spaces around the texts pass; the texts are kept trimmed.
  frm.reset();
  create();
  boxes.clear();
  // An empty number is accepted and is kept as empty, not as 0.
  frm->EdtAdjustVolt->setText("");
  frm->EdtDeviceNum->setText("  T-1  ");
  EXPECT_TRUE(frm->CheckInputs());
  EXPECT_EQ(gstrDevice, "T-1");
  EXPECT_EQ(frm->EdtDeviceNum->text(), "T-1");
  EXPECT_EQ(gstrAdjustVolt, "");
  // The form yy-mm-dd hh:mm:ss: 8 + 1 + 8 = 17 characters.
  EXPECT_EQ(gstrTestTime.size(), 17);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FrmMainTest, KeyFiltersAndLengths) {
  create();
  frm->EdtHVolt->clear();
  // Typed key by key, because the filters act on key presses. setText goes past them, which is how
  // the input checks can still meet "1,2".
  QTest::keyClicks(frm->EdtHVolt, "1,2");
  EXPECT_EQ(frm->EdtHVolt->text(), "12");
  frm->EdtHVolt->clear();
  QTest::keyClicks(frm->EdtHVolt, "123456");
  // Voltages take five characters, the width of their field in the command frame.
  EXPECT_EQ(frm->EdtHVolt->text(), "12345");
  frm->EdtHVolt->clear();
  QTest::keyClicks(frm->EdtHVolt, "1 0.5kV");
  // A blank and the point pass the filter, letters do not.
  EXPECT_EQ(frm->EdtHVolt->text(), "1 0.5");
  QTest::keyClick(frm->EdtHVolt, Qt::Key_Backspace);
  EXPECT_EQ(frm->EdtHVolt->text(), "1 0.");
  frm->EdtPointNum->clear();
  QTest::keyClicks(frm->EdtPointNum, "a123");
  // The letter is dropped and the length stops at two digits, the width of the tap count frame.
  EXPECT_EQ(frm->EdtPointNum->text(), "12");
  frm->EdtDeviceNum->clear();
  QTest::keyClicks(frm->EdtDeviceNum, "A,1;b=(c)");
  // Comma, semicolon and equals sign are dropped, brackets stay.
  EXPECT_EQ(frm->EdtDeviceNum->text(), "A1b(c)");
  frm->EdtTestUser->clear();
  QTest::keyClicks(frm->EdtTestUser, "abcdefghijklmn");
  EXPECT_EQ(frm->EdtTestUser->text(), "abcdefghij");
}

TEST_F(FrmMainTest, KeepingARowTwiceAddsTwoNumberedRows) {
  create();
  chooseMode(1, 1, 0);  // Z type Y/d
  frm->EdtDeviceNum->setText("T-7");
  frm->BtnTestClick();
  // Each click keeps the results now on show, with no new test between them; the copies differ
  // just in their number.
  frm->BtnAddClick();
  frm->BtnAddClick();
  ASSERT_EQ(TFrmMain::RowCount(frm->SGIndex), 3);
  ASSERT_EQ(TFrmMain::RowCount(frm->SGData), 3);
  for (int row : {1, 2}) {
    EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 0, row), QString(" %1").arg(row));
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 0, row), QString(" %1").arg(row));
    EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, row), "T-7");
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 1, row), "25.0000");
    // The grid joins connection and group number with a dash, where the result box has a blank.
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 2, row), "Y/d-11");
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 15, row), QString::fromUtf8("Z型"));
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 16, row), "10.00");
    // The Z type has no volts per step, so the cell stays empty although the hidden box still
    // holds a value.
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 18, row), "");
    EXPECT_EQ(TFrmMain::Cells(frm->SGData, 20, row), "Y/d");
  }
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 1, 1), gstrTestTime);

  // Selecting a row and double-clicking it asks for its detail view.
  int detail = -1;
  frm->openDetailView = [&](TFrmMain*, int row) { detail = row; };
  // giSelectedRow counts the header as 0, so cell row 1, the second record, gives 2.
  frm->SGIndex->setCurrentCell(1, 0);
  EXPECT_EQ(giSelectedRow, 2);
  frm->SGIndexDblClick();
  EXPECT_EQ(detail, 2);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FrmMainTest, PrintOpensPreviewsOfTheKeptRowsThatOutliveTheGrid) {
  create();
  chooseMode(1, 1, 0);
  frm->EdtDeviceNum->setText("T-7");
  frm->BtnTestClick();
  frm->BtnAddClick();
  frm->BtnAddClick();
  frm->BtnPrint->click();
  ASSERT_EQ(frm->Previews.size(), 1u);
  // A QPointer turns null when the window is deleted, which the end of this test relies on.
  QPointer<TFrmPreview> first = frm->Previews[0];
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first->windowTitle(), "Ratoxa");
  EXPECT_NE(first->tbPrinter, nullptr);
  EXPECT_NE(first->tbPrinterSetup, nullptr);
  // The page count is waited for, as it need not be there when the click returns.
  ASSERT_TRUE(platform::waitUntil([&] { return first->FPageCount == 1; }, 20000));
  EXPECT_EQ(first->StatusPanel0->text(), QString::fromUtf8(" 第 1 页   总 1 页"));
  // The preview's report is a list of drawing items per page, so the tests can look for printed
  // texts without reading pixels.
  auto pagesOf = [](TFrmPreview* w) {
    return static_cast<const print::DisplayListReport*>(w->report())->pages();
  };
  // Counts items whose whole text equals the given one, so " 2" matches a row number but not a
  // value that contains a 2.
  auto count = [](const std::vector<print::Page>& pages, const QString& text) {
    int n = 0;
    for (const print::Page& p : pages)
      for (const print::Item& i : p) n += i.text == text;
    return n;
  };
  EXPECT_EQ(count(pagesOf(first), "T-7"), 2);
  EXPECT_EQ(count(pagesOf(first), " 2"), 1);
  EXPECT_EQ(count(pagesOf(first), QString::fromUtf8("Z型")), 2);
  EXPECT_EQ(count(pagesOf(first), "Y/d"), 0);  // column 20 is not printed

  // The grid changes; the open preview keeps what it showed, a new one shows the grid now.
  frm->ClearSampleRows();
  frm->BtnAddClick();
  frm->BtnPrint->click();
  ASSERT_EQ(frm->Previews.size(), 2u);
  QPointer<TFrmPreview> second = frm->Previews[1];
  EXPECT_EQ(count(pagesOf(second), "T-7"), 1);
  EXPECT_EQ(count(pagesOf(first), "T-7"), 2);
  // A print from the first preview prints both of its rows.
  QTemporaryDir dir;
  const QString out = dir.filePath("print.pdf");
  // Pretends that a printer exists and answers the print dialog with a PDF file, so the whole
  // print path runs and its output can be read back.
  first->hasPrinter = [] { return true; };
  first->askPrint = [&](QPrinter* p, std::function<void(bool)> done) {
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(out);
    done(true);
  };
  first->tbPrinter->trigger();
  QProcess text;
  // pdftotext writes the text of the PDF to its standard output; the two device numbers show that
  // both rows were printed.
  text.start("pdftotext", {out, "-"});
  ASSERT_TRUE(text.waitForFinished(60000));
  EXPECT_EQ(QString::fromUtf8(text.readAllStandardOutput()).count("T-7"), 2);
  // The shared printer lives on after this test, so file name and format are put back; otherwise a
  // later print would go to a file in a folder that is gone.
  print::sharedPrinter().setOutputFileName(QString());
  print::sharedPrinter().setOutputFormat(QPrinter::NativeFormat);
  EXPECT_EQ(boxes.count(), 0);

  // Closing the main window closes its previews.
  frm->close();
  // Closed windows are deleted by a posted event, which this call delivers at once, as no event
  // loop runs here to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
}

TEST_F(FrmMainTest, PrintWithNoRowsShowsTheTitleAndFooterOnly) {
  create();
  frm->BtnPrint->click();
  ASSERT_EQ(frm->Previews.size(), 1u);
  TFrmPreview* w = frm->Previews[0];
  ASSERT_TRUE(platform::waitUntil([&] { return w->FPageCount == 1; }, 20000));
  const auto pages = static_cast<const print::DisplayListReport*>(w->report())->pages();
  ASSERT_EQ(pages.size(), 1u);
  // The title and footer items alone; a band would add its caption and value labels.
  EXPECT_EQ(pages[0].size(), 6u);
  EXPECT_EQ(boxes.count(), 0);
  w->close();
}

TEST_F(FrmMainTest, APortThatVanishesDuringATestEndsTheWait) {
  create();
  sim.setTestDurationMs(20000);
  // Hangs up once the test is under way. The wait must end with the fault message and not run on
  // to its limit.
  WhileWaiting watch([&] {
    if (!frm->FrmProcess || !sim.testRunning()) return false;
    sim.hangUp();
    return true;
  });
  frm->BtnTestClick();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8(kFault));
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_FALSE(gbReceiving);
}

TEST_F(FrmMainTest, LinkSettingsReopenThePortWithTheNewSettings) {
  create();
  // The link window cancelled: nothing changes.
  int baud = frm->Comm1->settings.baudRate;
  // The fixture's runModal rejects, so this is a cancelled dialog.
  frm->BtnSetComm->click();
  EXPECT_EQ(frm->Comm1->settings.baudRate, baud);
  EXPECT_EQ(boxes.count(), 0);
  // The real window, confirmed with another speed.
  frm->runModal = [](QDialog* d) {
    auto* set = qobject_cast<TFrmSetComm*>(d);
    EXPECT_NE(set, nullptr);
    if (!set) return int(QDialog::Rejected);
    // List index 5 is stored as 6, since giBaudRate counts from 1.
    set->cbrate->setCurrentIndex(5);  // 9600
    set->BtnOK->click();
    return set->result();
  };
  frm->BtnSetComm->click();
  EXPECT_TRUE(frm->Comm1->isActive());
  EXPECT_EQ(frm->Comm1->settings.baudRate, 9600);
  EXPECT_EQ(giBaudRate, 6);
  frm->runModal = [](QDialog* d) {
    d->reject();
    return int(QDialog::Rejected);
  };
  EXPECT_EQ(boxes.count(), 0);
  // With a link dialog that confirms, the port is opened again with the new settings.
  frm->openSetCommDialog = [](TFrmMain*) {
    giBaudRate = 12;
    return true;
  };
  frm->BtnSetCommClick();
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_TRUE(frm->Comm1->isActive());
  EXPECT_EQ(frm->Comm1->settings.baudRate, 115200);
  frm->openSetCommDialog = [](TFrmMain*) {
    giCommPort = 9;  // no such port
    return true;
  };
  // Reset first, for the same reason as with any second guard on one variable: the old destructor
  // must not run after the new value is set.
  ports.reset();
  ports = std::make_unique<EnvGuard>("SUITE_PORTS", "COM9=/nonexistent/tty");
  frm->BtnSetCommClick();
  ASSERT_EQ(boxes.count(), 1);
  // Another text than at start-up, telling a failed reopening from a failed first opening.
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("重置串口失败！\r\r请查看串口设置是否正确！"));
  EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Error);
  // The old port was closed before the new one was tried, so after the failure none is open.
  EXPECT_FALSE(frm->Comm1->isActive());
}

TEST_F(FrmMainTest, SettingsAreWrittenWhenTheWindowGoes) {
  create();
  chooseMode(2, 2, 1);
  frm->EdtHVolt->setText("35.00");
  frm->EdtTestAdd->setText("Sub 4");
  // CheckInputs copies the fields into the globals, and it is these that the window writes when it
  // goes.
  ASSERT_TRUE(frm->CheckInputs());
  frm.reset();
  platform::IniFile ini(folder.file("SystemFile.ini"));
  // -9 is a default that no setting here uses, so a missing key cannot pass for a stored value.
  EXPECT_EQ(ini.readInteger("SetParam", "giTestType", -9), 2);
  EXPECT_EQ(ini.readInteger("SetParam", "giLine1", -9), 2);
  EXPECT_EQ(ini.readInteger("SetParam", "giLine2", -9), 1);
  EXPECT_EQ(ini.readString("SetParam", "gstrHVolt", ""), "35.00");
  EXPECT_EQ(ini.readString("RestParam", "gstrTestAdd", ""), "Sub 4");
  EXPECT_EQ(ini.readInteger("Communication", "giBaudRate", -9), 6);
  // The next start shows them.
  ResetDataCenter();
  // The globals were just reset, so what this window shows comes from the file.
  create();
  EXPECT_EQ(frm->cbTestType->currentIndex(), 2);
  EXPECT_EQ(frm->cbLine1->currentText(), "Yn");
  EXPECT_EQ(frm->cbLine2->currentText(), "y");
  EXPECT_EQ(frm->EdtTestAdd->text(), "Sub 4");
}

TEST_F(FrmMainTest, RecordFilesAsTextAndWorkbookAndBack) {
  create();
  chooseMode(1, 1, 0);
  frm->EdtDeviceNum->setText("T-7");
  frm->BtnTestClick();
  frm->BtnAddClick();
  frm->BtnAddClick();
  ASSERT_EQ(TFrmMain::RowCount(frm->SGData), 3);
  // Taken before any import, for comparison with what each file gives back.
  const QList<QStringList> kept = frm->SampleRows();
  // Records the folders that would be opened on the desktop instead of opening them.
  office::OpenPathRecorder opened;
  QString suggested;
  QString target;
  // Keeps the suggested name for the checks and returns target by reference, so each save below
  // only sets target first.
  frm->chooseExportFile = [&](const QString& s) {
    suggested = s;
    return target;
  };
  const QString records = folder.file(QString::fromUtf8("测试记录"));

  target = records + "/a.txt";
  frm->BtnSaveClick();
  EXPECT_TRUE(suggested.startsWith(records + "/")) << suggested.toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d$").match(QFileInfo(suggested).fileName()).hasMatch());
  QFile text(target);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(text.readAll().count("\r\n"), 50);
  EXPECT_EQ(opened.paths(), QStringList({records}));

  target = records + "/b.TXT";  // not ".txt": a workbook
  frm->BtnSaveClick();
  QFile upper(target);
  ASSERT_TRUE(upper.open(QIODevice::ReadOnly));
  // A workbook is a ZIP package, and those begin with the letters PK. The ending is compared with
  // its case, so ".TXT" does not count as text.
  EXPECT_TRUE(upper.read(2) == "PK");
  target = records + "/c.xlsx";
  frm->BtnSaveClick();
  // Each successful save opens the folder once.
  EXPECT_EQ(opened.paths().size(), 3);
  EXPECT_TRUE(allButtonsEnabled());
  EXPECT_EQ(boxes.count(), 0) << texts().join("|").toStdString();

  for (const char* name : {"a.txt", "c.xlsx"}) {
    frm->ClearSampleRows();
    frm->chooseImportFile = [&](const QString& f) { return f + "/" + name; };
    frm->BtnOpenClick();
    QList<QStringList> back = frm->SampleRows();
    ASSERT_EQ(back.size(), 2) << name;
    for (int r = 0; r < 2; ++r) {
      // What a file gives back differs from the grid in two ways: texts are trimmed, so the row
      // number " 1" returns as "1", and column 20, the connection, comes back empty.
      QStringList want = kept[r];
      want[0] = want[0].trimmed();
      for (QString& s : want) s = s.trimmed();
      want[20] = QString();
      EXPECT_EQ(back[r], want) << name;
    }
    EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 0, 2), "2");
    EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, 2), "T-7");
  }
  EXPECT_EQ(boxes.count(), 0);

  // A missing or empty file says so and leaves the rows as they were.
  frm->chooseImportFile = [&](const QString& f) { return f + "/none.txt"; };
  frm->BtnOpenClick();
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("指定的文件\" %1 \"不存在!").arg(records + "/none.txt"));
  QFile empty(records + "/empty.txt");
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  // Blanks and a line end alone count as no content.
  empty.write(" \r\n");
  empty.close();
  frm->chooseImportFile = [&](const QString& f) { return f + "/empty.txt"; };
  frm->BtnOpenClick();
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("指定的文件沒有內容!"));
  EXPECT_EQ(frm->SampleRows().size(), 2);
  // A workbook that is none: the workbook message, rows kept.
  frm->chooseImportFile = [&](const QString& f) { return f + "/a.xlsx"; };
  // A text file under a workbook's name, so the reader fails on the content although the ending is
  // right.
  QFile::copy(records + "/a.txt", records + "/a.xlsx");
  frm->BtnOpenClick();
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("转换成Excel格式失败")));
  EXPECT_EQ(boxes.boxes().back().icon, MsgIcon::Warning);
  EXPECT_EQ(frm->SampleRows().size(), 2);

  // A folder that cannot be written: its own message, nothing opened.
  target = folder.file("no/such/folder/d.txt");
  frm->BtnSaveClick();
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("保存文件失败！"))) << boxes.lastText().toStdString();
  target = folder.file("no/such/folder/d.xlsx");
  frm->BtnSaveClick();
  EXPECT_TRUE(boxes.lastText().startsWith(QString::fromUtf8("转换成Excel格式失败")));
  // Still the three from before: a failed save opens no folder.
  EXPECT_EQ(opened.paths().size(), 3);
  EXPECT_TRUE(allButtonsEnabled());
}

TEST_F(FrmMainTest, AnExportWhoseFolderTheDesktopCannotShowSaysWhereTheFileIs) {
  create();
  chooseMode(1, 1, 0);
  frm->BtnTestClick();
  frm->BtnAddClick();
  office::OpenPathRecorder opened;
  // Makes each request to open a folder fail. The file is already written by then, so the box is a
  // warning that names the path and not a failure to save.
  opened.setResult(false);
  const QString records = folder.file(QString::fromUtf8("测试记录"));
  for (const char* name : {"a.txt", "b.xlsx"}) {
    SCOPED_TRACE(name);
    const QString target = records + "/" + name;
    frm->chooseExportFile = [&](const QString&) { return target; };
    boxes.clear();
    frm->BtnSaveClick();
    EXPECT_TRUE(QFile::exists(target));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.lastText(),
              QString::fromUtf8("测试数据已保存到 %1，但未能打开它所在的文件夹。").arg(target));
    EXPECT_EQ(boxes.boxes().back().icon, MsgIcon::Warning);
  }
  // The folder is what gets opened, once for each save, not the file itself.
  EXPECT_EQ(opened.paths(), QStringList({records, records}));
}

TEST_F(FrmMainTest, AnImportWithoutRecordsKeepsTheRowsAndOneWithRecordsAsksFirst) {
  create();
  // No test has been run: a row can be kept with empty results and still carries the device
  // number.
  frm->EdtDeviceNum->setText("T-7");
  frm->BtnAddClick();
  frm->BtnAddClick();
  const QList<QStringList> kept = frm->SampleRows();
  ASSERT_EQ(kept.size(), 2);
  const QString records = folder.file(QString::fromUtf8("测试记录"));
  QDir().mkpath(records);
  // The QFile closes when the lambda ends, so the bytes are on disk before an import reads them.
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(records + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  office::Error err;
  {
    office::Workbook none;  // a sheet without a cell
    none.addSheet(QStringLiteral("Sheet1"));
    ASSERT_TRUE(none.save(records + "/empty.xlsx", &err)) << err.text.toStdString();
  }
  ASSERT_TRUE(WriteRecordWorkbook(records + "/header.xlsx", SampleGridHeader(), {}, &err));
  // Two records, but the sheet's part is gone from the package.
  ASSERT_TRUE(WriteRecordWorkbook(records + "/damaged.xlsx", SampleGridHeader(), kept, &err));
  {
    office::Package pkg;
    ASSERT_TRUE(pkg.readFile(records + "/damaged.xlsx", &err));
    ASSERT_TRUE(pkg.contains("xl/worksheets/sheet1.xml"));
    // The package still opens as a ZIP, but its sheet is gone, so the import finds no records in
    // it.
    pkg.removeEntry("xl/worksheets/sheet1.xml");
    ASSERT_TRUE(pkg.save(records + "/damaged.xlsx", &err));
  }
  // header-only.xls: the header row alone, in an old binary workbook.
  ASSERT_TRUE(
      QFile::copy(QString(qgetenv("SUITE_TEST_DATA")) + "/data/header-only.xls", records + "/header.xls"));
  // Encoded as GBK, with commas between the fields: readable text that is not laid out as a record
  // file.
  write("other.txt",
        platform::toGbk(QString::fromUtf8("序号,测试时间,设备编号\r\n1,26-03-01 08:15,T-1\r\n")));
  write("one-line.txt", "序号=1");
  write("blank.txt", " \r\n\r\n");

  struct Case {
    const char* file;
    QString message;
  } withoutRecords[] = {
      {"empty.xlsx", gMessages.FileNoRecords},   {"header.xlsx", gMessages.FileNoRecords},
      {"damaged.xlsx", gMessages.FileNoRecords}, {"header.xls", gMessages.FileNoRecords},
      {"other.txt", gMessages.FileNoRecords},    {"one-line.txt", gMessages.FileNoRecords},
      {"blank.txt", gMessages.FileEmpty},
  };
  // In each case one message and no question, since there is nothing to replace the rows with, and
  // the two kept rows stay in both grids.
  for (const Case& c : withoutRecords) {
    SCOPED_TRACE(c.file);
    boxes.clear();
    frm->chooseImportFile = [&](const QString& f) { return f + "/" + c.file; };
    frm->BtnOpenClick();
    ASSERT_EQ(boxes.count(), 1) << texts().join('|').toStdString();
    EXPECT_EQ(boxes.lastText(), c.message);
    EXPECT_EQ(boxes.boxes()[0].icon, MsgIcon::Error);
    EXPECT_EQ(boxes.boxes()[0].caption, "Ratoxa");
    EXPECT_EQ(frm->SampleRows(), kept);
    EXPECT_EQ(TFrmMain::RowCount(frm->SGIndex), 3);
    EXPECT_TRUE(allButtonsEnabled());
  }

  // A file with records: asked first; 否 keeps the rows, 是 takes the file's.
  QStringList other = kept[0];
  // A different device number tells the imported row from the kept ones.
  other[11] = "T-8";
  write("one.txt", RecordTextBytes(SampleGridHeader(), {other}));
  ASSERT_TRUE(WriteRecordWorkbook(records + "/one.xlsx", SampleGridHeader(), {other}, &err));
  for (const char* file : {"one.txt", "one.xlsx"}) {
    SCOPED_TRACE(file);
    // The 是 of the previous file replaced the rows, so they are put back first.
    frm->ShowSampleRows(kept);
    frm->chooseImportFile = [&](const QString& f) { return f + "/" + file; };
    // 否 comes first, because it leaves the rows for the second question to ask about.
    for (int answer : {int(platform::MbNo), int(platform::MbYes)}) {
      boxes.clear();
      boxes.queueAnswer(answer);
      frm->BtnOpenClick();
      ASSERT_EQ(boxes.count(), 1);
      const platform::MessageBoxRequest q = boxes.boxes()[0];
      EXPECT_EQ(q.text, QString::fromUtf8("导入的数据将替换列表中现有的测试数据，是否替换？"));
      EXPECT_EQ(q.caption, "Ratoxa");
      EXPECT_EQ(q.icon, MsgIcon::Question);
      EXPECT_EQ(q.buttons, platform::MbYes | platform::MbNo);
      // 否 is the default, so pressing Enter without reading does not lose the kept rows.
      EXPECT_EQ(q.defaultButton, platform::MbNo);
      if (answer == platform::MbNo) {
        EXPECT_EQ(frm->SampleRows(), kept);
      } else {
        ASSERT_EQ(frm->SampleRows().size(), 1);
        EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, 1), "T-8");
      }
    }
    // With no kept rows there is nothing to ask.
    frm->ClearSampleRows();
    boxes.clear();
    frm->BtnOpenClick();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(frm->SampleRows().size(), 1);
  }
}

TEST_F(FrmMainTest, HistoryUploadOfOneRecordAndOfAll) {
  create();
  sim.setRecords(sim::RatioSim::defaultRecords());
  // One record: the list offers 0, 1 and 2 with their leading blank, 2 chosen.
  QStringList offered;
  // Drives the upload dialog from inside the modal call. The click on the load button returns when
  // the upload is finished, so the exit button must be enabled again right after it.
  frm->runModal = [&](QDialog* d) {
    auto* h = qobject_cast<TFrmHistory*>(d);
    EXPECT_NE(h, nullptr);
    if (!h) return int(QDialog::Rejected);
    for (int i = 0; i < h->cbSerialNo->count(); ++i) offered << h->cbSerialNo->itemText(i);
    // The last record is preselected.
    EXPECT_EQ(h->cbSerialNo->currentIndex(), 2);
    h->BitBtnLoad->click();
    EXPECT_TRUE(h->BitBtnExit->isEnabled());
    h->close();
    return int(QDialog::Accepted);
  };
  frm->BtnSampleDataClick();
  EXPECT_EQ(offered, QStringList({" 0", " 1", " 2"}));
  ASSERT_EQ(TFrmMain::RowCount(frm->SGData), 2);
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, 1), "T-0103");
  QList<QByteArray> sent = sim.commands();
  ASSERT_GE(sent.size(), 4);
  // The last two commands are the record request and the end frame; the ones before them asked for
  // the count.
  EXPECT_TRUE(sent[sent.size() - 2].startsWith("#H 2")) << sent[sent.size() - 2].toStdString();
  EXPECT_TRUE(sent.last().startsWith("#D"));
  EXPECT_EQ(boxes.count(), 0);

  // All: three requests, three rows, numbered in upload order (after 是 to
  // the question, as the row of the first upload is in the list).
  const int before = int(sim.commands().size());
  boxes.queueAnswer(platform::MbYes);
  frm->runModal = [&](QDialog* d) {
    auto* h = qobject_cast<TFrmHistory*>(d);
    if (!h) return int(QDialog::Rejected);
    h->BitBtnLoadAll->click();
    h->close();
    return int(QDialog::Accepted);
  };
  frm->BtnSampleDataClick();
  ASSERT_EQ(TFrmMain::RowCount(frm->SGData), 4);
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 0, 3), " 3");
  EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, 3), "T-0103");
  // Skips #R and #D of the count request.
  QList<QByteArray> all = sim.commands().mid(before + 2);  // after the count request
  QList<QByteArray> records;
  for (const QByteArray& c : all)
    if (c.startsWith("#H")) records << c.left(4);
  // The checksum digit was cut off by left(4), which leaves the letter and the two-place number.
  EXPECT_EQ(records, QList<QByteArray>({"#H 0", "#H 1", "#H 2"}));
  EXPECT_EQ(texts(), QStringList({gMessages.UploadReplaces}));

  // A record that does not answer is skipped; a cancel keeps the rows so far.
  frm->m_iWaitSteps = 30;
  sim.setRecords({sim::RatioSim::defaultRecords()[0]});
  // Claims three records while the simulator holds one, so the requests for 1 and 2 run into the
  // 30-step limit and are skipped.
  giHistoryCount = 3;
  TFrmHistory* h = new TFrmHistory(frm.get());
  boxes.queueAnswer(platform::MbYes);
  h->BitBtnLoadAllClick();
  EXPECT_EQ(TFrmMain::RowCount(frm->SGData), 2) << "records 1 and 2 do not answer";
  EXPECT_TRUE(h->BitBtnLoadAll->isEnabled());
  sim.setRecords(sim::RatioSim::defaultRecords());
  int steps = 0;
  // Waits until the upload has its busy window and at least one row beside the header is there,
  // and then clicks the one button of that window.
  WhileWaiting cancel([&] {
    if (!h->FrmProcess || ++steps < 2 || TFrmMain::RowCount(frm->SGData) < 2) return false;
    QTest::mouseClick(h->FrmProcess->findChild<QPushButton*>(), Qt::LeftButton);
    return true;
  });
  frm->m_iWaitSteps = 18000;
  boxes.queueAnswer(platform::MbYes);
  h->BitBtnLoadAllClick();
  // At least one record was kept, and fewer than three: a count of 4 would mean the cancel did
  // nothing.
  EXPECT_GE(TFrmMain::RowCount(frm->SGData), 2);
  EXPECT_LT(TFrmMain::RowCount(frm->SGData), 4);
  // The dialog lets itself be closed again once the upload has ended.
  EXPECT_TRUE(h->FormCloseQuery());
  h->close();
}

TEST_F(FrmMainTest, AnUploadAsksBeforeItReplacesTheKeptRows) {
  create();
  sim.setRecords(sim::RatioSim::defaultRecords());
  frm->EdtDeviceNum->setText("T-7");
  frm->BtnAddClick();
  frm->BtnAddClick();
  const QList<QStringList> kept = frm->SampleRows();
  // Both load buttons with both answers. records is how many #H requests may go out, which is also
  // the number of rows left after 是.
  struct Case {
    const char* button;
    int answer;
    int records;  // requested and kept when the answer is 是
  } cases[] = {{"BitBtnLoad", platform::MbNo, 0},
               {"BitBtnLoad", platform::MbYes, 1},
               {"BitBtnLoadAll", platform::MbNo, 0},
               {"BitBtnLoadAll", platform::MbYes, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.answer == platform::MbYes ? " yes" : " no"));
    // An earlier 是 replaced the rows, so each case starts from the kept ones again.
    frm->ShowSampleRows(kept);
    boxes.clear();
    boxes.queueAnswer(c.answer);
    const int before = int(sim.commands().size());
    frm->runModal = [&](QDialog* d) {
      auto* h = qobject_cast<TFrmHistory*>(d);
      if (!h) return int(QDialog::Rejected);
      h->findChild<QPushButton*>(c.button)->click();
      EXPECT_TRUE(h->BitBtnExit->isEnabled());
      h->close();
      return int(QDialog::Accepted);
    };
    frm->BtnSampleDataClick();
    ASSERT_EQ(boxes.count(), 1) << texts().join('|').toStdString();
    const platform::MessageBoxRequest q = boxes.boxes()[0];
    EXPECT_EQ(q.text, QString::fromUtf8("上传的数据将替换列表中现有的测试数据，是否替换？"));
    EXPECT_EQ(q.caption, "Ratoxa");
    EXPECT_EQ(q.icon, MsgIcon::Question);
    EXPECT_EQ(q.buttons, platform::MbYes | platform::MbNo);
    EXPECT_EQ(q.defaultButton, platform::MbNo);
    int requests = 0;
    // Adds 1 for each command that asks for a record. After 否 the sum must be 0, as the question
    // comes before anything is requested.
    for (const QByteArray& sent : sim.commands().mid(before)) requests += sent.startsWith("#H");
    EXPECT_EQ(requests, c.records);
    if (c.answer == platform::MbNo) {
      EXPECT_EQ(frm->SampleRows(), kept);
    } else {
      ASSERT_EQ(TFrmMain::RowCount(frm->SGData), c.records + 1);
      // The last row is T-0103 either way: a single upload takes the preselected last record, and
      // a full one ends with it.
      EXPECT_EQ(TFrmMain::Cells(frm->SGIndex, 2, c.records), "T-0103");
    }
    EXPECT_TRUE(allButtonsEnabled());
  }
}

TEST_F(FrmMainTest, DetailViewOfTheDoubleClickedRow) {
  create();
  chooseMode(2, 1, 2);
  frm->EdtDeviceNum->setText("T-9");
  frm->EdtAdjustVolt->setText("2.5");
  frm->EdtPointNum->setText("5");
  frm->BtnTestClick();
  frm->BtnAddClick();
  QString shown, line;
  bool adjustShown = false;
  // Reads the boxes while the dialog exists and keeps the texts for the checks after the handler
  // has returned.
  frm->runModal = [&](QDialog* d) {
    auto* t = qobject_cast<TFrmTest*>(d);
    if (!t) return int(QDialog::Rejected);
    shown = t->EdtDeviceNum->text();
    line = t->EdtLine->text();
    adjustShown = !t->EdtAdjustVolt->isHidden();
    t->close();
    return int(QDialog::Accepted);
  };
  // Cell row 0 is record 1, as the header is not part of the table's own row count.
  frm->SGIndex->setCurrentCell(0, 0);
  frm->SGIndexDblClick();
  EXPECT_EQ(shown, "T-9");
  EXPECT_EQ(line, TFrmMain::Cells(frm->SGData, 20, 1));
  EXPECT_TRUE(adjustShown);
  // The header, or a row that is gone, opens nothing.
  shown.clear();
  // Set by hand to reach both ends: 0 stands for the header, and 5 lies beyond the one kept row.
  // If either opened a view, shown would be filled again.
  giSelectedRow = 0;
  frm->SGIndexDblClick();
  giSelectedRow = 5;
  frm->SGIndexDblClick();
  EXPECT_TRUE(shown.isEmpty());
}
