// Start-up, the frame's layout and commands, the port dialog and connecting.
#include "window_fixture.h"

#include "platform/atomic_file.h"
#include "testing/full_disk.h"
#include "ui/com_dlg.h"
#include "ui/ltree.h"
#include "ui/qv_num_edt.h"

#include <QAction>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolBar>

using namespace varnex;
using varnex_test::u;
using varnex_test::VarnexWindowTest;

// The text given to startApp is the content of Config.ini, port then baud, so 1;19200 has to end
// as COM1 open at 19200 in status pane 102, with the connect command enabled and no box shown.
TEST_F(VarnexWindowTest, StartsOnTheConfiguredPortAndRefusesASecondInstance) {
  startApp("1;19200");
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkSerial);
  EXPECT_EQ(frame->statusText(102), u("COM1已打开，波特率为19200bps"));
  EXPECT_EQ(frame->windowTitle(), "dazeduridu");
  EXPECT_TRUE(frame->action(CMainFrame::ID_CONNECT)->isEnabled());
  EXPECT_EQ(boxes.count(), 0);

  // The second instance is made while the first still runs. Its InitInstance has to give up before
  // it builds a window, so m_pMainWnd stays null and the first instance keeps its open port.
  VarnexApp second(QStringLiteral("/nonexistent/libTorvaUSB.so"));
  EXPECT_FALSE(second.InitInstance());
  EXPECT_EQ(boxes.lastText(), u("程序已启动!"));
  EXPECT_EQ(boxes.boxes().back().caption, u("系统提示"));
  EXPECT_EQ(second.m_pMainWnd, nullptr);
  // The first one goes on as it was.
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkSerial);
}

// The configured values are kept even though the port could not be opened: port 2 and 9600 baud
// stay in the app while the link mode is none. The failure shows only in the status pane, not in a
// box.
TEST_F(VarnexWindowTest, AMissingPortStartsSilentlyWithoutALink) {
  startApp("2;9600");
  EXPECT_EQ(app->m_nPort, 2);
  EXPECT_EQ(app->m_nBaud, 9600);
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkNone);
  EXPECT_EQ(frame->statusText(102), u("没有连接设备"));
  // The four commands that talk to the instrument are off without a link. The port command must
  // stay on, since it is the way to get one.
  for (int id : {CMainFrame::ID_CONNECT, CMainFrame::ID_PARAM, CMainFrame::ID_TEST, CMainFrame::ID_SEARCH})
    EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
  EXPECT_TRUE(frame->action(CMainFrame::ID_PORT)->isEnabled());
  EXPECT_EQ(boxes.count(), 0);
  frame->OnConnect();  // reached anyway (a shortcut): the frame asks for a port
  EXPECT_EQ(boxes.lastText(), u("请先进行端口配置"));
}

TEST_F(VarnexWindowTest, LayoutToolbarAndClock) {
  startApp();
  // Handle 0 of a QSplitter is hidden, so handle 1 is the bar between the first two panes. It is
  // locked in m_wndSplitter2 and free in m_wndSplitter.
  EXPECT_FALSE(frame->m_wndSplitter2->handle(1)->isEnabled());
  EXPECT_TRUE(frame->m_wndSplitter->handle(1)->isEnabled());
  EXPECT_EQ(frame->m_pTopForm->height(), 140);
  EXPECT_FALSE(frame->action(CMainFrame::ID_SAVE)->isVisible());
  EXPECT_EQ(frame->action(CMainFrame::ID_TEST)->iconText(), u("测试"));
  EXPECT_EQ(frame->action(CMainFrame::ID_PORT)->iconText(), u("端口配置"));
  EXPECT_EQ(frame->action(CMainFrame::ID_CONNECT)->statusTip(), u("连接设备"));
  auto* tree = frame->m_LTree;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), u("测试数据"));
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), u("当前数据"));
  EXPECT_EQ(tree->topLevelItem(1)->text(0), u("历史数据"));
  EXPECT_EQ(tree->currentItem(), tree->m_hCurrent);
  EXPECT_EQ(frame->statusText(103), u("时间: "));
  // The label alone is four characters, so a size above five means the clock has written a time
  // behind it. The text then begins with the first two digits of the year.
  ASSERT_TRUE(platform::waitUntil([&] { return frame->statusText(103).size() > 5; }, 2000));
  EXPECT_TRUE(frame->statusText(103).startsWith(u("时间: 20")));
  // The result reader posts its messages through this global pointer, so it must name the running
  // frame.
  EXPECT_EQ(g_pMainFrame.load(), frame);
}

