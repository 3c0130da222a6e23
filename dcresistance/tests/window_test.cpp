// The windows on the offscreen platform, against the instrument's simulator
// over a pseudo-terminal: start-up, the port dialog, the handshake, the test
// types and test runs, the displayed texts, faults of the line, and exit.
#include "link/instrument.h"
#include "records/record_text.h"
#include "ui/comm_dlg.h"
#include "ui/his_dlg.h"
#include "ui/main_frame.h"
#include "ui/quorvex_app.h"
#include "ui/quorvex_view.h"
#include "ui/qv_num_edt.h"
#include "ui/record_dlg.h"
#include "ui/resource.h"
#include "ui/set_dlg.h"
#include "ui/xc_dlg.h"

#include "dcresistance_sim.h"
#include "office/open_path.h"
#include "office/template_document.h"
#include "platform/atomic_file.h"
#include "qt_print.h"
#include "testing/full_disk.h"
#include "testing/window_test.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace quorvex;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
using Codes = std::vector<std::uint8_t>;

// Runs the real program against the simulated instrument. A test first shapes the simulator's
// state, then calls start() and mostly handshake(), works the controls as an operator would, and
// compares three things: the commands the simulator received, the texts in the windows, and the
// message boxes caught in boxes, whose answers can be queued beforehand.
class QuorvexWindowTest : public WindowTest {
 protected:
  // The simulator has to run first, because its port path goes into SUITE_PORTS. COM1 and COM12
  // both lead to it, so a test can choose either port number and still reach the instrument.
  void SetUp() override {
    ASSERT_TRUE(sim.start());
    qputenv("SUITE_PORTS", ("COM1=" + sim.portPath() + ";COM12=" + sim.portPath()).toLocal8Bit());
  }
  // The file chooser is static and outlives a test, while the lambdas set by tests refer to their
  // local variables, so it is taken out here. The program goes next, while the simulator is still
  // there.
  void TearDown() override {
    CMainFrame::setSaveFileChooser({});
    app.reset();
    qunsetenv("SUITE_PORTS");
  }
  // Runs fn once a modal dialog of type T is up (the dialog's own event loop
  // runs it); the dialog is closed afterwards if fn left it open, so a failed
  // expectation cannot hold the test.
  template <typename T>
  static void onModal(std::function<void(T*)> fn) {
    auto* t = new QTimer;
    t->setInterval(5);
    // fn itself is copied, but what it captures by reference must live until the dialog has been
    // up, so the callers open the dialog in the same scope.
    QObject::connect(t, &QTimer::timeout, [t, fn] {
      // Only the topmost modal dialog counts, and only if it is a T. A wait for a record dialog
      // therefore keeps polling while the history dialog below it is the active one.
      auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!d) return;
      // Stopped before fn runs: fn often handles events itself while it waits, and a timer still
      // running would then enter fn a second time.
      t->stop();
      t->deleteLater();
      fn(d);
      if (d->isVisible()) d->reject();
    });
    t->start();
  }
  // The program reads Config.ini and the simulator is asked for its state only from here on, so
  // both are prepared before this call.
  void start() {
    app = std::make_unique<CQuorvexApp>();
    ASSERT_TRUE(app->InitInstance(false));
    // Taken anew at each start; after app.reset() the old frame and view pointers must not be used
    // until start() has run again.
    frame = app->m_pMainWnd;
    view = frame->GetView();
    frame->show();
  }
  CInstrument* inst() { return app->m_pInstrument; }
  // The cast is not checked: the caller names the type that the control with this id really has.
  template <typename T = QWidget>
  T* ctl(int id) {
    return static_cast<T*>(view->control(id));
  }
  QString text(int id) { return ctl<QLabel>(id)->text(); }
  void click(int id) { ctl<QPushButton>(id)->click(); }
  void choose(int id, const QString& entry) {
    auto* c = ctl<QComboBox>(id);
    const int i = c->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    c->setCurrentIndex(i);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex(), so the signal
    // is sent by hand to reach the code behind a choice.
    emit c->activated(i);
  }
  bool waitFor(const std::function<bool()>& f, int ms = 4000) { return platform::waitUntil(f, ms); }
  // Waits, handling events, until the n-th command with this code arrived.
  bool waitCmd(std::uint8_t code, int ms, int n = 1) {
    return waitFor(
        [&] {
          const Codes c = sim.commandCodes();
          // The count covers what has arrived since the last clearCommands(), so n is a running
          // total: to wait for a second 0x1C without clearing, pass 2.
          return std::count(c.begin(), c.end(), code) >= n;
        },
        ms);
  }
  // Connects and runs the whole handshake.
  void handshake() {
    frame->action(ID_CONNECT)->trigger();
    ASSERT_TRUE(waitFor([&] { return inst()->IsConnected(); }));
    // 0x53 is the last command of the hand-shake chain 0xAA, 0x51, 0x52, 0x53.
    ASSERT_TRUE(waitCmd(0x53, 3000));
    // The arrival of 0x53 at the simulator does not mean that its reply has been handled. The
    // current mask and the A0 radio button show when the instrument's conditions have reached the
    // frame and the view.
    ASSERT_TRUE(waitFor([&] { return frame->m_conditions.currentMask == sim.state().currentMask &&
                                     ctl<QRadioButton>(IDC_RADIO_A0)->isChecked() ==
                                         (sim.state().wiringCode == 0x10); }));
    // Leaves time for the last events, then drops the boxes and commands of the hand-shake, so
    // that a test counts from zero.
    platform::delayMs(50);
    boxes.clear();
    sim.clearCommands();
  }
  // Confirming sends 0x11 and, after a gap, 0x58, so waiting for the second covers both. An
  // earlier 0x58 would satisfy the wait at once; a test that confirms twice clears the commands in
  // between.
  void confirm(int button) {
    click(button);
    ASSERT_TRUE(waitCmd(0x58, 3000));
  }

  // Declared before app, so it is destroyed after it and the program never outlives its
  // instrument.
  sim::DcResistanceSim sim;
  std::unique_ptr<CQuorvexApp> app;
  CMainFrame* frame = nullptr;
  CQuorvexView* view = nullptr;
};

}  // namespace

// Without a Config.ini the program takes COM1 at 9600 and opens it at once, but connects to no
// device. What can be done before a test type is confirmed shows in the enabled buttons: the phase
// test, but not 测试 or the emergency stop.
TEST_F(QuorvexWindowTest, FirstStartOpensCom1At9600) {
  start();
  EXPECT_EQ(frame->windowTitle(), "dududoza");
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("COM1已打开，波特率为9600bps"));
  EXPECT_EQ(frame->paneText(ID_INDICATOR_DEVICE), u("没有连接设备"));
  EXPECT_TRUE(inst()->IsPortOpen());
  QStringList texts;
  // Separators are written as "|", so the grouping of the buttons is checked together with their
  // order.
  for (QAction* a : frame->toolBar()->actions()) texts << (a->isSeparator() ? "|" : a->text());
  EXPECT_EQ(texts.join(","), u("保存,打印,|,端口配置,连接,温度折算,|,历史数据,消磁功能,|,退出"));
  EXPECT_EQ(frame->toolBar()->iconSize(), QSize(32, 32));
  // The clock pane follows the time twice a second.
  ASSERT_TRUE(waitFor([&] { return frame->paneText(ID_INDICATOR_CLOCK).size() > 5; }, 2000));
  EXPECT_TRUE(frame->paneText(ID_INDICATOR_CLOCK).startsWith(u("时间: 20")));
  // Initial state of the view.
  EXPECT_TRUE(ctl(IDC_PHASE_TEST)->isEnabled());
  EXPECT_FALSE(ctl(IDC_ASSIST_TEST)->isEnabled());
  EXPECT_FALSE(ctl(IDC_TEST)->isEnabled());
  EXPECT_FALSE(ctl(IDC_EMERGENCY_STOP)->isEnabled());
  EXPECT_TRUE(ctl<QRadioButton>(IDC_RADIO_A0)->isChecked());
  EXPECT_EQ(ctl<QComboBox>(IDC_TAP)->count(), 39);
  EXPECT_EQ(ctl<QComboBox>(IDC_CURRENT)->count(), 7);
  EXPECT_EQ(ctl<QComboBox>(IDC_CURRENT)->currentText(), "1A");
  EXPECT_EQ(text(IDC_HEADING_1), "A0");
  EXPECT_EQ(text(IDC_HEADING_2), "-");
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), "-");
  EXPECT_EQ(text(IDC_CONVERSION_SWITCH), u("关"));
  // isVisibleTo(view) asks about the control's own state in the view and does not depend on the
  // window being on the screen.
  EXPECT_FALSE(ctl(IDC_HIDDEN_LABEL)->isVisibleTo(view));
  EXPECT_FALSE(ctl(IDC_CONFIRM_CURRENT)->isVisibleTo(view));
}

// Config.ini holds "port;baud" and is read at start-up, so each case ends the program, writes the
// file and starts again. "x" has no number in it and counts as port 0.
TEST_F(QuorvexWindowTest, ConfigIniChoosesPortAndBaud) {
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("Config.ini"), "12;115200"));
  start();
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("COM12已打开，波特率为115200bps"));
  EXPECT_EQ(inst()->GetDCB().baudRate, 115200);
  app.reset();
  // A text without ";" leaves COM1 and 9600; port 0 does not open.
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("Config.ini"), "12,115200"));
  start();
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("COM1已打开，波特率为9600bps"));
  app.reset();
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("Config.ini"), "x;9600"));
  start();
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("没有连接串口"));
  EXPECT_FALSE(inst()->IsPortOpen());
}

TEST_F(QuorvexWindowTest, PortSettingsCloseAndReopen) {
  start();
  // No: nothing changes.
  boxes.queueAnswer(platform::MbNo);
  frame->action(ID_PORT_SETTINGS)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), u("串口已连接，是否需要关闭？"));
  EXPECT_TRUE(inst()->IsPortOpen());
  boxes.queueAnswer(platform::MbYes);
  frame->action(ID_PORT_SETTINGS)->trigger();
  EXPECT_FALSE(inst()->IsPortOpen());
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("没有连接串口"));
  // Now the dialog: 300 baud on COM1.
  CCommDlg dlg(frame, frame);
  EXPECT_EQ(dlg.m_port->count(), 20);
  EXPECT_EQ(dlg.m_baud->count(), 13);
  EXPECT_EQ(dlg.m_baud->itemText(8), "43000");
  // The list starts at COM1, so index 0 is COM1 and index 6 further down is COM7.
  dlg.m_port->setCurrentIndex(0);
  dlg.m_baud->setCurrentIndex(dlg.m_baud->findText("300"));
  dlg.OnOpenPort();
  EXPECT_TRUE(inst()->IsPortOpen());
  EXPECT_EQ(inst()->GetDCB().baudRate, 300);
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("COM1已打开，波特率为300bps"));
  QByteArray config;
  ASSERT_TRUE(platform::readWholeFile(folder.file("Config.ini"), &config));
  // A port that opens is written to Config.ini in the form the next start reads.
  EXPECT_EQ(config, "1;300");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // A port that does not open keeps the dialog open.
  inst()->ClosePort();
  CCommDlg bad(frame, frame);
  bad.m_port->setCurrentIndex(6);  // COM7: /dev/ttyS6 is no port here
  // COM7 now leads to a path that does not exist, so opening it fails whatever ports the machine
  // has.
  qputenv("SUITE_PORTS", "COM7=/nonexistent/port");
  boxes.clear();
  bad.OnOpenPort();
  EXPECT_EQ(boxes.lastText(), u("串口打开失败"));
  EXPECT_NE(bad.result(), QDialog::Accepted);
  EXPECT_FALSE(inst()->IsPortOpen());
}

