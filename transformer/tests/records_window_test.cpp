// The record tree with the history upload against the simulator, deleting,
// exporting, importing and printing records.
#include "window_fixture.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "print/display_list.h"
#include "records/record_files.h"
#include "ui/frm_preview.h"
#include "ui/ltree.h"
#include "ui/qv_num_edt.h"
#include "ui/search_dlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using namespace varnex;
using namespace varnex_test;

namespace {

class RecordsWindowTest : public VarnexWindowTest {
 protected:
  void startWithRecords(int item, int count) {
    QStringList texts;
    const int modes[] = {1, 2, 3};
    for (int n = 1; n <= count; ++n)
      texts << sim::TransformerSim::recordText(item, modes[(n - 1) % 3], n, {});
    sim.setRecords(item, texts);
    startApp();
    app->m_link.m_timing.recordMs = 60;
    app->m_link.m_timing.countMs = 60;
    frame->OnConnect();
    chooseItem(item);
    boxes.clear();
  }
  // Runs the upload dialog: picks the entry, presses "确定", waits for the
  // end and checks the end text.
  void upload(const QString& entry) {
    frame->runModal = [&](QDialog* d) {
      auto* dlg = static_cast<CSearchDlg*>(d);
      dlg->show();
      const int at = dlg->m_cmbRecord->findText(entry);
      EXPECT_GE(at, 0) << entry.toStdString();
      dlg->m_cmbRecord->setCurrentIndex(at);
      dlg->m_btnOk->click();
      EXPECT_FALSE(dlg->m_btnOk->isEnabled());
      EXPECT_FALSE(dlg->m_btnExit->isEnabled());
      EXPECT_TRUE(platform::waitUntil([&] { return !dlg->running(); }, 20000));
      EXPECT_EQ(dlg->m_lblStatus->text(), u("搜索完毕，数据已上传"));
      EXPECT_TRUE(dlg->m_btnExit->isEnabled());
      return 0;
    };
    frame->OnSearch();
  }
  QStringList leaves(int item) const {
    QStringList l;
    if (QTreeWidgetItem* t = frame->m_LTree->typeNode(item))
      for (int i = 0; i < t->childCount(); ++i) l << t->child(i)->text(0);
    return l;
  }
  QStringList recordCommands() const {
    QStringList c;
    for (const QString& s : sim.commands())
      if (s.startsWith("#H")) c << s;
    return c;
  }
  void select(QTreeWidgetItem* node) { frame->m_LTree->setCurrentItem(node); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(RecordsWindowTest, UploadingAllAddsALeafPerRecordAndAgainAddsNone) {
  startWithRecords(4, 3);
  upload("All");
  EXPECT_EQ(recordCommands(), (QStringList{"#H4?", "#H400", "#H401", "#H402"}));
  EXPECT_EQ(leaves(4), (QStringList{"1", "2", "3"}));
  ASSERT_EQ(app->m_link.m_arrRecords.size(), 3u);
  const tagDATA& second = app->m_link.m_arrRecords[1];
  EXPECT_EQ(second.nType, 4);
  EXPECT_EQ(second.nMode, 2);  // D型分相
  EXPECT_EQ(second.strKey, "2");
  EXPECT_TRUE(second.strText.startsWith(u("空载损耗\r\n第2条\r\nD型分相\r\n")))
      << second.strText.toStdString();
  EXPECT_EQ(frame->m_LTree->typeNode(4)->parent(), frame->m_LTree->m_hHistory);
  EXPECT_TRUE(frame->m_LTree->typeNode(4)->isExpanded());

  // Again: the records are replaced, no leaf is added.
  upload("All");
  EXPECT_EQ(leaves(4), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(app->m_link.m_arrRecords.size(), 3u);
  // Entry "2" reads record 01 alone.
  upload("2");
  EXPECT_EQ(recordCommands().mid(8), (QStringList{"#H4?", "#H401"}));
  EXPECT_EQ(app->m_link.m_arrRecords.size(), 3u);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(RecordsWindowTest, TheDialogListsTheNumbersThenAllAndNeedsAnItem) {
  startWithRecords(8, 2);
  CSearchDlg dlg(&app->m_link, frame->m_LTree);
  dlg.m_nRecordCount = 2;
  dlg.m_nSearchItem = 0;
  dlg.show();
  QStringList entries;
  for (int i = 0; i < dlg.m_cmbRecord->count(); ++i) entries << dlg.m_cmbRecord->itemText(i);
  EXPECT_EQ(entries, (QStringList{"1", "2", "All"}));
  EXPECT_EQ(dlg.m_cmbRecord->currentIndex(), 0);
  EXPECT_EQ(dlg.windowTitle(), u("搜索历史记录"));
  dlg.OnStartSearch();
  EXPECT_EQ(boxes.lastText(), u("请先选择测试项目"));
  EXPECT_FALSE(dlg.running());
  // A number only typed in is no choice.
  dlg.m_nSearchItem = 8;
  dlg.m_cmbRecord->setEditText("7");
  dlg.OnStartSearch();
  EXPECT_FALSE(dlg.running());
  // The progress text steps through one, two and three dots.
  QStringList steps;
  for (int i = 0; i < 4; ++i) {
    dlg.OnTimer();
    steps << dlg.m_lblStatus->text();
  }
  const QString base = u("正在搜索，请稍候");
  const QString dot = u("·");
  EXPECT_EQ(steps, (QStringList{base + dot, base + dot + dot, base + dot + dot + dot, base + dot}));
}

TEST_F(RecordsWindowTest, TheEndLineStandsClearOfTheButtons) {
  startWithRecords(8, 2);
  CSearchDlg dlg(&app->m_link, frame->m_LTree);
  dlg.m_nRecordCount = 2;
  dlg.m_nSearchItem = 8;
  dlg.show();
  dlg.m_lblStatus->setText(u("搜索完毕，数据已上传"));
  processEvents(0);
  const QLabel* status = dlg.m_lblStatus;
  const int line = status->fontMetrics().height();
  const int textBottom = status->y() + (status->height() + line) / 2;  // centred in its band
  EXPECT_GE(status->width(), status->fontMetrics().horizontalAdvance(status->text()));
  for (const QPushButton* b : {dlg.m_btnOk, dlg.m_btnExit}) EXPECT_GE(b->y() - textBottom, line);
}

TEST_F(RecordsWindowTest, ClosingTheDialogDuringAnUploadStopsItAfterTheRecordBeingRead) {
  startWithRecords(4, 3);
  app->m_link.m_timing.recordMs = 1000;
  frame->runModal = [&](QDialog* d) {
    auto* dlg = static_cast<CSearchDlg*>(d);
    dlg->show();
    dlg->m_cmbRecord->setCurrentIndex(dlg->m_cmbRecord->findText("All"));
    dlg->m_btnOk->click();
    // Closed while the first record is being read.
    EXPECT_TRUE(platform::waitUntil([&] { return sim.commands().contains("#H400"); }, 20000));
    dlg->reject();                  // Esc or the window's close button
    EXPECT_TRUE(dlg->isVisible());  // until the thread is done
    EXPECT_TRUE(platform::waitUntil([&] { return !dlg->isVisible(); }, 20000));
    EXPECT_FALSE(dlg->running());
    return 0;
  };
  frame->OnSearch();
  EXPECT_EQ(recordCommands(), (QStringList{"#H4?", "#H400"}));
  EXPECT_EQ(leaves(4), QStringList{"1"});
  EXPECT_EQ(app->m_link.m_arrRecords.size(), 1u);
}

TEST_F(RecordsWindowTest, SelectingDeletingAndTheMenu) {
  startWithRecords(4, 2);
  upload("All");
  CLTree* tree = frame->m_LTree;
  QTreeWidgetItem* first = tree->typeNode(4)->child(0);
  top->m_curRecord = {4, 3, QString(), u("空载损耗\r\n三相三线\r\n当前的测试")};
  select(first);
  // A look at a history record keeps the last test's record.
  EXPECT_EQ(top->m_curRecord.strText, u("空载损耗\r\n三相三线\r\n当前的测试"));
  EXPECT_FALSE(top->m_cmbItem->isEnabled());
  EXPECT_EQ(g_nTestPhase, 3);
  EXPECT_EQ(top->m_cmbItem->currentText(), u("空载损耗"));
  EXPECT_EQ(top->m_cmbMode->currentIndex(), 1);
  select(tree->m_hCurrent);
  EXPECT_TRUE(top->m_cmbItem->isEnabled());
  EXPECT_EQ(top->m_cmbMode->currentIndex(), 3);  // the current record again
  EXPECT_EQ(boxes.count(), 0);

  // The menu: not for 当前数据, 历史数据 or a type node; for a leaf.
  for (QTreeWidgetItem* n : {tree->m_hCurrent, tree->m_hHistory, tree->typeNode(4)}) {
    select(n);
    tree->OnShowMenu();
    EXPECT_FALSE(tree->m_menu->isVisible()) << n->text(0).toStdString();
  }
  select(first);
  tree->OnShowMenu();
  EXPECT_TRUE(tree->m_menu->isVisible());
  tree->m_menu->close();

  // Delete the first leaf, then the last one: the type node goes too.
  tree->m_menu->findChild<QAction*>("ID_32781")->trigger();
  EXPECT_EQ(leaves(4), QStringList{"2"});
  ASSERT_EQ(app->m_link.m_arrRecords.size(), 1u);
  EXPECT_EQ(app->m_link.m_arrRecords[0].strKey, "2");
  select(tree->typeNode(4)->child(0));
  frame->DeleteRecord();
  EXPECT_EQ(tree->typeNode(4), nullptr);
  EXPECT_EQ(tree->m_hHistory->childCount(), 0);
  EXPECT_TRUE(app->m_link.m_arrRecords.empty());
  // 当前数据 is never deleted.
  select(tree->m_hCurrent);
  frame->DeleteRecord();
  EXPECT_EQ(tree->m_hRoot->childCount(), 1);
  // The next upload creates the type node again.
  upload("1");
  EXPECT_EQ(leaves(4), QStringList{"1"});
}

TEST_F(RecordsWindowTest, ExportWritesTheRecordBytesAndImportShowsThemAgain) {
  startWithRecords(4, 2);
  upload("All");
  CLTree* tree = frame->m_LTree;
  QString suggested;
  QString target;
  frame->chooseExportFile = [&](const QString& s) {
    suggested = s;
    return target;
  };
  auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  const std::vector<tagDATA>& records = app->m_link.m_arrRecords;

  // A leaf: its text as GBK, byte for byte; ".txt" appended.
  select(tree->typeNode(4)->child(1));
  target = dir.filePath("second");
  frame->OnExport();
  EXPECT_EQ(suggested, "2");
  EXPECT_EQ(bytes(dir.filePath("second.txt")), platform::toGbk(records[1].strText));
  // A type node: both texts joined by CR LF.
  select(tree->typeNode(4));
  target = dir.filePath("both.txt");
  frame->OnExport();
  EXPECT_EQ(bytes(target), platform::toGbk(records[0].strText + "\r\n" + records[1].strText));
  // 测试数据: an empty file. 历史数据 has children: an empty file too.
  select(tree->m_hRoot);
  target = dir.filePath("root.txt");
  frame->OnExport();
  EXPECT_EQ(bytes(target), QByteArray());
  EXPECT_EQ(boxes.count(), 0);
  // A key with a slash is suggested without it.
  app->m_link.m_arrRecords.push_back({4, 1, "3/4", u("空载损耗\r\n第3/4条\r\n")});
  select(tree->AddRecord(4, "3/4"));
  target = dir.filePath("slash");
  frame->OnExport();
  EXPECT_EQ(suggested, "34");
  // A leaf without its record, and a folder that cannot be written: messages.
  select(tree->AddRecord(4, "99"));
  frame->OnExport();
  EXPECT_EQ(boxes.lastText(), u("无数据保存"));
  select(tree->typeNode(4)->child(0));
  target = dir.filePath("no/such/x.txt");
  frame->OnExport();
  EXPECT_TRUE(boxes.lastText().contains("x.txt")) << boxes.lastText().toStdString();
  const int boxesBefore = boxes.count();
  frame->chooseExportFile = [](const QString&) { return QString(); };  // cancelled
  frame->OnExport();
  EXPECT_EQ(boxes.count(), boxesBefore);

  // Import the exported leaf: shown on its page, the tree and the records stay.
  const size_t recordsBefore = records.size();
  select(tree->m_hCurrent);
  frame->chooseImportFile = [&] { return dir.filePath("second"); };  // ".txt" appended
  frame->OnImport();
  EXPECT_EQ(top->m_cmbItem->currentText(), u("空载损耗"));
  EXPECT_EQ(records.size(), recordsBefore);
  EXPECT_EQ(boxes.count(), boxesBefore);
  // A file that cannot be opened says so.
  frame->chooseImportFile = [&] { return dir.filePath("missing.txt"); };
  frame->OnImport();
  EXPECT_TRUE(boxes.lastText().contains("missing.txt"));
}

TEST_F(RecordsWindowTest, AnImportedFileIsTheCurrentRecordInTheTree) {
  startWithRecords(4, 2);
  upload("All");
  CLTree* tree = frame->m_LTree;
  QTreeWidgetItem* leaf = tree->typeNode(4)->child(1);
  select(leaf);  // a history record is looked at
  ASSERT_FALSE(top->m_cmbItem->isEnabled());
  const QString text = u("短路阻抗\r\nD形分相\r\n\r\n测试时间:2027-01-01 10:00:00\r\n设备编号:IMP-1\r\n");
  ASSERT_TRUE(platform::writeFileAtomically(dir.filePath("imported.txt"), platform::toGbk(text)));
  frame->chooseImportFile = [&] { return dir.filePath("imported.txt"); };
  frame->OnImport();
  // The forms show the file, and so does the tree: "当前数据" is chosen.
  EXPECT_EQ(down->currentPage(), down->page(1));
  EXPECT_EQ(top->m_curRecord.strText, text);
  EXPECT_EQ(tree->currentItem(), tree->m_hCurrent);
  EXPECT_TRUE(top->m_cmbItem->isEnabled());
  EXPECT_TRUE(top->m_cmbMode->isEnabled());
  // A look at the history record and back: the file again.
  select(leaf);
  EXPECT_EQ(down->currentPage(), down->page(4));
  select(tree->m_hCurrent);
  EXPECT_EQ(down->currentPage(), down->page(1));
  EXPECT_EQ(top->m_editDeviceNo->text(), "IMP-1");
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(RecordsWindowTest, PrintOpensThePlainTextPreviewOfTheRecord) {
  startWithRecords(8, 1);
  CLTree* tree = frame->m_LTree;
  // No current record yet, a type node, 历史数据 while empty: nothing to print.
  select(tree->m_hCurrent);
  frame->OnPrint();
  EXPECT_EQ(boxes.lastText(), u("无数据打印"));
  select(tree->m_hHistory);
  frame->OnPrint();
  EXPECT_EQ(boxes.count(), 2);
  upload("1");
  select(tree->typeNode(8));
  frame->OnPrint();
  EXPECT_EQ(boxes.count(), 3);
  EXPECT_EQ(boxes.lastText(), u("无数据打印"));
  EXPECT_TRUE(frame->m_previews.empty());

  select(tree->typeNode(8)->child(0));
  frame->OnPrint();
  ASSERT_EQ(frame->m_previews.size(), 1u);
  QPointer<TFrmPreview> preview = frame->m_previews[0];
  ASSERT_FALSE(preview.isNull());
  EXPECT_EQ(preview->windowTitle(), "1");
  EXPECT_NE(preview->tbPrinter, nullptr);
  const auto* report = static_cast<const print::DisplayListReport*>(preview->report());
  QStringList lines;
  for (const print::Item& i : report->pages()[0]) lines << i.text;
  const QStringList expected = app->m_link.m_arrRecords[0].strText.split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(lines.mid(0, 3), expected.mid(0, 3));
  EXPECT_TRUE(platform::waitUntil([&] { return preview->FPageCount >= 1; }, 20000));
  // The frame's window closes its previews when it closes.
  frame->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(preview.isNull());
}

TEST(TransformerSimRecords, EveryItemKeepsRecordsOfEveryWiringMode) {
  sim::TransformerSim s({"--records", "4"});
  ASSERT_TRUE(s.start());
  CDeviceLink link(QStringLiteral("/nonexistent/libTorvaUSB.so"));
  link.m_timing.recordMs = 60;
  link.m_timing.countMs = 60;
  platform::MessageBoxRecorder boxes;
  EnvGuard ports("SUITE_PORTS", ("COM3=" + s.portPath()).toLocal8Bit());
  ASSERT_TRUE(link.OpenSerial(3, 19200));
  for (int item : {1, 2, 4, 8}) {
    ASSERT_EQ(link.GetRecordCount(item), 4) << item;
    for (int n = 0; n < 4; ++n) {
      QString reply;
      link.ReadRecord(&reply, item, n);
      tagDATA r;
      ASSERT_TRUE(recordFromUpload(item, reply, &r)) << item << " " << n;
      EXPECT_EQ(r.strKey, QString::number(n + 1));
      EXPECT_EQ(r.nMode, n + 1);
    }
  }
  EXPECT_EQ(boxes.count(), 0);
  link.Close();
  s.stop();
}