// The division comes before the multiplication. At 1279 the tree gets 1279 / 10 * 2 = 254, where
// 1279 * 2 / 10 would give 255; at 1366 it gets 272, not 273.
TEST_F(VarnexWindowTest, TheTreeTakesTwoTenthsOfTheClientWidthInWholeTenths) {
  startApp();
  // Leaves any maximised or full-screen state, so that the widths set below are the frame's own.
  frame->showNormal();
  for (int w : {1279, 1000, 1366}) {
    frame->resize(w, 900);
    ASSERT_TRUE(platform::waitUntil([&] { return frame->m_wndSplitter->width() == w; }, 2000)) << w;
    const int client = frame->m_wndSplitter->width();
    EXPECT_EQ(frame->m_wndSplitter->sizes().value(0), client / 10 * 2) << w;
    EXPECT_EQ(frame->m_LTree->width(), client / 10 * 2) << w;
  }
  // A bar the operator moved stays where it was put.
  emit frame->m_wndSplitter->splitterMoved(300, 1);
  // setSizes moves the bar without a splitterMoved signal, so the signal is emitted by hand to
  // stand for the operator's drag. At 1100 wide the tenths rule would give 220; the 300 shows that
  // it no longer applies after a drag.
  frame->m_wndSplitter->setSizes({300, 900});
  frame->resize(1100, 900);
  ASSERT_TRUE(platform::waitUntil([&] { return frame->m_wndSplitter->width() == 1100; }, 2000));
  EXPECT_EQ(frame->m_wndSplitter->sizes().value(0), 300);
}

TEST_F(VarnexWindowTest, ConnectFillsTheItemListFromTheMask) {
  startApp();
  // The mask has one bit for each item. 5 is 1 + 4, so the list holds the prompt, the
  // short-circuit item (1) and the no-load item (4), and leaves out 2 and 8.
  sim.setItemMask(5);
  frame->OnConnect();
  EXPECT_EQ(boxes.lastText(), u("连接设备成功!"));
  QStringList items;
  for (int i = 0; i < top->m_cmbItem->count(); ++i) items << top->m_cmbItem->itemText(i);
  EXPECT_EQ(items, (QStringList{u("请选择"), u("短路阻抗"), u("空载损耗")}));
  EXPECT_EQ(top->m_cmbItem->currentIndex(), 0);

  // No answer: the failure box, and the list refilled from the old mask.
  sim::Faults f;
  f.noReply = true;
  sim.setFaults(f);
  // Moves the selection off the prompt first, so that the index going back to 0 proves the list
  // was refilled after the failed connect.
  top->m_cmbItem->setCurrentIndex(2);
  frame->OnConnect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  EXPECT_EQ(top->m_cmbItem->count(), 3);
  EXPECT_EQ(top->m_cmbItem->currentIndex(), 0);

  // A reply that does not decode ("#M0") keeps the items of the good connect.
  sim.setFaults(sim::Faults{});
  sim.setMaskChar('0');
  frame->OnConnect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  // The stored mask may change only after a reply that decodes. The list is filled from it on each
  // connect, so a bad reply must not cost the operator the items found earlier.
  EXPECT_EQ(app->m_link.m_nItemMask, 5);
  EXPECT_EQ(top->m_cmbItem->count(), 3);
}