// An open port and a connected device are two states. Closing the port ends both, and opening it
// again restores the first alone, so a test type is refused until the hand-shake has run again.
TEST_F(QuorvexWindowTest, ClosingThePortEndsTheDeviceConnection) {
  start();
  handshake();
  ASSERT_TRUE(inst()->IsConnected());
  boxes.queueAnswer(platform::MbYes);
  frame->action(ID_PORT_SETTINGS)->trigger();
  EXPECT_FALSE(inst()->IsPortOpen());
  EXPECT_FALSE(inst()->IsConnected());
  EXPECT_EQ(frame->paneText(ID_INDICATOR_DEVICE), u("没有连接设备"));
  EXPECT_EQ(frame->action(ID_CONNECT)->text(), u("连接"));
  // Opened again, a test needs a new hand-shake.
  CCommDlg dlg(frame, frame);
  dlg.m_port->setCurrentIndex(0);
  dlg.OnOpenPort();
  ASSERT_TRUE(inst()->IsPortOpen());
  EXPECT_FALSE(inst()->IsConnected());
  boxes.clear();
  // The commands of the hand-shake are already cleared, but the count is compared all the same, so
  // that anything sent while the port closed does not matter.
  const auto before = sim.commands().size();
  click(IDC_PHASE_TEST);
  EXPECT_EQ(sim.commands().size(), before);
  EXPECT_EQ(boxes.lastText(), u("请先连接设备"));
}

// The checks go from the port to the device: with the port closed the message asks for the port
// settings, with the port open but no hand-shake it asks to connect. In neither case does a
// command leave the program or a dialog open.
TEST_F(QuorvexWindowTest, CommandsCheckPortAndConnection) {
  start();
  for (int id : {ID_CONVERSION_SETTINGS, ID_HISTORY, ID_DEMAGNETIZE}) {
    boxes.clear();
    frame->action(id)->trigger();
    EXPECT_EQ(boxes.lastText(), u("请先连接设备")) << id;
  }
  boxes.clear();
  click(IDC_PHASE_TEST);
  EXPECT_EQ(boxes.lastText(), u("请先连接设备"));
  handshake();
  // Connected: each command opens its dialog.
  const struct {
    int id;
    const char* title;
  } dialogs[] = {{ID_CONVERSION_SETTINGS, "温度折算设置"}, {ID_HISTORY, "历史数据"}, {ID_DEMAGNETIZE, "消磁"}};
  for (const auto& d : dialogs) {
    QString title;
    // Any dialog type will do here; the title tells which one came up, and onModal() then closes
    // it so that trigger() can return.
    onModal<QDialog>([&](QDialog* dlg) { title = dlg->windowTitle(); });
    frame->action(d.id)->trigger();
    EXPECT_EQ(title, u(d.title)) << d.id;
  }
  EXPECT_EQ(boxes.count(), 0);
  // Waited for before the list is cleared; otherwise this late 0x73 would count as a command sent
  // with the port closed.
  ASSERT_TRUE(waitCmd(0x73, 2000));  // the last dialog's close
  sim.clearCommands();
  inst()->ClosePort();
  for (int id : {ID_CONVERSION_SETTINGS, ID_CONNECT}) {
    boxes.clear();
    frame->action(id)->trigger();
    EXPECT_EQ(boxes.lastText(), u("请先进行端口配置")) << id;
  }
  boxes.clear();
  click(IDC_PHASE_TEST);
  EXPECT_EQ(boxes.lastText(), u("请先进行端口配置"));
  EXPECT_EQ(boxes.boxes()[0].caption, u("系统提示"));
  EXPECT_TRUE(sim.commands().empty());
}

// A clock 60 seconds off is left alone, so no 0x57 appears in the chain. The other values are
// chosen to differ from what a fresh view shows, so a text that matches must have come from the
// instrument.
TEST_F(QuorvexWindowTest, HandshakeWithTheClockInStep) {
  // A minute off, on the side that keeps the instrument's date the same as
  // the computer's (the clock check compares the date too).
  const int offset = QTime::currentTime().msecsSinceStartOfDay() < 300000 ? 60 : -60;
  sim.change([offset](sim::DcResistanceSim::State& s) {
    s.clockOffsetSeconds = offset;
    s.deviceNumber = "AB123456";
    s.conversionSwitch = 1;
    s.material = 2;
    s.testTemperature = 246;
    s.referenceTemperature = 75;
    s.testOrder = 3;
    s.tap = 5;
    s.windingGroup = 1;
    s.wiringCode = 0x72;
    s.currentCode = 3;
    s.currentMask = 0xFE;
  });
  start();
  frame->action(ID_CONNECT)->trigger();
  ASSERT_TRUE(waitCmd(0x53, 3000));
  ASSERT_TRUE(waitFor([&] { return frame->m_conditions.wiringCode == 0x72; }));
  // Time for an unwanted 0x57 or 0x58 to arrive before the list is compared.
  platform::delayMs(100);
  EXPECT_EQ(sim.commandCodes(), (Codes{0xAA, 0x51, 0x52, 0x53}));  // no 0x57, no echoed 0x58
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].text, u("连接成功"));
  EXPECT_EQ(boxes.boxes()[0].caption, u("系统提示"));
  EXPECT_EQ(frame->paneText(ID_INDICATOR_DEVICE), u("设备连接成功"));
  EXPECT_EQ(frame->action(ID_CONNECT)->text(), u("断开"));
  EXPECT_TRUE(inst()->IsConnected());
  EXPECT_EQ(ctl<CQvNumEdt>(IDC_DEVICE_NUMBER)->text(), "AB123456");
  EXPECT_EQ(frame->m_conditions.deviceNumber, "AB123456");
  EXPECT_EQ(ctl<QComboBox>(IDC_ORDER)->currentText(), u("CA→AB→BC"));
  EXPECT_EQ(text(IDC_CONVERSION_SWITCH), u("开"));
  EXPECT_EQ(text(IDC_MATERIAL), u("铜"));
  EXPECT_EQ(text(IDC_TEST_TEMPERATURE), u("-10℃"));
  EXPECT_EQ(text(IDC_REFERENCE_TEMPERATURE), u("75℃"));
  EXPECT_EQ(frame->m_conditions.testTemperature, 246);
  EXPECT_EQ(ctl<QComboBox>(IDC_TAP)->currentText(), "5");
  EXPECT_EQ(ctl<QComboBox>(IDC_WINDING)->currentText(), u("高压绕组"));
  EXPECT_TRUE(ctl<QRadioButton>(IDC_RADIO_Y)->isChecked());
  EXPECT_EQ(ctl<QComboBox>(IDC_CURRENT)->currentText(), "3A");
  // Code 0x72 is a star without neutral: the line columns are headed AB, BC, CA and the phase
  // columns RA0, RB0, RC0.
  EXPECT_EQ(text(IDC_HEADING_1), "AB");
  EXPECT_EQ(text(IDC_PHASE_HEADING_3), "RC0");
  EXPECT_TRUE(ctl(IDC_THREE_PHASE_TEST)->isEnabled());
  EXPECT_FALSE(ctl(IDC_PHASE_TEST)->isEnabled());

  // Pressing again disconnects.
  frame->action(ID_CONNECT)->trigger();
  // The same action connects and disconnects, depending on the state; its text changes with it.
  ASSERT_TRUE(waitCmd(0xA5, 2000));
  EXPECT_EQ(frame->action(ID_CONNECT)->text(), u("连接"));
  EXPECT_EQ(frame->paneText(ID_INDICATOR_DEVICE), u("没有连接设备"));
  EXPECT_FALSE(inst()->IsConnected());
}

// 300 seconds are too many, so 0x57 goes out between 0x51 and 0x52, and the simulator's clock ends
// within 5 seconds of the computer's.
TEST_F(QuorvexWindowTest, HandshakeSetsAClockOutOfStep) {
  sim.change([](sim::DcResistanceSim::State& s) { s.clockOffsetSeconds = -300; });
  start();
  frame->action(ID_CONNECT)->trigger();
  ASSERT_TRUE(waitCmd(0x53, 3000));
  const auto c = sim.commands();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(sim.commandCodes(), (Codes{0xAA, 0x51, 0x57, 0x52, 0x53}));
  // The instrument gets at least 60 ms after the clock command before the chain goes on.
  EXPECT_GE(c[3].timeMs - c[2].timeMs, 60);
  EXPECT_LT(std::abs(sim.state().clockOffsetSeconds), 5);
  // A date one day off is set too.
  app.reset();
  sim.clearCommands();
  // A whole day back leaves the time of day equal, so comparing the time alone would find nothing
  // to set.
  sim.change([](sim::DcResistanceSim::State& s) { s.clockOffsetSeconds = -86400; });
  start();
  frame->action(ID_CONNECT)->trigger();
  ASSERT_TRUE(waitCmd(0x53, 3000));
  EXPECT_EQ(sim.commandCodes(), (Codes{0xAA, 0x51, 0x57, 0x52, 0x53}));
}

TEST_F(QuorvexWindowTest, ConfirmingATestTypeSendsItsFramesWithTheirGap) {
  start();
  handshake();
  auto* edit = ctl<CQvNumEdt>(IDC_DEVICE_NUMBER);
  edit->clear();
  // Two characters are fewer than the eight that make the edit send the number by itself, so the
  // view's copy changes but no command goes out.
  QTest::keyClicks(edit, "A7");
  EXPECT_EQ(view->m_deviceNumber, "A7");
  choose(IDC_TAP, "12");
  choose(IDC_CURRENT, "10A");
  choose(IDC_ORDER, u("BC→CA→AB"));
  choose(IDC_WINDING, u("中压绕组"));
  ASSERT_TRUE(waitCmd(0x1C, 2000));
  // Each condition goes to the instrument at once.
  EXPECT_EQ(sim.commandCodes(), (Codes{0x19, 0x1B, 0x1D, 0x1C}));
  // The tap goes as its number and the others as codes: 5 for 10 A, 2 for the order that begins
  // with BC, 2 for the medium-voltage winding.
  EXPECT_EQ(sim.commands()[0].data[0], 12);
  EXPECT_EQ(sim.commands()[1].data[0], 5);
  EXPECT_EQ(sim.commands()[2].data[0], 2);
  EXPECT_EQ(sim.commands()[3].data[0], 2);
  choose(IDC_WINDING, u("高压绕组"));
  // The second 0x1C, as the one for the medium-voltage winding is still in the list.
  ASSERT_TRUE(waitCmd(0x1C, 2000, 2));
  sim.clearCommands();
  confirm(IDC_PHASE_TEST);
  const auto c = sim.commands();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].code, 0x11);
  EXPECT_EQ(c[0].data[0], 12);
  // The word goes low byte first. Its top digit is the group, the middle two are the wiring code
  // and the last is the current code.
  EXPECT_EQ(c[0].data[1], 0x05);  // word 0x1105: group 1, A0, 10 A
  EXPECT_EQ(c[0].data[2], 0x11);
  EXPECT_EQ(c[1].code, 0x58);
  // "A7" padded with blanks.
  EXPECT_EQ(c[1].data, (std::array<std::uint8_t, 9>{0x11, 7, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0}));
  // The two frames must not follow each other directly; the second waits at least 400 ms.
  EXPECT_GE(c[1].timeMs - c[0].timeMs, 400);
  EXPECT_TRUE(ctl(IDC_TEST)->isEnabled());
  EXPECT_EQ(frame->m_conditions.tap, 12);
  EXPECT_EQ(frame->m_conditions.currentCode, 5);
  EXPECT_EQ(frame->m_conditions.wiringCode, 0x10);
  EXPECT_EQ(frame->m_conditions.deviceNumber, "A7");
  EXPECT_EQ(sim.state().tap, 12);
  EXPECT_EQ(sim.state().deviceNumber, "A7      ");
}

// Follows one test from start to exit. The button 测试 sends 0x13 and becomes 暂停, which sends 0x14;
// the emergency stop sends 0x15 and leaving sends 0x16. The conditions stay locked from the first
// start until the exit, also while paused, and the last line checks that no click sent anything
// extra.
TEST_F(QuorvexWindowTest, SingleChannelTestPauseStopAndExit) {
  sim.change([](sim::DcResistanceSim::State& s) {
    // 0.8225806 ohm is 255 / 310, so copper converted from 20 to 75 degrees reads 1.000 ohm. At 5
    // A, current code 4, the voltage is 5 x 0.8225806 = 4.1129 V.
    s.resistance = {0.8225806f, 1, 1};
    s.conversionSwitch = 1;
    s.material = 2;
    s.testTemperature = 20;
    s.referenceTemperature = 75;
    s.currentCode = 4;
  });
  start();
  handshake();
  confirm(IDC_PHASE_TEST);
  click(IDC_TEST);
  ASSERT_TRUE(waitCmd(0x13, 2000));
  EXPECT_EQ(ctl<QPushButton>(IDC_TEST)->text(), u("暂停"));
  // While current flows the operator can pause, stop or leave the test, but not change the
  // conditions, save on the instrument or use the toolbar.
  EXPECT_FALSE(frame->toolBar()->isEnabled());
  EXPECT_FALSE(ctl(IDC_WINDING)->isEnabled());
  EXPECT_FALSE(frame->action(ID_HISTORY)->isVisible());
  EXPECT_TRUE(ctl(IDC_EMERGENCY_STOP)->isEnabled());
  EXPECT_FALSE(ctl(IDC_INSTRUMENT_SAVE)->isEnabled());
  ASSERT_TRUE(waitFor([&] { return text(IDC_MEASURED_LINE_1) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("822.5mΩ"));
  EXPECT_EQ(text(IDC_CONVERTED_LINE_1), u("1.000Ω"));
  EXPECT_EQ(text(IDC_CURRENT_1), "5.0000A");
  EXPECT_EQ(text(IDC_VOLTAGE_1), "4.1129V");
  EXPECT_EQ(text(IDC_MEASURED_LINE_2), "-");
  EXPECT_TRUE(text(IDC_LOAD_TIME).startsWith("00:00:0"));
  // Pause.
  click(IDC_TEST);
  ASSERT_TRUE(waitCmd(0x14, 2000));
  EXPECT_EQ(ctl<QPushButton>(IDC_TEST)->text(), u("测试"));
  EXPECT_TRUE(frame->toolBar()->isEnabled());
  EXPECT_FALSE(ctl(IDC_WINDING)->isEnabled());  // conditions stay locked
  EXPECT_FALSE(frame->action(ID_HISTORY)->isVisible());
  EXPECT_TRUE(ctl(IDC_INSTRUMENT_SAVE)->isEnabled());
  // By the pause the test has its time, which goes into the record text.
  EXPECT_FALSE(frame->m_conditions.testTime.isEmpty());
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("822.5mΩ"));
  // Saving on the instrument sends 0x18 and printing 0x17; both are allowed now that the run is
  // paused, and the record carries the wiring code that was confirmed.
  click(IDC_INSTRUMENT_SAVE);
  click(IDC_INSTRUMENT_PRINT);
  ASSERT_TRUE(waitCmd(0x17, 2000));
  ASSERT_EQ(sim.records().size(), 1u);
  EXPECT_EQ(sim.records()[0].wiringCode, 0x10);
  // Again, then the emergency stop.
  click(IDC_TEST);
  ASSERT_TRUE(waitCmd(0x13, 2000, 2));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), "-");  // cleared for the new run
  click(IDC_EMERGENCY_STOP);
  ASSERT_TRUE(waitCmd(0x15, 2000));
  EXPECT_EQ(ctl<QPushButton>(IDC_TEST)->text(), u("测试"));
  EXPECT_FALSE(ctl(IDC_EMERGENCY_STOP)->isEnabled());
  EXPECT_TRUE(ctl(IDC_TEST)->isEnabled());
  // Leave the test.
  click(IDC_EXIT_TEST);
  ASSERT_TRUE(waitCmd(0x16, 2000));
  EXPECT_TRUE(ctl(IDC_WINDING)->isEnabled());
  EXPECT_TRUE(frame->action(ID_HISTORY)->isVisible());
  EXPECT_FALSE(ctl(IDC_TEST)->isEnabled());
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), "-");
  EXPECT_EQ(sim.commandCodes(), (Codes{0x11, 0x58, 0x13, 0x14, 0x18, 0x17, 0x13, 0x15, 0x16}));
}

// Each case leaves a test in the middle of its run, without a pause first, and then needs
// everything back that the start had locked or hidden. A star without neutral starts with 0x1A, a
// step at a time; the other three start with 0x13.
TEST_F(QuorvexWindowTest, LeavingATestUnlocksTheToolbarForEveryTestKind) {
  const struct {
    const char* name;
    std::uint8_t windingGroup, wiringCode;
    int typeButton;
    std::uint8_t startCode;
  } cases[] = {
      {"phase A0", 1, 0x10, IDC_PHASE_TEST, 0x13},
      {"assisted bc", 3, 0x50, IDC_ASSIST_TEST, 0x13},
      {"three-phase Yn", 1, 0x71, IDC_THREE_PHASE_TEST, 0x13},
      {"three-phase Y, first step", 1, 0x72, IDC_THREE_PHASE_TEST, 0x1A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before start(), because the hand-shake reads group and wiring code from the simulator
    // and the view derives the enabled test buttons from them.
    sim.change([&](sim::DcResistanceSim::State& s) {
      s.windingGroup = c.windingGroup;
      s.wiringCode = c.wiringCode;
    });
    start();
    handshake();
    ASSERT_TRUE(ctl(c.typeButton)->isEnabled());
    // For the assisted case the instrument holds the base code 0x50; confirming turns it into the
    // assisted code 0x90.
    confirm(c.typeButton);
    click(IDC_TEST);
    ASSERT_TRUE(waitCmd(c.startCode, 2000));
    EXPECT_FALSE(frame->toolBar()->isEnabled());
    click(IDC_EXIT_TEST);
    ASSERT_TRUE(waitCmd(0x16, 2000));
    EXPECT_TRUE(frame->toolBar()->isEnabled());
    for (QAction* a : frame->toolBar()->actions()) {
      // A separator has no button of its own to look at.
      if (a->isSeparator()) continue;
      EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
      EXPECT_TRUE(frame->toolBar()->widgetForAction(a)->isEnabled()) << a->text().toStdString();
    }
    EXPECT_TRUE(ctl(IDC_WINDING)->isEnabled());
    EXPECT_TRUE(ctl(IDC_INSTRUMENT_SAVE)->isEnabled());
    EXPECT_TRUE(ctl(IDC_INSTRUMENT_PRINT)->isEnabled());
    EXPECT_FALSE(ctl(IDC_TEST)->isEnabled());  // the test type is confirmed again first
    // A reading still on its way when 退出 went out is shown, but leaves 测试 as 退出 left it.
    QByteArray late(1, '\x01');
    late += QByteArray(16, '\0');
    late.append('\0');
    late.append(static_cast<char>(3723 & 0xFF));
    late.append(static_cast<char>(3723 >> 8));
    sim.sendFrame(0x21, late);
    ASSERT_TRUE(waitFor([&] { return text(IDC_LOAD_TIME) == "01:02:03"; }));
    EXPECT_FALSE(ctl(IDC_TEST)->isEnabled());
    // The toolbar answers again: its 退出 leaves the program.
    frame->toolBar()->widgetForAction(frame->action(ID_EXIT))->setFocus();
    // A real click and not trigger(), because an action can be triggered even while the toolbar
    // that holds its button is disabled.
    QTest::mouseClick(frame->toolBar()->widgetForAction(frame->action(ID_EXIT)), Qt::LeftButton);
    // Leaving the program sends 0xA5 twice.
    ASSERT_TRUE(waitCmd(0xA5, 2000, 2));
    EXPECT_FALSE(frame->isVisible());
    // Ends this pass's program before the next pass starts another one on the same port.
    app.reset();
  }
}

TEST_F(QuorvexWindowTest, OpenCircuitShowsOnEveryResistance) {
  // 0.005 A lies under the open-circuit limit, so the measured text becomes 开路 while the current
  // itself is still shown. A column without a reading keeps its "-".
  sim.change([](sim::DcResistanceSim::State& s) { s.currentOverride = 0.005f; });
  start();
  handshake();
  confirm(IDC_PHASE_TEST);
  click(IDC_TEST);
  ASSERT_TRUE(waitFor([&] { return text(IDC_MEASURED_LINE_1) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("开路"));
  EXPECT_EQ(text(IDC_CURRENT_1), "0.0050A");
  EXPECT_EQ(text(IDC_CONVERTED_LINE_1), "-");
}

// The assisted test exists for the low-voltage winding. Its button is worked out when a line radio
// button is clicked, not when the winding group changes, so after a change of group it keeps its
// old state until the next such click.
TEST_F(QuorvexWindowTest, MagnetizingTestOnTheLowVoltageSide) {
  start();
  handshake();
  choose(IDC_WINDING, u("低压绕组"));
  ASSERT_TRUE(waitCmd(0x1C, 2000));
  EXPECT_EQ(sim.commands().back().data[0], 3);
  EXPECT_EQ(ctl<QRadioButton>(IDC_RADIO_AB)->text(), "ab");
  EXPECT_FALSE(ctl(IDC_ASSIST_TEST)->isEnabled());  // until a line radio is clicked
  ctl<QRadioButton>(IDC_RADIO_BC)->click();
  EXPECT_TRUE(ctl(IDC_ASSIST_TEST)->isEnabled());
  EXPECT_EQ(text(IDC_HEADING_1), "bc");
  // Another group leaves it as it was until a line radio is clicked again.
  choose(IDC_WINDING, u("中压绕组"));
  EXPECT_TRUE(ctl(IDC_ASSIST_TEST)->isEnabled());
  EXPECT_EQ(ctl<QRadioButton>(IDC_RADIO_AB)->text(), "AB");
  ctl<QRadioButton>(IDC_RADIO_BC)->click();
  EXPECT_FALSE(ctl(IDC_ASSIST_TEST)->isEnabled());
  choose(IDC_WINDING, u("低压绕组"));
  ctl<QRadioButton>(IDC_RADIO_BC)->click();
  // The third 0x1C: the winding was chosen three times, low, medium and low again, and nothing was
  // cleared in between.
  ASSERT_TRUE(waitCmd(0x1C, 2000, 3));
  sim.clearCommands();
  confirm(IDC_ASSIST_TEST);
  auto c = sim.commands();
  EXPECT_EQ(c[0].code, 0x11);
  // Group 3, assisted bc and current code 4 pack into 0x3904. The line code 0x50 that belongs to
  // the bc button has become 0x90.
  EXPECT_EQ(packConditionWord(3, 0x90, 4), c[0].data[1] | (c[0].data[2] << 8));
  EXPECT_EQ(frame->m_conditions.wiringCode, 0x90);
  click(IDC_TEST);
  ASSERT_TRUE(waitFor([&] { return text(IDC_MEASURED_LINE_1) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("1.000Ω"));
  click(IDC_TEST);
  ASSERT_TRUE(waitCmd(0x14, 2000));
}

// An assisted code is its line code plus 0x40, so bc goes from 0x50 to 0x90. The instrument may
// already report 0x90; adding 0x40 to that again would give 0xD0. The view has to select bc and
// still send 0x90.
TEST_F(QuorvexWindowTest, AssistedCodeFromTheInstrumentNeverBecomesD0) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.windingGroup = 3;
    s.wiringCode = 0x90;
  });
  start();
  handshake();
  EXPECT_TRUE(ctl<QRadioButton>(IDC_RADIO_BC)->isChecked());
  EXPECT_EQ(ctl<QRadioButton>(IDC_RADIO_BC)->text(), "bc");
  confirm(IDC_ASSIST_TEST);
  const auto c = sim.commands();
  EXPECT_EQ(unpackConditionWord(c[0].data[1], c[0].data[2]).wiringCode, 0x90);
}

// Opening a stored record overwrites the frame's conditions with those of the record. The next
// test must take its code from the radio buttons and not from there, or the record's 0x90 would be
// used as if it were the line code.
TEST_F(QuorvexWindowTest, AnAssistedStoredRecordLeavesTheNextTestsCodes) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.windingGroup = 3;
    s.wiringCode = 0x50;
  });
  start();
  handshake();
  ASSERT_TRUE(ctl<QRadioButton>(IDC_RADIO_BC)->isChecked());
  // A stored record of an assisted bc test arrives (reply 0x46).
  const QByteArray record = QByteArray::fromHex(
      "244619090507" "0e03020439050102030405060708" "02144b020000803fab2a");
  bool shown = false;
  // Armed before the bytes go out, since the record dialog opens as soon as the reply is handled.
  // The empty body is enough: onModal() closes the dialog.
  onModal<CRecordDlg>([&](CRecordDlg*) { shown = true; });
  sim.sendRaw(record);
  ASSERT_TRUE(waitFor([&] { return shown; }));
  EXPECT_EQ(frame->m_conditions.wiringCode, 0x90);  // the record's own, for its text
  sim.clearCommands();
  confirm(IDC_ASSIST_TEST);
  const auto c = sim.commands();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(unpackConditionWord(c[0].data[1], c[0].data[2]).wiringCode, 0x90);
  // A phase test after it sends the base code the radio buttons show.
  sim.clearCommands();
  confirm(IDC_PHASE_TEST);
  EXPECT_EQ(unpackConditionWord(sim.commands()[0].data[1], sim.commands()[0].data[2]).wiringCode, 0x50);
}