TEST_F(VarnexWindowTest, PortCommandClosesAnOpenLinkAfterAsking) {
  startApp();
  // The queued No serves one box only. The second OnPortSettings gets the recorder's standing
  // answer, Yes, and closes the link.
  boxes.queueAnswer(platform::MbNo);
  frame->OnPortSettings();
  EXPECT_EQ(boxes.lastText(), u("现在是串口方式通讯，是否需要关闭？"));
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkSerial);
  frame->OnPortSettings();  // Yes
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkNone);
  EXPECT_FALSE(app->m_link.IsSerialOpen());
  EXPECT_EQ(frame->statusText(102), u("没有连接设备"));
  EXPECT_FALSE(frame->action(CMainFrame::ID_TEST)->isEnabled());

  // Now the dialog runs: choose USB.
  frame->runModal = [](QDialog* d) {
    // Stands in for the modal loop: it works the dialog from inside the call and returns its
    // result, so nothing waits for a user. The cast is unchecked and holds only while the port
    // dialog is what the frame opens.
    auto* dlg = static_cast<CComDlg*>(d);
    dlg->m_cmbType->setCurrentIndex(1);
    // Setting the index from code does not emit the activated signal, so the handler that greys
    // out the port box is called directly.
    dlg->OnSelchangeType();
    EXPECT_FALSE(dlg->m_cmbPort->isEnabled());
    dlg->OnOpenPort();
    return dlg->result();
  };
  QByteArray before;
  ASSERT_TRUE(platform::readWholeFile(configPath(), &before));
  frame->OnPortSettings();
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkUsb);
  EXPECT_EQ(frame->statusText(102), u("现在为USB通讯方式"));
  QByteArray after;
  ASSERT_TRUE(platform::readWholeFile(configPath(), &after));
  EXPECT_EQ(after, before);  // USB writes nothing
  frame->OnPortSettings();
  EXPECT_EQ(boxes.lastText(), u("现在是USB方式通讯，是否需要关闭？"));
  // The hook is still set and would have picked USB again. The mode staying at none shows that a
  // call which closes a link does not go on to open the dialog.
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkNone);
}

TEST_F(VarnexWindowTest, PortDialogTakesOnlyChosenEntries) {
  startApp("2;9600");  // no link
  std::vector<std::pair<QString, QString>> panes;
  CComDlg dlg(&app->m_link, [&](const QString& t) { panes.push_back({t, {}}); });
  EXPECT_EQ(dlg.windowTitle(), u("通讯设置"));
  EXPECT_EQ(dlg.m_cmbType->currentText(), u("串口"));
  // The dialog starts from its own defaults, COM1 and 19200, and not from the 2;9600 that was read
  // at start-up.
  EXPECT_EQ(dlg.m_cmbPort->currentText(), "COM1");
  EXPECT_EQ(dlg.m_cmbBaud->currentText(), "19200");
  EXPECT_EQ(dlg.m_cmbPort->count(), 20);
  EXPECT_EQ(dlg.m_cmbBaud->count(), 13);
  EXPECT_EQ(dlg.m_cmbBaud->itemText(8), "43000");

  // Typing COM2 without choosing it opens COM1 at 19200.
  dlg.m_cmbPort->setEditText("COM2");
  // setEditText changes only the text in the edit line. The current entry stays COM1 and no
  // activated signal goes out, so the typed name has no effect on the port that is opened.
  dlg.OnOpenPort();
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkSerial);
  ASSERT_EQ(panes.size(), 1u);
  EXPECT_EQ(panes[0].first, u("COM1已打开，波特率为19200bps"));
  QByteArray cfg;
  ASSERT_TRUE(platform::readWholeFile(configPath(), &cfg));
  EXPECT_EQ(cfg, "1;19200");
  // Frees COM1 for the dialogs below, which share this one link object.
  app->m_link.Close();

  // Choosing COM2 (no such port here) keeps the dialog open with the box.
  CComDlg dlg2(&app->m_link, {});
  dlg2.m_cmbPort->setCurrentIndex(1);
  // Emitted by hand, as a user's choice would do; setCurrentIndex alone does not send it.
  emit dlg2.m_cmbPort->activated(1);
  dlg2.OnOpenPort();
  EXPECT_EQ(boxes.lastText(), u("串口打开失败"));
  // Zero is QDialog::Rejected and also the result of a dialog that has not finished yet.
  // OnOpenPort must not accept after a failed open.
  EXPECT_EQ(dlg2.result(), 0);
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkNone);

  // Choosing 300 baud on COM1 opens it so and writes it down.
  CComDlg dlg3(&app->m_link, {});
  // Entry 0 is 300 baud. The port is left alone, so the default COM1 goes with it, and opening has
  // to work with the empty pane callback given above.
  dlg3.m_cmbBaud->setCurrentIndex(0);
  emit dlg3.m_cmbBaud->activated(0);
  dlg3.OnOpenPort();
  EXPECT_EQ(dlg3.result(), QDialog::Accepted);
  ASSERT_TRUE(platform::readWholeFile(configPath(), &cfg));
  EXPECT_EQ(cfg, "1;300");
}