TEST_F(QuorvexWindowTest, UnknownWiringCodeLeavesAllRadiosUnchecked) {
  start();
  // 0x75 matches none of the known wiring codes, and no button may keep a check from before, since
  // it would show a wiring that is not set.
  view->ShowTestConditions(1, 1, 0xFE, 1, 0x75);
  for (int id = IDC_RADIO_A0; id <= IDC_RADIO_D; ++id) EXPECT_FALSE(ctl<QRadioButton>(id)->isChecked()) << id;
  // Yn with 15 A: the list offers at most 1, 5 and 10 A and shows 5 A.
  view->ShowTestConditions(1, 1, 0xFE, 6, 0x71);
  auto* cur = ctl<QComboBox>(IDC_CURRENT);
  ASSERT_EQ(cur->count(), 3);
  EXPECT_EQ(cur->itemText(0), "1A");
  EXPECT_EQ(cur->itemText(1), "5A");
  EXPECT_EQ(cur->itemText(2), "10A");
  EXPECT_EQ(cur->currentText(), "5A");
  // 15 A, code 6, is not in the list. The view's own code moves to 4 together with the entry
  // shown, so what a test sends agrees with what the operator sees.
  EXPECT_EQ(view->m_currentCode, 4);
  view->ShowTestConditions(1, 1, 0x92, 7, 0x71);  // 1 A, 5 A and 10 A's bit 1
  EXPECT_EQ(cur->count(), 3);
  EXPECT_EQ(cur->currentText(), "10A");
  // 20 A, code 7, is not offered either and ends as 10 A, so the code kept is 5 and not the 7 that
  // came in.
  EXPECT_EQ(view->m_currentCode, 5);
}

// Without a neutral the three lines are measured one after the other, each step started by its own
// click and 0x1A. The button names the next step, and after the third reading the phases follow
// from the lines: (3 + 4 - 5) / 2 = 1, then 2 and 3.
TEST_F(QuorvexWindowTest, StarTestInThreeSteps) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.wiringCode = 0x72;
    s.resistance = {3, 5, 4};
  });
  start();
  handshake();
  confirm(IDC_THREE_PHASE_TEST);
  auto* test = ctl<QPushButton>(IDC_TEST);
  const char* steps[] = {"继续测试1", "继续测试2", "暂停"};
  for (int k = 0; k < 3; ++k) {
    click(IDC_TEST);
    EXPECT_EQ(test->text(), u(steps[k]));
    // Locked from the click until the reading is there, so a step cannot be started twice.
    EXPECT_FALSE(test->isEnabled());
    ASSERT_TRUE(waitCmd(0x1A, 2000, k + 1));
    ASSERT_TRUE(waitFor([&] { return test->isEnabled(); })) << k;  // the measurement enables it again
    EXPECT_EQ(text(IDC_MEASURED_LINE_1 + k), QString::fromUtf8(k == 0 ? "3.000Ω" : k == 1 ? "5.000Ω" : "4.000Ω"));
  }
  // The phase values and the rates come with a reply of their own after the third reading, so the
  // test waits for them separately.
  ASSERT_TRUE(waitFor([&] { return text(IDC_PHASE_UNBALANCE) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_PHASE_1), u("1.000Ω"));
  EXPECT_EQ(text(IDC_MEASURED_PHASE_2), u("2.000Ω"));
  EXPECT_EQ(text(IDC_MEASURED_PHASE_3), u("3.000Ω"));
  // Lines: (5 - 3) / mean 4 = 50%. Phases: (3 - 1) / mean 2 = 100%.
  EXPECT_EQ(text(IDC_LINE_UNBALANCE), "50.00%");
  EXPECT_EQ(text(IDC_PHASE_UNBALANCE), "100.00%");
  // "暂停" during a Y run does nothing.
  click(IDC_TEST);
  // Gives a command sent by mistake time to arrive before the list is compared.
  platform::delayMs(100);
  EXPECT_EQ(test->text(), u("暂停"));
  EXPECT_EQ(sim.commandCodes(), (Codes{0x11, 0x58, 0x1A, 0x1A, 0x1A}));
  // As the button does nothing in this state, the run is ended with the emergency stop.
  click(IDC_EMERGENCY_STOP);
  ASSERT_TRUE(waitCmd(0x15, 2000));
}

// Three phases of 1.5 ohm in a delta read 1.5 in parallel with 3, which is 1 ohm, on every line.
// The view has to work back to 1.500 from lines of 1 ohm.
TEST_F(QuorvexWindowTest, DeltaTestShowsPhaseValues) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.wiringCode = 0x73;
    s.resistance = {1, 1, 1};
  });
  start();
  handshake();
  confirm(IDC_THREE_PHASE_TEST);
  for (int k = 0; k < 3; ++k) {
    click(IDC_TEST);
    // The click disables the button and the reading enables it again, so this ends when the step
    // is done.
    ASSERT_TRUE(waitFor([&] { return ctl(IDC_TEST)->isEnabled(); }));
  }
  ASSERT_TRUE(waitFor([&] { return text(IDC_PHASE_UNBALANCE) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_PHASE_2), u("1.500Ω"));
  EXPECT_EQ(text(IDC_LINE_UNBALANCE), "0.00%");
}

// With a neutral each phase is measured directly, so a single 0x13 fills all three columns and the
// phase columns repeat the readings. There are no line values to compare, so the line unbalance
// stays "-"; the phases give (1.02 - 0.99) / 1.0033 = 2.99%.
TEST_F(QuorvexWindowTest, StarWithNeutralMeasuresAllThreeAtOnce) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.wiringCode = 0x71;
    s.resistance = {1.0f, 1.02f, 0.99f};
    s.currentCode = 4;
  });
  start();
  handshake();
  EXPECT_TRUE(ctl<QRadioButton>(IDC_RADIO_YN)->isChecked());
  EXPECT_EQ(text(IDC_HEADING_2), "B0");
  EXPECT_EQ(text(IDC_PHASE_HEADING_1), "RA0");
  confirm(IDC_THREE_PHASE_TEST);
  click(IDC_TEST);
  ASSERT_TRUE(waitCmd(0x13, 2000));
  ASSERT_TRUE(waitFor([&] { return text(IDC_PHASE_UNBALANCE) != "-"; }));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("1.000Ω"));
  EXPECT_EQ(text(IDC_MEASURED_LINE_2), u("1.020Ω"));
  EXPECT_EQ(text(IDC_MEASURED_LINE_3), u("990.0mΩ"));
  EXPECT_EQ(text(IDC_CURRENT_3), "5.0000A");
  EXPECT_EQ(text(IDC_LINE_UNBALANCE), "-");
  EXPECT_EQ(text(IDC_PHASE_UNBALANCE), "2.99%");
  EXPECT_EQ(text(IDC_MEASURED_PHASE_3), u("990.0mΩ"));
}

// Sends good and damaged replies without a hand-shake; current readings are shown all the same.
// Each stage uses a value of its own, so the text tells which reply was the last one accepted.
TEST_F(QuorvexWindowTest, BadLineStillFramesAndShowsOneErrorBox) {
  start();
  // Builds a complete 0x23 reply for channel 1, with the float low byte first.
  const auto current = [](float amps) {
    QByteArray d(1, '\x01');
    std::uint32_t v;
    std::memcpy(&v, &amps, 4);
    for (int i = 0; i < 4; ++i) d.append(static_cast<char>(v >> (8 * i)));
    return sim::DcResistanceSim::replyFrame(0x23, d);
  };
  // Split byte by byte.
  sim.sendByteByByte(current(2.5f), 3);
  ASSERT_TRUE(waitFor([&] { return text(IDC_CURRENT_1) == "2.5000A"; }));
  // Two frames in one burst: both handled, the second last.
  sim.sendBurst({current(1.5f), current(3.5f)});
  ASSERT_TRUE(waitFor([&] { return text(IDC_CURRENT_1) == "3.5000A"; }));
  // Broken frames followed by a good one.
  sim.sendZeroLengthFrame(0x23);
  // current() returns a whole frame; mid(3, 5) takes the channel and the float out of it, after
  // three bytes of frame head, because the send functions add their own framing.
  sim.sendBadTerminator(0x23, current(9.0f).mid(3, 5));
  sim.sendFrame(0x23, current(4.5f).mid(3, 5));
  ASSERT_TRUE(waitFor([&] { return text(IDC_CURRENT_1) == "4.5000A"; }));
  // A "$" in garbage swallows the next reply until the line goes quiet.
  sim::Faults f;
  f.garbageBefore = QByteArray::fromHex("24");
  f.count = 1;
  sim.setFaults(f);
  sim.sendFrame(0x23, current(6.5f).mid(3, 5));
  ASSERT_TRUE(waitFor([&] { return text(IDC_CURRENT_1) == "6.5000A"; }, 4000));
  // The receive error: one box.
  boxes.clear();
  sim.sendReceiveError();
  ASSERT_TRUE(waitFor([&] { return boxes.count() > 0; }));
  // Time for a second box to appear, since the error must be reported once.
  platform::delayMs(100);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), u("下位机数据接收错误，请重复上一次操作"));
  // 0xBA with N = 2 is ignored.
  boxes.clear();
  sim.sendFrame(0xBA, QByteArray(2, '\x01'));
  platform::delayMs(150);
  EXPECT_EQ(boxes.count(), 0);
  // The ignored 0xBA must not count as an answer to a connect either.
  EXPECT_FALSE(inst()->IsConnected());
  // Demagnetizing replies with no dialog open change nothing.
  sim.sendFrame(0x82, QByteArray(1, '\x01'));
  platform::delayMs(50);
  EXPECT_EQ(boxes.count(), 0);
}

// A connect that gets no answer says so after its bound; one that is answered
// hears nothing more of it.
TEST_F(QuorvexWindowTest, AConnectWithoutAnswerIsReportedAfterItsBound) {
  start();
  // The simulator still receives the command but does not reply, so the program has to give up by
  // its own time limit.
  sim::Faults mute;
  mute.noReply = true;
  sim.setFaults(mute);
  boxes.clear();
  frame->action(ID_CONNECT)->trigger();
  // Two seconds on top of the limit keep a slow machine from failing the test.
  ASSERT_TRUE(waitFor([&] { return boxes.count() > 0; }, kConnectReplyMs + 2000));
  EXPECT_EQ(boxes.lastText(), u("设备无应答，连接失败！"));
  EXPECT_EQ(boxes.boxes().back().caption, u("系统提示"));
  EXPECT_FALSE(inst()->IsConnected());
  EXPECT_EQ(frame->action(ID_CONNECT)->text(), u("连接"));

  // Default faults mean a line without faults, so the second connect is answered.
  sim.setFaults(sim::Faults{});
  boxes.clear();
  frame->action(ID_CONNECT)->trigger();
  ASSERT_TRUE(waitFor([&] { return inst()->IsConnected(); }));
  // Waits past the limit on purpose: a timer left running after the answer would report a failure
  // now.
  platform::delayMs(kConnectReplyMs + 300);
  // The success box is in the list as well, so the texts are compared and not the number of boxes.
  for (const auto& b : boxes.boxes()) EXPECT_NE(b.text, u("设备无应答，连接失败！"));
}

// Each command of the chain goes out when the one before it has been answered, so a refused 0x52
// means that 0x53 is not sent. The first box is the one for the successful connect, the second
// asks to repeat.
TEST_F(QuorvexWindowTest, ARefusedCommandAsksToRepeat) {
  start();
  sim.refuseNext(0x52);
  frame->action(ID_CONNECT)->trigger();
  ASSERT_TRUE(waitFor([&] { return boxes.count() >= 2; }));
  EXPECT_EQ(boxes.boxes()[1].text, u("下位机数据接收错误，请重复上一次操作"));
  platform::delayMs(100);
  EXPECT_EQ(sim.commandCodes(), (Codes{0xAA, 0x51, 0x52}));  // the chain stops there
}

// When the line itself disappears, the program closes the port and drops the device, and both
// panes say so. The next connect then asks for the port settings instead of trying the dead line.
TEST_F(QuorvexWindowTest, AVanishedPortClosesAndIsReportedOnce) {
  start();
  handshake();
  sim.hangUp();
  ASSERT_TRUE(waitFor([&] { return boxes.count() > 0; }));
  // Further reads could fail in this time; they must not bring up a second box.
  platform::delayMs(100);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes()[0].caption, "Application Error");
  EXPECT_EQ(boxes.boxes()[0].icon, platform::MsgIcon::Error);
  EXPECT_TRUE(boxes.lastText().startsWith("WARNING:  ReadFile() Failed"));
  EXPECT_EQ(frame->paneText(ID_INDICATOR_PORT), u("没有连接串口"));
  EXPECT_EQ(frame->paneText(ID_INDICATOR_DEVICE), u("没有连接设备"));
  EXPECT_FALSE(inst()->IsPortOpen());
  boxes.clear();
  frame->action(ID_CONNECT)->trigger();
  EXPECT_EQ(boxes.lastText(), u("请先进行端口配置"));
}

// Leaving the program first takes the instrument out of a test, then disconnects, twice, and
// closes the port. The first disconnect waits at least 60 ms after the 0x16.
TEST_F(QuorvexWindowTest, ExitSendsExitTestThenDisconnectTwice) {
  start();
  handshake();
  // Becomes null when the frame is destroyed, which a plain pointer would not show. The test must
  // not touch frame or view after that.
  QPointer<CMainFrame> alive(frame);
  frame->action(ID_EXIT)->trigger();
  EXPECT_FALSE(frame->isVisible());
  // A deleteLater() made outside an event loop stays pending in a test, so the deletion is carried
  // out here explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  ASSERT_TRUE(waitCmd(0xA5, 2000, 2));
  const auto c = sim.commands();
  ASSERT_EQ(sim.commandCodes(), (Codes{0x16, 0xA5, 0xA5}));
  EXPECT_GE(c[1].timeMs - c[0].timeMs, 60);
  EXPECT_FALSE(inst()->IsPortOpen());
}

TEST_F(QuorvexWindowTest, DeviceNumberKeys) {
  start();
  handshake();
  auto* edit = ctl<CQvNumEdt>(IDC_DEVICE_NUMBER);
  edit->clear();
  // Seven keys, of which "-" is refused, leave six characters; "3" makes seven, and still nothing
  // has been sent.
  QTest::keyClicks(edit, "ab-C 12");
  EXPECT_EQ(edit->text(), "abC 12");  // "-" dropped
  QTest::keyClicks(edit, "3");
  EXPECT_TRUE(sim.commands().empty());
  QTest::keyClicks(edit, "4");  // eight characters: sent
  ASSERT_TRUE(waitCmd(0x58, 2000));
  EXPECT_EQ(sim.state().deviceNumber, "abC 1234");
  QTest::keyClicks(edit, "5");  // a ninth does nothing
  EXPECT_EQ(edit->text(), "abC 1234");
  // The full field refuses further characters but still lets the operator delete.
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "abC 123");
}

// Opening a stored record replaces the frame's conditions, the view's test time and the model's
// texts, all from one reply. The grid keeps showing what it showed before.
TEST_F(QuorvexWindowTest, AStoredRecordFillsTheConditionsAndTheModel) {
  sim::DcResistanceSim::Record r;
  r.time = QDateTime(QDate(2014, 3, 2), QTime(9, 5, 7));
  r.windingGroup = 3;
  r.wiringCode = 0x72;
  r.currentCode = 3;
  r.tap = 12;
  r.deviceNumber = "AB123456";
  r.conversionSwitch = 1;
  r.material = 2;
  r.testTemperature = 20;
  r.referenceTemperature = 75;
  r.values = {3, 5, 4};
  sim.addRecord(r);
  start();
  handshake();
  bool shown = false;
  // The wait is set up before the command, and the dialog closes by itself once it has been seen.
  onModal<CRecordDlg>([&](CRecordDlg*) { shown = true; });
  inst()->OpenRecord(1);
  ASSERT_TRUE(waitFor([&] { return shown; }));
  const TestConditions& c = frame->m_conditions;
  EXPECT_EQ(c.testTime, "2014-3-2 9:5:7");
  EXPECT_EQ(view->m_testTime, "2014-3-2 9:5:7");
  EXPECT_EQ(c.windingGroup, 3);
  EXPECT_EQ(c.wiringCode, 0x72);
  EXPECT_EQ(c.currentCode, 3);
  EXPECT_EQ(c.tap, 12);
  EXPECT_EQ(c.deviceNumber, "AB123456");
  EXPECT_EQ(c.conversionSwitch, 1);
  EXPECT_EQ(c.material, 2);
  const ResultTexts& t = view->m_model.texts;
  EXPECT_EQ(t.convertedLine[0], u("3.000Ω"));
  EXPECT_EQ(t.measuredLine[0], u("2.467Ω"));  // 3 x 255 / 310
  // The third star phase: (5 + 4 - 3) / 2.
  EXPECT_EQ(t.convertedPhase[2], u("3.000Ω"));
  EXPECT_EQ(t.lineUnbalance, "50.00%");
  // The grid is not redrawn for a stored record.
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), "-");
  const QString section = view->BuildResultText(3, true);
  // Stored records have 18 blanks before the first heading, and group 3 gets lower-case letters.
  EXPECT_TRUE(section.startsWith(QString(18, ' ') + "rab            rbc            rca")) << section.toStdString();
  EXPECT_TRUE(section.endsWith(u("折算温度：75℃\t测试温度：20℃\t绕组材料：铜")));
}