TEST_F(VarnexWindowTest, APortSettingThatCannotBeSavedIsReportedAndThePortStaysInUse) {
  FullDisk disk;
  startApp("2;9600");  // no link
  // Filled only after startApp, so that start-up itself still has room on the disk.
  disk.fill();
  CComDlg dlg(&app->m_link, {});
  dlg.m_cmbBaud->setCurrentIndex(5);
  emit dlg.m_cmbBaud->activated(5);
  dlg.OnOpenPort();
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(boxes.lastText(), u("串口已打开，但端口设置未能保存到 Config.ini"));
  EXPECT_EQ(boxes.boxes().back().caption, u("系统提示"));
  EXPECT_EQ(app->m_link.m_nLinkMode, kLinkSerial);
  // The save failure is a warning only: the port is open and usable, so the dialog still closes as
  // accepted.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // The file keeps the settings it had.
  QByteArray cfg;
  // A save that emptied the file before writing would lose the old settings on a full disk. The
  // old text must survive whole.
  ASSERT_TRUE(platform::readWholeFile(configPath(), &cfg));
  EXPECT_EQ(cfg, "2;9600");
  app.reset();
}

TEST_F(VarnexWindowTest, CommandsAskForItemAndModeFirst) {
  startApp();
  frame->OnTest();
  EXPECT_EQ(boxes.lastText(), u("请先选择测试项目"));
  frame->OnConnect();
  chooseItem(kItemNoLoad);
  frame->OnTest();
  EXPECT_EQ(boxes.lastText(), u("请先选择测试模式"));
  // No start command may have reached the simulator from either refused attempt.
  EXPECT_TRUE(sim.commands().filter("#S").isEmpty());
  // A mode before an item: the page host asks for the item.
  top->m_cmbItem->setCurrentIndex(0);
  // Setting the index from code runs no handler, so it is called here to make the form forget the
  // no-load item.
  top->OnSelchangeItem();
  chooseMode(kModeStar);
  EXPECT_EQ(boxes.lastText(), u("请先选择测试项目"));
}

TEST_F(VarnexWindowTest, SearchAsksTheCountOfTheChosenItem) {
  startApp();
  frame->OnConnect();
  sim.setRecords(2, {});
  chooseItem(kItemCapacity);
  frame->OnSearch();
  EXPECT_EQ(boxes.lastText(), u("无历史数据"));
  // The item's number goes into the query: capacity is 2, hence #H2?. The simulator has an empty
  // record list for it, which gives the no-history box.
  EXPECT_TRUE(sim.commands().contains("#H2?"));
}