// Goes through the ways a save can end: written, refused by the operator, replaced, cancelled and
// failed. The text is the same each time, so expected serves for the whole test.
TEST_F(QuorvexWindowTest, SaveWritesTheRecordTextAsGbk) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.resistance = {0.8225806f, 1, 1};
    s.conversionSwitch = 1;
    s.material = 2;
    s.testTemperature = 20;
    s.referenceTemperature = 75;
    s.currentCode = 4;
  });
  start();
  handshake();
  confirm(IDC_PHASE_TEST);
  click(IDC_TEST);
  ASSERT_TRUE(waitFor([&] { return text(IDC_MEASURED_LINE_1) != "-"; }));
  click(IDC_TEST);  // pause: the toolbar is back
  ASSERT_TRUE(waitCmd(0x14, 2000));
  QStringList asked;
  QString answer = folder.file("abc");
  // Stands in for the file dialog. It refers to answer, so changing that variable decides what the
  // next save gets, and asked keeps the suggested name and filter.
  CMainFrame::setSaveFileChooser([&](QWidget*, const QString& name, const QString& filter) {
    asked << name << filter;
    return answer;
  });
  frame->action(ID_SAVE_REPORT)->trigger();
  EXPECT_EQ(asked, (QStringList{u("测试记录"), u("数据文件(*.txt)")}));
  QByteArray bytes;
  ASSERT_TRUE(platform::readWholeFile(folder.file("abc.txt"), &bytes));
  const QString expected = u("\t\t\t测试记录\r\n设备编号：20260001\r\n测试时间：") + frame->m_conditions.testTime +
                           u("\r\n测试电流：5A\r\n分接档位：1\r\n测试通道：高压侧\t分相\tA0\r\n"
                             "              RA0\r\n折算电阻：1.000Ω\r\n实测电阻：822.5mΩ\r\n"
                             "折算温度：75℃\t测试温度：20℃\t绕组材料：铜");
  // Whole files are compared, so a byte-order mark or an extra line end would show.
  EXPECT_EQ(bytes, recordFileBytes(expected));
  EXPECT_EQ(app->ReportText, expected);
  EXPECT_TRUE(bytes.contains("822.5m\xA6\xB8\r\n"));  // GBK, CR LF
  EXPECT_EQ(boxes.count(), 0);

  // "abc" again: abc.txt exists, and the dialog only asked about "abc".
  ASSERT_TRUE(platform::writeFileAtomically(folder.file("abc.txt"), "old"));
  // The program adds .txt after the dialog has closed, so the dialog could not ask about the file
  // that is really overwritten, and the program has to. With No the file keeps its content.
  boxes.queueAnswer(platform::MbNo);
  frame->action(ID_SAVE_REPORT)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().endsWith(u("”已存在。\r\n要替换它吗？")));
  ASSERT_TRUE(platform::readWholeFile(folder.file("abc.txt"), &bytes));
  EXPECT_EQ(bytes, "old");
  boxes.queueAnswer(platform::MbYes);
  frame->action(ID_SAVE_REPORT)->trigger();
  ASSERT_TRUE(platform::readWholeFile(folder.file("abc.txt"), &bytes));
  EXPECT_EQ(bytes, recordFileBytes(expected));
  // A name the dialog confirmed itself is written without a second question.
  boxes.clear();
  // Here the name already ends in .txt and is the one the dialog itself would have asked about.
  answer = folder.file("abc.txt");
  frame->action(ID_SAVE_REPORT)->trigger();
  EXPECT_EQ(boxes.count(), 0);

  // Cancelled: nothing is written.
  answer.clear();
  frame->action(ID_SAVE_REPORT)->trigger();
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(QDir(folder.path()).entryList({"*.txt"}), QStringList{"abc.txt"});

  // A folder that is not there: the operator is told, nothing else changes.
  answer = folder.file("gone/abc");
  frame->action(ID_SAVE_REPORT)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(u("测试记录未能保存到“") + folder.file("gone/abc.txt") + u("”：")));
  EXPECT_EQ(boxes.boxes()[0].caption, u("系统提示"));
  EXPECT_EQ(text(IDC_MEASURED_LINE_1), u("822.5mΩ"));
}

TEST_F(QuorvexWindowTest, AStoredRecordIsShownAndPrintedOnTheInstrument) {
  sim::DcResistanceSim::Record r;
  r.time = QDateTime(QDate(2014, 3, 2), QTime(9, 5, 7));
  r.windingGroup = 1;
  r.wiringCode = 0x90;
  r.currentCode = 5;
  r.tap = 3;
  r.deviceNumber = "QV000017";
  r.conversionSwitch = 2;
  r.values = {1.5f, 0, 0};
  sim.addRecord(r);
  start();
  handshake();
  // The history dialog normally sets the header line when a row is opened. This record is opened
  // directly, so the test sets header and number itself; 7 is not the number opened, which shows
  // that printing uses m_recordIndex.
  app->RecordHeaderText = u("已存储数据总数：1条  剩余空间数：99条  第1条\r\n");
  inst()->m_recordIndex = 7;
  QString shown;
  bool done = false;
  onModal<CRecordDlg>([&](CRecordDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle(), u("测试记录"));
    shown = dlg->m_text;
    auto* print = dlg->findChild<QPushButton*>("IDC_RECORD_PRINT");
    EXPECT_EQ(print->text(), u("仪器打印"));
    print->click();
    print->click();
    // Two clicks, two print commands: the button is not locked after the first.
    EXPECT_TRUE(waitCmd(0x37, 2000, 2));
    EXPECT_TRUE(dlg->isVisible());  // printing leaves the dialog open
    EXPECT_EQ(dlg->findChild<QPushButton*>("IDCANCEL")->text(), u("退出"));
    dlg->findChild<QPushButton*>("IDCANCEL")->click();
    done = true;
  });
  inst()->OpenRecord(1);
  ASSERT_TRUE(waitFor([&] { return done; }));
  // The header's own line end and one more leave a blank line before the title. Code 0x90 is an
  // assisted bc test, so there is one column, headed RBC.
  EXPECT_EQ(shown, u("已存储数据总数：1条  剩余空间数：99条  第1条\r\n\r\n"
                     "\t\t\t测试记录\r\n设备编号：QV000017\r\n测试时间：2014-3-2 9:5:7\r\n"
                     "测试电流：10A\r\n分接档位：3\r\n测试通道：高压侧\t助磁\tbc\r\n"
                     "                  RBC\r\n实测电阻：1.500Ω"));
  std::vector<sim::DcResistanceSim::Command> prints;
  for (const auto& c : sim.commands())
    if (c.code == 0x37) prints.push_back(c);
  ASSERT_EQ(prints.size(), 2u);
  EXPECT_EQ(prints[0].data[0], 7);
  EXPECT_EQ(prints[1].data[0], 7);
}

namespace {
// The three varied arguments are enough to tell the rows apart; conversion is off, so the value is
// stored as measured.
sim::DcResistanceSim::Record storedRecord(int day, std::uint8_t current, float value) {
  sim::DcResistanceSim::Record r;
  r.time = QDateTime(QDate(2014, 3, day), QTime(9, 30, 0));
  r.currentCode = current;
  r.conversionSwitch = 2;
  r.values = {value, 0, 0};
  return r;
}
// Joins the three columns of each row, so a whole list is compared in one expectation and a
// failure prints it.
QStringList rowTexts(QTableWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->rowCount(); ++r)
    rows << list->item(r, 0)->text() + "|" + list->item(r, 1)->text() + "|" + list->item(r, 2)->text();
  return rows;
}
}  // namespace

// Works through the history dialog in one session, because the steps depend on each other: the
// deleted record changes the numbers, and what the list shows after a clear is what the delete
// left. The commands are cleared before each step so that the indexes start at 0.
TEST_F(QuorvexWindowTest, RecordStoreListsOpensDeletesAndClears) {
  sim.addRecord(storedRecord(2, 4, 1.5f));
  sim.addRecord(storedRecord(3, 7, 2.5f));
  sim.addRecord(storedRecord(4, 0, 3.5f));
  start();
  handshake();
  bool done = false;
  QString recordText;
  onModal<CHisDlg>([&](CHisDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle(), u("历史数据"));
    EXPECT_TRUE(waitFor([&] { return dlg->m_list->rowCount() == 3; }));
    EXPECT_EQ(dlg->m_count->text(), "3");
    EXPECT_EQ(dlg->m_free->text(), "97");
    // Used and free places add up to 100, here 3 + 97.
    EXPECT_EQ(dlg->m_summary, u("已存储数据总数：3条  剩余空间数：97条"));
    EXPECT_EQ(rowTexts(dlg->m_list),
              (QStringList{"1|14-3-2 9:30:0|5A", "2|14-3-3 9:30:0|20A", "3|14-3-4 9:30:0|"}));
    QStringList headings;
    for (int c = 0; c < 3; ++c) headings << dlg->m_list->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headings, (QStringList{u("序号"), u("存储时间"), u("电流档位")}));
    // 0x31, then 0x32 from 1 for 3; the rows came in one burst.
    ASSERT_GE(sim.commands().size(), 2u);
    EXPECT_EQ(sim.commands()[0].code, 0x31);
    EXPECT_EQ(sim.commands()[1].code, 0x32);
    EXPECT_EQ(sim.commands()[1].data[0], 1);
    EXPECT_EQ(sim.commands()[1].data[1], 3);
    EXPECT_TRUE(sim.state().browsingRecords);

    // Nothing selected: open and delete send nothing.
    sim.clearCommands();
    dlg->findChild<QPushButton*>("IDC_OPEN_RECORD")->click();
    dlg->findChild<QPushButton*>("IDC_DELETE_RECORD")->click();
    // Without this pause the check below would pass simply because nothing had arrived yet.
    platform::delayMs(100);
    EXPECT_TRUE(sim.commands().empty());

    // Open the second row: 0x36 with 2, the record dialog over this one.
    onModal<CRecordDlg>([&](CRecordDlg* rec) {
      recordText = rec->m_text;
      rec->findChild<QPushButton*>("IDC_RECORD_PRINT")->click();
      EXPECT_TRUE(waitCmd(0x37, 2000));
      rec->reject();
    });
    // Rows count from 0 and records from 1, so row 1 is record 2, the number sent with 0x36 and
    // later with 0x37.
    dlg->m_list->selectRow(1);
    dlg->findChild<QPushButton*>("IDC_OPEN_RECORD")->click();
    EXPECT_TRUE(waitFor([&] { return !recordText.isEmpty(); }));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(sim.commands()[0].code, 0x36);
    EXPECT_EQ(sim.commands()[0].data[0], 2);
    EXPECT_EQ(sim.commands()[1].code, 0x37);
    EXPECT_EQ(sim.commands()[1].data[0], 2);  // the number in the row's first column
    EXPECT_EQ(app->RecordHeaderText, u("已存储数据总数：3条  剩余空间数：97条  第2条\r\n"));

    // Delete the first row: 0x35 with its position, then 0x31 a second later,
    // and the list comes again.
    sim.clearCommands();
    // Deleting sends the row's position, 0 for the first row, and not the number 1 in its first
    // column that opening would send.
    dlg->m_list->selectRow(0);
    dlg->findChild<QPushButton*>("IDC_DELETE_RECORD")->click();
    EXPECT_TRUE(waitFor([&] { return dlg->m_count->text() == "2" && dlg->m_list->rowCount() == 2; }));
    const auto c = sim.commands();
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0].code, 0x35);
    EXPECT_EQ(c[0].data[0], 0);
    EXPECT_EQ(c[1].code, 0x31);
    // The instrument gets about a second to remove the record before it is asked for the count;
    // 900 leaves room for the timer.
    EXPECT_GE(c[1].timeMs - c[0].timeMs, 900);
    // The remaining records are numbered again from 1, so a number from before the delete no
    // longer names the same record.
    EXPECT_EQ(rowTexts(dlg->m_list), (QStringList{"1|14-3-3 9:30:0|20A", "2|14-3-4 9:30:0|"}));
    EXPECT_EQ(dlg->m_free->text(), "98");

    // Clear: 0x34 only, the list stays until it is asked again.
    sim.clearCommands();
    dlg->findChild<QPushButton*>("IDC_CLEAR_RECORDS")->click();
    EXPECT_TRUE(waitCmd(0x34, 2000));
    platform::delayMs(100);
    EXPECT_EQ(sim.commandCodes(), Codes{0x34});
    EXPECT_TRUE(sim.records().empty());
    EXPECT_EQ(dlg->m_list->rowCount(), 2);

    // Close: 0x39.
    sim.clearCommands();
    dlg->findChild<QPushButton*>("IDCANCEL")->click();
    EXPECT_FALSE(dlg->isVisible());
    done = true;
  });
  frame->action(ID_HISTORY)->trigger();
  EXPECT_TRUE(done);
  EXPECT_TRUE(recordText.contains(u("测试电流：20A")));
  // Closing ends the browsing on the instrument, which entered it when the list was asked for.
  ASSERT_TRUE(waitCmd(0x39, 2000));
  EXPECT_FALSE(sim.state().browsingRecords);
  // Later replies change nothing.
  CHisDlg* dlg = frame->m_pHisDlg;
  // The dialog object stays after closing, so replies that arrive later could still reach it; it
  // has to ignore them.
  ASSERT_NE(dlg, nullptr);
  sim.sendFrame(0x41, QByteArray(1, '\x25'));
  sim.sendFrame(0x42, QByteArray("\x05\x09\x1e\x00\x0e\x03\x02\x04", 8));
  sim.sendFrame(0xBC, QByteArray(1, '\x01'));  // a reply that shows, so the two before were handled
  // Replies are handled in order, so once this box is up the two before it have been dealt with,
  // and unchanged texts mean they were ignored.
  ASSERT_TRUE(waitFor([&] { return boxes.count() == 1; }));
  EXPECT_EQ(dlg->m_count->text(), "2");
  EXPECT_EQ(dlg->m_list->rowCount(), 2);
  EXPECT_TRUE(sim.commandCodes() == Codes{0x39});
}