TEST_F(VarnexWindowTest, UsbModeWithoutTheLibraryShowsTheNoReplyMessages) {
  startApp("2;9600");
  frame->runModal = [](QDialog* d) {
    auto* dlg = static_cast<CComDlg*>(d);
    dlg->m_cmbType->setCurrentIndex(1);
    // OnSelchangeType is not called this time: OnOpenPort reads the type from the combo itself.
    // USB mode is entered although the library cannot be loaded, and the failure shows only when a
    // command is sent.
    dlg->OnOpenPort();
    return dlg->result();
  };
  frame->OnPortSettings();
  ASSERT_EQ(app->m_link.m_nLinkMode, kLinkUsb);
  EXPECT_TRUE(frame->action(CMainFrame::ID_CONNECT)->isEnabled());
  frame->OnConnect();
  EXPECT_EQ(boxes.lastText(), u("连接设备失败!"));
  frame->OnParamSettings();
  EXPECT_EQ(boxes.lastText(), u("设置失败!"));  // nothing went out
  frame->OnSearch();
  // The search shows two boxes in a row, so the last two texts are compared, in order.
  EXPECT_EQ(boxTexts().mid(boxTexts().size() - 2), (QStringList{u("无数据返回!"), u("无历史数据")}));
  // The serial side is not touched by any of it.
  EXPECT_TRUE(sim.log().received().isEmpty());
}

TEST_F(VarnexWindowTest, ClosingTheFrameDuringTheReadersLastPassesIsSafe) {
  startApp();
  frame->OnConnect();
  chooseItem(kItemCapacity);
  chooseMode(kModeSinglePhase);
  // The long end pause keeps the reader thread alive after OnTest has returned, so that the frame
  // is destroyed while the thread still runs.
  app->m_link.m_readerEndPauseMs = 3000;  // still in its last passes below
  frame->OnTest();
  EXPECT_TRUE(app->m_link.readerRunning());
  app->m_pMainWnd.reset();  // the reader ends first; nothing is posted to a dead frame
  EXPECT_FALSE(app->m_link.readerRunning());
  // Runs the event queue once more, so that a message still waiting for the destroyed frame would
  // show itself here.
  processEvents(50);
}

TEST_F(VarnexWindowTest, ShowingARecordSetsTheFormAndAddsAMissingItem) {
  startApp();
  sim.setItemMask(1);
  frame->OnConnect();
  // Mask 1 gives the prompt and one item. Load loss is not among them, so ShowRecord below has to
  // add it to be able to select it.
  ASSERT_EQ(top->m_cmbItem->count(), 2);
  const QString record = u("负载损耗\r\nD形分相\r\n测试人员:王工\r\n\r\n测试时间:2026-05-01 09:30:00\r\n"
                           "设备编号:T-7\r\n额定电压:10kV\r\n");
  top->ShowRecord(record, kItemLoadLoss, kModeDelta);
  EXPECT_EQ(top->m_cmbItem->count(), 3);
  EXPECT_EQ(top->m_cmbItem->currentText(), u("负载损耗"));
  EXPECT_EQ(top->m_nTestItem, kItemLoadLoss);
  EXPECT_EQ(top->m_nTestMode, kModeDelta);
  EXPECT_EQ(down->currentPage(), down->page(8));
  EXPECT_EQ(top->m_editDeviceNo->text(), "T-7");
  EXPECT_EQ(top->m_editTime->text(), "2026-05-01 09:30:00");
  EXPECT_EQ(top->m_strTester, u("王工"));
  EXPECT_EQ(top->m_curRecord.strText, record);
  // A record without the labels empties the number and the time, keeps the tester.
  top->ShowRecord(u("负载损耗\r\n"), kItemLoadLoss, kModeDelta);
  // The item added by the first call is found again, not added twice.
  EXPECT_EQ(top->m_cmbItem->count(), 3);
  EXPECT_EQ(top->m_editDeviceNo->text(), "");
  EXPECT_EQ(top->m_editTime->text(), "");
  EXPECT_EQ(top->m_strTester, u("王工"));

  // The current record of a completed test carries the tester in its header.
  top->BuildRecordText(u("\r\n测试时间:2026-05-02 10:00:00\r\nUAB=1\r\n"));
  // The header is built from the form's item, mode and tester, one line each. The text passed in
  // begins with a line end of its own, and that makes the empty line between header and results.
  EXPECT_EQ(top->m_curRecord.strText,
            u("负载损耗\r\nD形分相\r\n测试人员:王工\r\n\r\n测试时间:2026-05-02 10:00:00\r\nUAB=1\r\n"));
  EXPECT_EQ(top->m_editTime->text(), "2026-05-02 10:00:00");
}