TEST_F(QuorvexWindowTest, RecordStoreCountsAndRowsAsSent) {
  start();
  handshake();
  bool done = false;
  onModal<CHisDlg>([&](CHisDlg* dlg) {
    EXPECT_TRUE(waitFor([&] { return dlg->m_count->text() == "0"; }));
    EXPECT_EQ(dlg->m_free->text(), "100");
    EXPECT_TRUE(waitCmd(0x32, 2000));
    EXPECT_EQ(sim.commands().back().data[1], 0);  // count 0 is still asked for
    // 37 stored: 37 and 63, and 0x32 for 37 from 1.
    sim.sendFrame(0x41, QByteArray(1, '\x25'));
    EXPECT_TRUE(waitFor([&] { return dlg->m_count->text() == "37"; }));
    EXPECT_EQ(dlg->m_free->text(), "63");
    EXPECT_TRUE(waitCmd(0x32, 2000, 2));
    EXPECT_EQ(sim.commands().back().data[0], 1);
    EXPECT_EQ(sim.commands().back().data[1], 37);
    sim.sendFrame(0x42, QByteArray("\x05\x09\x1e\x00\x0e\x03\x02\x04", 8));
    sim.sendFrame(0x42, QByteArray("\x06\x17\x3b\x3b\x63\x0c\x1f\x09", 8));  // current code 9: no text
    EXPECT_TRUE(waitFor([&] { return dlg->m_list->rowCount() == 2; }));
    EXPECT_EQ(rowTexts(dlg->m_list), (QStringList{"5|14-3-2 9:30:0|5A", "6|99-12-31 23:59:59|"}));
    // The close box ends the browsing too.
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    done = true;
  });
  frame->action(ID_HISTORY)->trigger();
  EXPECT_TRUE(done);
  ASSERT_TRUE(waitCmd(0x39, 2000));
}

// The dialog starts from what the instrument reported, sends 0x59 at each OK and stays open. Frame
// and view take over the sent values, while 取消 leaves everything as the last OK set it.
TEST_F(QuorvexWindowTest, ConversionSettingsShowSendAndStayOpen) {
  sim.change([](sim::DcResistanceSim::State& s) {
    s.conversionSwitch = 2;
    s.material = 2;
    s.testTemperature = 246;
    s.referenceTemperature = 75;
    s.testOrder = 2;
  });
  start();
  handshake();
  bool done = false;
  onModal<CSetDlg>([&](CSetDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle(), u("温度折算设置"));
    // One entry for each value of a byte: 0 to 200 stand for themselves and 201 to 255 for -55 to
    // -1.
    EXPECT_EQ(dlg->m_testList->count(), 256);
    EXPECT_EQ(dlg->m_testList->itemText(0), "-55");
    EXPECT_EQ(dlg->m_testList->itemText(255), "200");
    // What the instrument has: 关 (three lists disabled), 铜, -10 and 75.
    EXPECT_EQ(dlg->m_switchList->currentText(), u("关"));
    EXPECT_EQ(dlg->m_materialList->currentText(), u("铜"));
    EXPECT_EQ(dlg->m_testList->currentText(), "-10");
    EXPECT_EQ(dlg->m_referenceList->currentText(), "75");
    for (QComboBox* c : {dlg->m_materialList, dlg->m_testList, dlg->m_referenceList}) EXPECT_FALSE(c->isEnabled());
    // OK without changes: 2, 2, 246, 75 and the test order; the dialog stays.
    auto* ok = dlg->findChild<QPushButton*>("IDOK");
    ok->click();
    EXPECT_TRUE(waitCmd(0x59, 2000));
    auto c = sim.commands().back();
    // The bytes are switch, material, test temperature, reference temperature and test order. The
    // order is not set in this dialog but is part of the command, so it must go out unchanged.
    EXPECT_EQ((Codes{c.data[0], c.data[1], c.data[2], c.data[3], c.data[4]}), (Codes{2, 2, 246, 75, 2}));
    EXPECT_TRUE(dlg->isVisible());
    // "开" enables the lists at once, "关" disables them again.
    auto pick = [](QComboBox* box, const QString& entry) {
      box->setCurrentIndex(box->findText(entry));
      emit box->activated(box->currentIndex());
    };
    pick(dlg->m_switchList, u("开"));
    EXPECT_TRUE(dlg->m_testList->isEnabled());
    pick(dlg->m_switchList, u("关"));
    EXPECT_FALSE(dlg->m_testList->isEnabled());
    pick(dlg->m_switchList, u("开"));
    // The byte of -55, 0 and 200.
    const struct {
      const char* test;
      const char* reference;
      std::uint8_t testByte, referenceByte;
    } cases[] = {{"-55", "0", 201, 0}, {"0", "200", 0, 200}, {"200", "-1", 200, 255}};
    // One 0x59 has been counted already, so the first pass waits for the second.
    int n = 1;
    for (const auto& k : cases) {
      pick(dlg->m_materialList, u("铝"));
      pick(dlg->m_testList, k.test);
      pick(dlg->m_referenceList, k.reference);
      ok->click();
      EXPECT_TRUE(waitCmd(0x59, 2000, ++n));
      c = sim.commands().back();
      // A negative temperature is sent as 256 plus the value: -55 gives 201 and -1 gives 255.
      EXPECT_EQ((Codes{c.data[0], c.data[1], c.data[2], c.data[3], c.data[4]}),
                (Codes{1, 1, k.testByte, k.referenceByte, 2}))
          << k.test;
    }
    // The frame and the view follow.
    EXPECT_EQ(frame->m_conditions.conversionSwitch, 1);
    EXPECT_EQ(frame->m_conditions.material, 1);
    EXPECT_EQ(frame->m_conditions.testTemperature, 200);
    EXPECT_EQ(frame->m_conditions.referenceTemperature, 255);
    EXPECT_EQ(text(IDC_CONVERSION_SWITCH), u("开"));
    EXPECT_EQ(text(IDC_MATERIAL), u("铝"));
    EXPECT_EQ(text(IDC_TEST_TEMPERATURE), u("200℃"));
    EXPECT_EQ(text(IDC_REFERENCE_TEMPERATURE), u("-1℃"));
    // "取消" sends nothing.
    sim.clearCommands();
    dlg->findChild<QPushButton*>("IDCANCEL")->click();
    EXPECT_FALSE(dlg->isVisible());
    done = true;
  });
  frame->action(ID_CONVERSION_SETTINGS)->trigger();
  EXPECT_TRUE(done);
  platform::delayMs(100);
  EXPECT_TRUE(sim.commands().empty());
  // The last temperature confirmed with OK; the cancel did not take it back.
  EXPECT_EQ(sim.state().testTemperature, 200);
}

// 0x59 carries the test order too. If the dialog sent the order from the hand-shake, it would
// quietly undo the operator's later choice; it has to send 3.
TEST_F(QuorvexWindowTest, ConversionSettingsKeepTheTestOrderTheOperatorChose) {
  start();
  handshake();
  choose(IDC_ORDER, u("CA→AB→BC"));
  ASSERT_TRUE(waitCmd(0x1D, 2000));
  onModal<CSetDlg>([&](CSetDlg* dlg) {
    dlg->findChild<QPushButton*>("IDOK")->click();
    EXPECT_TRUE(waitCmd(0x59, 2000));
  });
  frame->action(ID_CONVERSION_SETTINGS)->trigger();
  EXPECT_EQ(sim.commands().back().data[4], 3);
  EXPECT_EQ(sim.state().testOrder, 3);
}

// Progress replies reach the dialog only while m_demagnetizingOpen is set: a start sets it, and a
// cancel, the end reply or closing the dialog clears it. The test sends progress in each of these
// states and checks whether the dialog follows.
TEST_F(QuorvexWindowTest, DemagnetizingOnBcWithProgressStopAndClose) {
  sim.change([](sim::DcResistanceSim::State& s) {
    // A progress reply every 40 ms keeps the run short and makes each wait below cover several of
    // them.
    s.intervalMs = 40;
    s.chargeCurrent = 10.0f;
    s.dischargeCurrent = 5.0f;
  });
  start();
  handshake();
  bool done = false;
  onModal<CXCDlg>([&](CXCDlg* dlg) {
    EXPECT_EQ(dlg->windowTitle(), u("消磁"));
    EXPECT_TRUE(dlg->m_ab->isChecked());
    EXPECT_FALSE(dlg->m_busy->isVisible());
    // Progress before any start is not this dialog's.
    sim.sendFrame(0x81, QByteArray(9, '\x01'));
    // Used as a marker: it brings up a box, and by then the progress sent before it has been
    // handled.
    sim.sendFrame(0xBC, QByteArray(1, '\x01'));
    EXPECT_TRUE(waitFor([&] { return boxes.count() == 1; }));
    EXPECT_TRUE(dlg->m_progress->text().isEmpty());
    // Start on BC: 0x71 with 2, then the instrument's progress.
    dlg->m_bc->setChecked(true);
    dlg->findChild<QPushButton*>("IDOK")->click();
    EXPECT_TRUE(waitCmd(0x71, 2000));
    EXPECT_EQ(sim.commands().back().data[0], 2);
    EXPECT_TRUE(frame->m_demagnetizingOpen);
    // The instrument counts progress in steps of 5 percent, so 15 is its third step.
    EXPECT_TRUE(waitFor([&] { return dlg->m_progress->text() == "15"; }));
    EXPECT_TRUE(dlg->m_busy->isVisible());
    EXPECT_EQ(dlg->m_busy->text(), u("正在消磁，请稍候……"));
    EXPECT_EQ(dlg->m_charge->text(), "10.00");
    EXPECT_EQ(dlg->m_discharge->text(), "5.00");
    // Cancel: 0x72 stops the stream; the dialog stays open.
    dlg->findChild<QPushButton*>("IDABORT")->click();
    EXPECT_TRUE(waitCmd(0x72, 2000));
    EXPECT_FALSE(sim.state().demagnetizing);
    // The first wait lets replies already under way arrive; the second spans more than three
    // intervals, in which the text must not move.
    platform::delayMs(150);
    const QString stopped = dlg->m_progress->text();
    platform::delayMs(150);
    EXPECT_EQ(dlg->m_progress->text(), stopped);
    EXPECT_TRUE(dlg->isVisible());
    // No end reply follows a cancel: the dialog itself says the run was
    // cancelled, with the progress back at 0, and a progress reply still on
    // its way changes nothing.
    EXPECT_EQ(stopped, "0");
    EXPECT_TRUE(dlg->m_busy->isVisible());
    EXPECT_EQ(dlg->m_busy->text(), u("消磁已取消"));
    EXPECT_FALSE(frame->m_demagnetizingOpen);
    sim.sendFrame(0x81, QByteArray("\x00\x00\x20\x41\x00\x00\xA0\x40\x09", 9));
    sim.sendFrame(0xBC, QByteArray(1, '\x01'));
    EXPECT_TRUE(waitFor([&] { return boxes.count() == 2; }));
    // The progress byte 9 would have shown as 45.
    EXPECT_EQ(dlg->m_progress->text(), "0");
    EXPECT_EQ(dlg->m_busy->text(), u("消磁已取消"));
    // Start again and let it run to its end (0x82): the text goes, the
    // values stay, and the frame stops routing progress to the dialog.
    dlg->findChild<QPushButton*>("IDOK")->click();
    EXPECT_TRUE(
        waitFor([&] { return dlg->m_busy->isVisible() && dlg->m_busy->text() == u("正在消磁，请稍候……"); }));
    EXPECT_TRUE(waitFor([&] { return dlg->m_progress->text() == "100"; }));
    // The flag is cleared by the end reply, which comes after the last progress, so 100 on the
    // display is not yet the end.
    EXPECT_TRUE(waitFor([&] { return !frame->m_demagnetizingOpen; }));
    EXPECT_FALSE(dlg->m_busy->isVisible());
    EXPECT_EQ(dlg->m_charge->text(), "10.00");
    // A progress of 21 is shown as it comes, while demagnetizing runs.
    frame->m_demagnetizingOpen = true;
    QByteArray d("\x00\x00\x20\x41\x00\x00\xA0\x40\x15", 9);
    sim.sendFrame(0x81, d);
    EXPECT_TRUE(waitFor([&] { return dlg->m_progress->text() == "105"; }));
    // The close box: 0x73, the flag cleared.
    sim.clearCommands();
    dlg->close();
    EXPECT_FALSE(dlg->isVisible());
    done = true;
  });
  frame->action(ID_DEMAGNETIZE)->trigger();
  EXPECT_TRUE(done);
  ASSERT_TRUE(waitCmd(0x73, 2000));
  EXPECT_FALSE(frame->m_demagnetizingOpen);
  // Later progress changes nothing.
  CXCDlg* dlg = frame->m_pXCDlg;
  sim.sendFrame(0x81, QByteArray("\x00\x00\x20\x41\x00\x00\xA0\x40\x07", 9));
  sim.sendFrame(0xBC, QByteArray(1, '\x01'));
  // The third marker box. The progress byte 7 would have changed the text to 35 had it reached the
  // closed dialog.
  ASSERT_TRUE(waitFor([&] { return boxes.count() == 3; }));
  EXPECT_EQ(dlg->m_progress->text(), "105");
  EXPECT_EQ(sim.commandCodes(), Codes{0x73});
}

// Escape is another way out of the dialog. It sends the closing 0x73 although no run was started,
// and no 0x72, as there is nothing to cancel.
TEST_F(QuorvexWindowTest, DemagnetizingDialogClosedWithoutAStartStillSends73) {
  start();
  handshake();
  onModal<CXCDlg>([&](CXCDlg* dlg) {
    QTest::keyClick(dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
  });
  frame->action(ID_DEMAGNETIZE)->trigger();
  ASSERT_TRUE(waitCmd(0x73, 2000));
  EXPECT_EQ(sim.commandCodes(), Codes{0x73});
}

// The export writes the record text into a new document in the Report folder and asks the desktop
// to open it. Making the document and opening it can fail separately, and each failure has its own
// message.
TEST_F(QuorvexWindowTest, WordExportMakesANewDocumentAndShowsIt) {
  sim.change([](sim::DcResistanceSim::State& s) {
    // "<", "&" and a control character come as 0x0C, 0xF6 and 0xD1.
    s.deviceNumber = QStringLiteral("<&") + QChar(0x01) + QStringLiteral("AB123");
    s.conversionSwitch = 2;
  });
  start();
  handshake();
  // Takes the place of the desktop: it notes the paths that would be opened and can be told to
  // report a failure.
  office::OpenPathRecorder opened;
  frame->action(ID_WORD_EXPORT)->trigger();
  EXPECT_EQ(boxes.count(), 0);
  ASSERT_EQ(opened.paths().size(), 1);
  const QString path = opened.paths()[0];
  EXPECT_TRUE(path.startsWith(CQuorvexApp::GetAppFolder() + u("/Report/测试记录-")));
  EXPECT_TRUE(path.endsWith(".docx"));
  office::TemplateDocument doc;
  office::Error err;
  ASSERT_TRUE(doc.open(path, &err)) << err.text.toStdString();
  // Line by line the record text; the control character is gone, "<" and "&" stay.
  QString expected = app->ReportText;
  // Brings the record text to the form bodyText() returns: one line feed per line, blanks for
  // tabs, no control character.
  expected.replace("\r\n", "\n").replace('\t', ' ').remove(QChar(0x01));
  EXPECT_EQ(doc.bodyText(), expected);
  EXPECT_TRUE(doc.bodyText().contains(u("设备编号：<&AB123\n")));
  EXPECT_TRUE(doc.bodyText().startsWith(u("   测试记录\n")));
  // A second export is a document of its own.
  frame->action(ID_WORD_EXPORT)->trigger();
  ASSERT_EQ(opened.paths().size(), 2);
  EXPECT_NE(opened.paths()[1], path);
  EXPECT_TRUE(QFileInfo::exists(path));

  // The document cannot be made (Report is a file): the operator is told and
  // nothing is shown.
  ASSERT_TRUE(QDir(CQuorvexApp::GetAppFolder() + "/Report").removeRecursively());
  // A file with the folder's name keeps the program from creating the folder.
  ASSERT_TRUE(platform::writeFileAtomically(CQuorvexApp::GetAppFolder() + "/Report", "x"));
  frame->action(ID_WORD_EXPORT)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(u("测试记录未能生成 Word 文档：")));
  EXPECT_EQ(opened.paths().size(), 2);
  // The desktop refuses to show it: said too.
  ASSERT_TRUE(QFile::remove(CQuorvexApp::GetAppFolder() + "/Report"));
  // The folder can be created again, so this export makes its document and fails only at the
  // opening.
  opened.setResult(false);
  boxes.clear();
  frame->action(ID_WORD_EXPORT)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(u("Word 文档已生成，但未能打开：")));
}

// A save that fails for lack of space must leave the earlier file as it was and tell the operator,
// and the same program must be able to save once there is room.
TEST_F(QuorvexWindowTest, AFullDiskIsReportedAndKeepsTheOldRecordFile) {
  FullDisk disk;
  start();
  handshake();
  // Written before the disk is filled, so that there is an old record to lose. The chosen name
  // ends in .txt, so the program does not ask about replacing it.
  ASSERT_TRUE(platform::writeFileAtomically(disk.file("rec.txt"), "old record"));
  CMainFrame::setSaveFileChooser([&](QWidget*, const QString&, const QString&) { return disk.file("rec.txt"); });
  office::OpenPathRecorder opened;
  disk.fill();
  frame->action(ID_SAVE_REPORT)->trigger();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_TRUE(boxes.lastText().startsWith(u("测试记录未能保存到“") + disk.file("rec.txt")));
  QByteArray bytes;
  ASSERT_TRUE(platform::readWholeFile(disk.file("rec.txt"), &bytes));
  EXPECT_EQ(bytes, "old record");
  if (disk.mounted()) {  // the document layer has no write seam of its own
    frame->action(ID_WORD_EXPORT)->trigger();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.lastText().startsWith(u("测试记录未能生成 Word 文档：")));
    EXPECT_TRUE(opened.paths().isEmpty());
  }
  // Room again: both work.
  disk.release();
  boxes.clear();
  frame->action(ID_SAVE_REPORT)->trigger();
  frame->action(ID_WORD_EXPORT)->trigger();
  EXPECT_EQ(boxes.count(), 0);
  ASSERT_TRUE(platform::readWholeFile(disk.file("rec.txt"), &bytes));
  // The record title's three tabs show that the new text has now replaced the old one.
  EXPECT_TRUE(bytes.startsWith("\t\t\t"));
  // One path in all: the export on the full disk did not get as far as opening anything.
  EXPECT_EQ(opened.paths().size(), 1);
  // Ends the program while disk still exists; TearDown() runs only after the test's local
  // variables are gone.
  app.reset();
}

namespace {
// Run with the 1366 x 768 screen of a field laptop (tests/testing/screens/).
class FieldLaptopQuorvex : public QuorvexWindowTest {
 protected:
  void SetUp() override {
    // The base part brings up the simulator and the ports and has to come first. A run with any
    // other screen size stops here instead of passing on a larger screen.
    QuorvexWindowTest::SetUp();
    screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1366, 768));
  }
  // frameGeometry() includes the title bar and borders, so a window counts as fitting only if
  // those are on the screen as well.
  bool onScreen(QWidget* w) { return screen->availableGeometry().contains(w->frameGeometry()); }
  QScreen* screen = nullptr;
};
}  // namespace

TEST_F(FieldLaptopQuorvex, TheFrameAndTheDemagnetizingDialogFitTheScreen) {
  start();
  frame->showMaximized();  // as the program shows it
  // Sizes and positions are settled only when the window is really shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  EXPECT_TRUE(onScreen(frame));
  for (QAction* a : frame->toolBar()->actions()) {
    if (a->isSeparator()) continue;
    // A button's geometry is relative to the toolbar; moving it by the toolbar's position gives
    // the frame's coordinates.
    const QRect button = frame->toolBar()->widgetForAction(a)->geometry().translated(frame->toolBar()->pos());
    EXPECT_TRUE(frame->rect().contains(button)) << a->text().toStdString();
  }
  handshake();
  bool checked = false;
  onModal<CXCDlg>([&](CXCDlg* dlg) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_TRUE(onScreen(dlg));
    // Not reached if the dialog is not shown or the ASSERT above fails, which leaves only the
    // lambda; the check after trigger() then fails the test.
    checked = true;
  });
  frame->action(ID_DEMAGNETIZE)->trigger();
  EXPECT_TRUE(checked);
}
