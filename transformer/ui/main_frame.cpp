/*
 * Turns operator commands into calls on the device link and shows the records that come back.
 * Commands that need a link pass needLink first and end with updateCommands, which the timer also
 * runs. A result arrives as a posted message, goes through OnTestResult and reaches the test form
 * and the result pages. Tree leaves hold only a key: recordOfLeaf finds the record in the link's
 * m_arrRecords, or takes the test form's m_curRecord for the current node. Showing, exporting and
 * printing a single record all rest on that lookup.
 */
#include "ui/main_frame.h"

#include "link/device_link.h"
#include "link/test_state.h"
#include "platform/c_format.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "platform/window_message.h"
#include "print/plain_text_report.h"
#include "protocol/varnex_types.h"
#include "records/record_files.h"
#include "ui/about_dlg.h"
#include "ui/com_dlg.h"
#include "ui/down_form.h"
#include "ui/frm_preview.h"
#include "ui/frm_process.h"
#include "ui/ltree.h"
#include "ui/result_page.h"
#include "ui/search_dlg.h"
#include "ui/toolbar_icons.h"
#include "ui/top_form.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace varnex {

class CMySplitterWnd : public QSplitter {
 public:
  using QSplitter::QSplitter;

 protected:
  QSplitterHandle* createHandle() override {
    QSplitterHandle* h = QSplitter::createHandle();
    // A press on the bar goes to plain window handling: it does not move.
    h->setEnabled(false);
    return h;
  }
};

// OnCreate has to come first: OnCreateClient ends with updateCommands, which uses the actions that
// OnCreate registers.
CMainFrame::CMainFrame(CDeviceLink* link, int port, int baud, QWidget* parent)
    : QMainWindow(parent), m_pLink(link) {
  setObjectName(QStringLiteral("CMainFrame"));
  // PreCreateWindow: the title without the document's name.
  setWindowTitle(QStringLiteral("dazeduridu"));
  OnCreate(port, baud);
  OnCreateClient();
}

// Closes the previews here as well as on the close event, because a frame can be destroyed without
// ever being closed. The QPointers are null for previews already gone.
CMainFrame::~CMainFrame() {
  for (const QPointer<TFrmPreview>& p : m_previews)
    if (p) p->close();
  // The reader posts to this frame: it ends before the frame goes.
  m_pLink->StopReader();
  // Clears the global only while it still points at this frame, so a frame created later keeps its
  // own entry.
  if (g_pMainFrame.load() == this) g_pMainFrame = nullptr;
}

// Makes one action and registers it under its id for action() to find. The prompt holds the status
// bar text and the tooltip, split by a newline: "导入历史数据\n导入" gives the status tip "导入历史数据" and the
// tooltip "导入". Without a newline the whole prompt serves as both.
QAction* CMainFrame::addCommand(int id, const QString& menuText, const QString& buttonText,
                                const QString& prompt) {
  auto* a = new QAction(toolbarIcon(id), menuText, this);
  a->setObjectName(QStringLiteral("ID_%1").arg(id));
  a->setIconText(buttonText);
  const QStringList parts = prompt.split(QLatin1Char('\n'));
  a->setStatusTip(parts.value(0));
  a->setToolTip(parts.value(1, parts.value(0)));
  m_actions[id] = a;
  return a;
}

// Returns null for an id that did not go through addCommand; the About entry, for one, is made
// directly on the help menu and is not found here. updateCommands uses the result without a check,
// so the ids it lists must stay registered.
QAction* CMainFrame::action(int command) const {
  auto it = m_actions.find(command);
  return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::OnCreate(int port, int baud) {
  QAction* import = addCommand(ID_IMPORT, QStringLiteral("导入(&I)"), QStringLiteral("导入"),
                               QStringLiteral("导入历史数据\n导入"));
  QAction* exportA = addCommand(ID_EXPORT, QStringLiteral("导出(O)"), QStringLiteral("导出"),
                                QStringLiteral("导出测试数据\n导出"));
  QAction* save = addCommand(ID_SAVE, QStringLiteral("保存"), QStringLiteral("保存"),
                             QStringLiteral("保存测试数据\n保存"));
  QAction* print = addCommand(ID_PRINT, QStringLiteral("打印(&P)"), QStringLiteral("打印"), QStringLiteral("打印\n打印"));
  QAction* portA = addCommand(ID_PORT, QStringLiteral("端口(&P)"), QStringLiteral("端口配置"),
                              QStringLiteral("通讯端口设置\n设置"));
  QAction* connectA = addCommand(ID_CONNECT, QStringLiteral("连接(&L)"), QStringLiteral("连接"),
                                 QStringLiteral("连接设备\n连接"));
  QAction* param = addCommand(ID_PARAM, QStringLiteral("设置(&S)"), QStringLiteral("参数设置"),
                              QStringLiteral("参数设置\n设置"));
  QAction* test = addCommand(ID_TEST, QStringLiteral("测试(&T)"), QStringLiteral("测试"), QStringLiteral("测试\n测试"));
  QAction* search = addCommand(ID_SEARCH, QStringLiteral("搜索(&F)"), QStringLiteral("搜索数据"),
                               QStringLiteral("搜索历史数据\n搜索"));
  QAction* exitA = addCommand(ID_EXIT, QStringLiteral("退出(&E)"), QStringLiteral("退出"),
                              QStringLiteral("退出系统\n退出"));
  connect(import, &QAction::triggered, this, [this] { OnImport(); });
  connect(exportA, &QAction::triggered, this, [this] { OnExport(); });
  connect(save, &QAction::triggered, this, [this] { OnSave(); });
  connect(print, &QAction::triggered, this, [this] { OnPrint(); });
  connect(portA, &QAction::triggered, this, [this] { OnPortSettings(); });
  connect(connectA, &QAction::triggered, this, [this] { OnConnect(); });
  connect(param, &QAction::triggered, this, [this] { OnParamSettings(); });
  connect(test, &QAction::triggered, this, [this] { OnTest(); });
  connect(search, &QAction::triggered, this, [this] { OnSearch(); });
  connect(exitA, &QAction::triggered, this, [this] { OnExit(); });

  QToolBar* tb = addToolBar(QStringLiteral("toolbar"));
  tb->setObjectName(QStringLiteral("m_wndToolBar"));
  tb->setIconSize(QSize(32, 32));
  tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  tb->setMovable(true);
  for (QAction* a : {import, exportA, save, print}) tb->addAction(a);
  tb->addSeparator();
  for (QAction* a : {portA, connectA, param, test, search}) tb->addAction(a);
  tb->addSeparator();
  tb->addAction(exitA);
  save->setVisible(false);  // no menu item carries it either

  QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
  file->addActions({import, exportA, print});
  file->addSeparator();
  file->addAction(exitA);
  QMenu* op = menuBar()->addMenu(QStringLiteral("操作(&O)"));
  op->addActions({portA, connectA, param, test, search});
  QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
  QAction* showTb = tb->toggleViewAction();
  showTb->setText(QStringLiteral("工具栏(&T)"));
  view->addAction(showTb);
  QAction* showSb = view->addAction(QStringLiteral("状态栏(&S)"));
  showSb->setCheckable(true);
  showSb->setChecked(true);
  connect(showSb, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
  QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
  QAction* about = help->addAction(QStringLiteral("关于 dazeduridu(&A)..."));
  about->setObjectName(QStringLiteral("ID_%1").arg(ID_APP_ABOUT));
  connect(about, &QAction::triggered, this, [this] {
    CAboutDlg dlg(this);
    dlg.exec();
  });

  QStatusBar* sb = statusBar();
  sb->setObjectName(QStringLiteral("m_wndStatusBar"));
  sb->showMessage(QStringLiteral("就绪"));
  m_pane102 = new QLabel(QStringLiteral("没有连接设备"), sb);
  m_pane102->setObjectName(QStringLiteral("pane102"));
  m_pane102->setFixedWidth(250);
  m_pane103 = new QLabel(QStringLiteral("时间: "), sb);
  m_pane103->setObjectName(QStringLiteral("pane103"));
  m_pane103->setFixedWidth(200);
  sb->addPermanentWidget(m_pane102);
  sb->addPermanentWidget(m_pane103);
  for (const char* ind : {"CAP", "NUM", "SCRL"}) {
    auto* l = new QLabel(QString::fromLatin1(ind), sb);
    l->setEnabled(false);
    sb->addPermanentWidget(l);
  }

  m_timer = new QTimer(this);
  m_timer->setObjectName(QStringLiteral("timer1"));
  connect(m_timer, &QTimer::timeout, this, &CMainFrame::OnTimer);
  // Two ticks a second keep the clock's seconds current, and let the commands follow a change of
  // link state within about half a second even when no command caused it.
  m_timer->start(500);

  // The port and baud rate serve only this text; the link was opened before the frame was made.
  if (m_pLink->IsSerialOpen()) setStatusText(102, platform::cformat("COM%d已打开，波特率为%dbps", port, baud));
}

void CMainFrame::OnCreateClient() {
  m_wndSplitter = new QSplitter(Qt::Horizontal, this);
  m_wndSplitter->setObjectName(QStringLiteral("m_wndSplitter"));
  m_LTree = new CLTree(m_wndSplitter);
  m_wndSplitter2 = new CMySplitterWnd(Qt::Vertical, m_wndSplitter);
  m_wndSplitter2->setObjectName(QStringLiteral("m_wndSplitter2"));
  m_wndSplitter2->setChildrenCollapsible(false);
  m_pTopForm = new CTopForm(m_wndSplitter2);
  m_pDownForm = new CDownForm(m_pLink, m_wndSplitter2);
  m_pTopForm->setDownForm(m_pDownForm);
  // The panes already have the splitter as parent; adding them in this order fixes the tree at
  // index 0 and the forms at index 1, which the stretch factors and the sizes in applySplit count
  // on.
  m_wndSplitter->addWidget(m_LTree);
  m_wndSplitter->addWidget(m_wndSplitter2);
  m_wndSplitter2->addWidget(m_pTopForm);
  m_wndSplitter2->addWidget(m_pDownForm);
  m_wndSplitter2->setStretchFactor(0, 0);
  m_wndSplitter2->setStretchFactor(1, 1);
  m_pTopForm->setFixedHeight(140);
  setCentralWidget(m_wndSplitter);
  const int h = qMax(height(), 600);
  m_wndSplitter->setStretchFactor(0, 0);
  m_wndSplitter->setStretchFactor(1, 1);
  // QSplitter emits splitterMoved when the handle is moved, not for setSizes, so the sizes set by
  // applySplit do not count as the operator's choice.
  connect(m_wndSplitter, &QSplitter::splitterMoved, this, [this] { m_splitMoved = true; });
  applySplit();
  m_wndSplitter2->setSizes({140, h - 140});
  // The tree gets its frame before it is filled, and g_pMainFrame is set only after both forms
  // exist, because a result delivered to this frame uses both of them.
  m_LTree->setFrame(this);
  m_LTree->InitTree();
  g_pMainFrame = this;
  updateCommands();
}

// Runs at start and on every resize until the bar is dragged. A width of 1027 gives 1027 / 10 =
// 102, so the tree gets 204; multiplying first would give 205. The forms get the rest less the
// bar's own width, and never a negative size. Until the splitter is visible its width means
// nothing yet, so the frame's width counts instead, taken as at least 800.
void CMainFrame::applySplit() {
  if (m_splitMoved) return;
  const int w = m_wndSplitter->isVisible() ? m_wndSplitter->width() : qMax(width(), 800);
  const int tree = w / 10 * 2;
  m_wndSplitter->setSizes({tree, qMax(0, w - tree - m_wndSplitter->handleWidth())});
}

void CMainFrame::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  applySplit();
}

QString CMainFrame::statusText(int pane) const {
  return pane == 102 ? m_pane102->text() : pane == 103 ? m_pane103->text() : QString();
}

void CMainFrame::setStatusText(int pane, const QString& text) {
  if (pane == 102) m_pane102->setText(text);
  else if (pane == 103) m_pane103->setText(text);
}

void CMainFrame::OnTimer() {
  setStatusText(103, QDateTime::currentDateTime().toString(QStringLiteral("时间: yyyy-MM-dd HH:mm:ss")));
  updateCommands();
}

// Connect, test, settings and search need a link mode and an idle link. The port command needs
// only an idle link, since it is the way to get a link mode in the first place.
void CMainFrame::updateCommands() {
  const bool on = m_pLink->m_nLinkMode != kLinkNone && !m_pLink->busy();
  for (int id : {ID_CONNECT, ID_TEST, ID_PARAM, ID_SEARCH}) action(id)->setEnabled(on);
  action(ID_PORT)->setEnabled(!m_pLink->busy());
}

void CMainFrame::info(const QString& text) {
  platform::messageBox(this, text, QStringLiteral("系统提示"), platform::MsgIcon::Information);
}

// The guard at the start of the commands that talk to the instrument. A busy link refuses without
// a box, while a missing link tells the operator what to do; the busy check comes first so that no
// box opens in the middle of an exchange.
bool CMainFrame::needLink() {
  // While an exchange or the test dialogue runs, its boxes keep the events
  // flowing; a command that reaches the frame then waits for its turn.
  if (m_pLink->busy()) return false;
  if (m_pLink->m_nLinkMode != kLinkNone) return true;
  info(QStringLiteral("请先进行端口配置"));
  return false;
}

// Does not use needLink, because it must also work with no link. With a link mode set it offers to
// close the link and stops there; choosing a new port takes a second call, which then finds
// kLinkNone and opens the dialog.
void CMainFrame::OnPortSettings() {
  if (m_pLink->busy()) return;
  if (m_pLink->m_nLinkMode != kLinkNone) {
    const QString q = m_pLink->m_nLinkMode == kLinkSerial ? QStringLiteral("现在是串口方式通讯，是否需要关闭？")
                                                          : QStringLiteral("现在是USB方式通讯，是否需要关闭？");
    if (platform::messageBox(this, q, QStringLiteral("系统提示"), platform::MsgIcon::Information,
                             platform::MbYes | platform::MbNo) == platform::MbYes) {
      m_pLink->Close();
      setStatusText(102, QStringLiteral("没有连接设备"));
    }
  } else {
    CComDlg dlg(m_pLink, [this](const QString& t) { setStatusText(102, t); }, this);
    runModal(&dlg);
  }
  updateCommands();
}

void CMainFrame::OnConnect() {
  if (!needLink()) return;
  m_pLink->Connect();
  // Filled after Connect, so the list follows the item mask as Connect leaves it.
  m_pTopForm->FillTestItems(m_pLink->m_nItemMask);
  updateCommands();
}

void CMainFrame::OnParamSettings() {
  if (!needLink()) return;
  // The device number and every box are checked first; when one of them may
  // not go out, nothing is sent.
  const QByteArray deviceNo = m_pTopForm->GetDeviceNoCommand();
  const int item = m_pTopForm->m_nTestItem;
  // Called before the condition is tested, so an empty device number does not keep the page's
  // boxes from being checked.
  const bool boxesOk = m_pDownForm->CheckParams(item);
  if (!deviceNo.isEmpty() && boxesOk) {
    // Each setting waits for the instrument's answer (over USB up to the
    // read time-out), so the whole set takes seconds: the busy window shows
    // meanwhile and counts the settings gone.
    // The right bar counts the page's setters, the left one fills for the
    // device number.
    const CResultPage* p = m_pDownForm->page(item);
    // An item without a page counts as 0 setters; the range below still runs to 1, so the bar
    // never gets an empty range. With 5 setters the steps go from (0, 0) through (0, 5), and (1,
    // 5) marks the turn of the device number.
    const int setters = p ? static_cast<int>(p->rules().boxes.size()) : 0;
    TFrmProcess* busy = new TFrmProcess(this);
    busy->SetTip(QStringLiteral("正在发送参数，请稍候..."));
    busy->HideCancel();
    busy->SetCountRange(0, 1);
    busy->SetProcessRange(0, qMax(setters, 1));
    StepProgress(busy, 0, 0);
    // A setting's box ("设置失败!", "设置成功!") does not stand over the
    // "please wait": the busy window steps aside for it, and the next
    // setting, if any, shows it again.
    m_pLink->m_onSettingBox = [busy](bool up) {
      if (up) busy->hide();
    };
    // A setting that could not go out has said so once; the rest, the device
    // number too, would only fail the same way.
    if (m_pDownForm->SendParams(item, [busy](int sent) { StepProgress(busy, 0, sent); })) {
      StepProgress(busy, 1, setters);
      m_pLink->SendSetting(deviceNo, true);
    }
    // The callback holds a plain pointer to the busy window, so it is taken off the link before
    // that window is closed; a later setting box would otherwise reach for it.
    m_pLink->m_onSettingBox = nullptr;
    CloseProgress(busy);
  }
  updateCommands();
}

void CMainFrame::OnTest() {
  if (!needLink()) return;
  // An empty command means there is nothing to start; the test form gives no start command and the
  // link is left alone.
  const QByteArray start = m_pTopForm->GetStartCommand();
  if (start.isEmpty()) return;
  // The shown result goes only once the new test has started: a test that
  // could not start (refused at its first question, the link gone) leaves it.
  m_pLink->RunTest(start, m_pTopForm->m_nTestMode, [this] {
    // These four items have a page each, so the pointer is used without a null check; another item
    // number added here would need one.
    for (int item : {1, 2, 4, 8}) m_pDownForm->page(item)->ClearResults();
  });
  updateCommands();
}

void CMainFrame::OnSearch() {
  if (!needLink()) return;
  const int count = m_pLink->GetRecordCount(m_pTopForm->m_nTestItem);
  // Takes in a negative count as well as zero, so the dialog opens only with at least one record
  // to look for.
  if (count < 1) {
    info(QStringLiteral("无历史数据"));
    return;
  }
  CSearchDlg dlg(m_pLink, m_LTree, this);
  dlg.m_nRecordCount = count;
  dlg.m_nSearchItem = m_pTopForm->m_nTestItem;
  runModal(&dlg);
  updateCommands();
}

// Returns true for the current node even when its record has no text yet, so a caller that needs
// text must test for it. For a history leaf, the parent's name gives the item and the leaf's text
// the key; when no record matches, the outputs stay untouched.
bool CMainFrame::recordOfLeaf(QTreeWidgetItem* node, QString* text, int* item, int* mode) const {
  if (!node) return false;
  if (node == m_LTree->m_hCurrent) {
    *text = m_pTopForm->m_curRecord.strText;
    *item = m_pTopForm->m_curRecord.nType;
    *mode = m_pTopForm->m_curRecord.nMode;
    return true;
  }
  const int type = node->parent() ? itemFromName(node->parent()->text(0)) : kItemLoadLoss;
  const int at = m_pLink->FindRecord(type, node->text(0));
  if (at < 0) return false;
  const tagDATA& r = m_pLink->m_arrRecords[static_cast<size_t>(at)];
  *text = r.strText;
  *item = r.nType;
  *mode = r.nMode;
  return true;
}

void CMainFrame::ShowSelectedRecord() {
  QTreeWidgetItem* node = m_LTree->currentItem();
  if (!node || node->childCount() > 0) return;
  if (node == m_LTree->m_hCurrent) {
    m_pTopForm->setListsEnabled(true);
    // A copy, because ShowRecord replaces the current record's text while this text and type are
    // still needed for ShowResult.
    const tagDATA record = m_pTopForm->m_curRecord;
    if (!record.strText.isEmpty()) {
      m_pTopForm->ShowRecord(record.strText, record.nType, record.nMode);
      m_pDownForm->ShowResult(record.strText, record.nType, true);
    }
    return;
  }
  m_pTopForm->setListsEnabled(false);
  QString text;
  int item = 0, mode = 0;
  if (!recordOfLeaf(node, &text, &item, &mode)) return;
  // Showing a history record leaves the current record as it is: the last
  // test's record must not be lost to a look at an older one.
  const tagDATA current = m_pTopForm->m_curRecord;
  m_pTopForm->ShowRecord(text, item, mode);
  m_pTopForm->m_curRecord = current;
  g_nTestPhase = 3;
  m_pDownForm->ShowResult(text, item, true);
}

void CMainFrame::DeleteRecord() {
  QTreeWidgetItem* node = m_LTree->currentItem();
  if (!node || node->childCount() > 0 || !node->parent()) return;
  if (node == m_LTree->m_hCurrent) return;
  // Key and item are read first: RemoveRecord deletes the node, and its parent too when this was
  // the last leaf. The index is looked up right before the erase, after the tree has settled,
  // since deleting the selected leaf can move the selection and run ShowSelectedRecord.
  const QString key = node->text(0);
  const int item = itemFromName(node->parent()->text(0));
  m_LTree->RemoveRecord(item, node);
  const int at = m_pLink->FindRecord(item, key);
  if (at >= 0) m_pLink->m_arrRecords.erase(m_pLink->m_arrRecords.begin() + at);
}

void CMainFrame::OnImport() {
  const QString chosen = chooseImportFile ? chooseImportFile()
                                          : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                         QStringLiteral("数据文件(*.txt)"));
  if (chosen.isEmpty()) return;
  // A cancelled dialog or an unreadable file returns before anything on the forms or in the
  // current record changes.
  const QString path = withTxtExtension(chosen);
  QString text, error;
  if (!readRecordFile(path, &text, &error)) {
    info(error);
    return;
  }
  const int item = importedItem(text);
  const int mode = importedMode(text);
  m_pTopForm->ShowRecord(text, item, mode);
  // The shown text is the current record now (ShowRecord took it); its item
  // and mode go with it, so "当前数据" shows it on its own page again.
  m_pTopForm->m_curRecord.nType = item;
  m_pTopForm->m_curRecord.nMode = mode;
  m_pDownForm->ShowResult(text, item, true);
  // The tree points at what the forms show: "当前数据", with the test form's
  // lists open as they are for it (not a history record looked at before).
  {
    // Without the blocker, moving the selection would run ShowSelectedRecord and show the same
    // record a second time. That handler would also have enabled the lists, so this is done by
    // hand below.
    const QSignalBlocker quiet(m_LTree);
    m_LTree->setCurrentItem(m_LTree->m_hCurrent);
  }
  m_pTopForm->setListsEnabled(true);
}

void CMainFrame::OnExport() {
  QTreeWidgetItem* node = m_LTree->currentItem();
  if (!node) return;
  const QString suggested = cleanFileName(node->text(0));
  QString chosen;
  if (chooseExportFile) {
    chosen = chooseExportFile(suggested);
  } else {
    chosen = QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("数据文件(*.txt)"));
  }
  if (chosen.isEmpty()) return;
  const QString path = withTxtExtension(chosen);
  QString text;
  if (node->childCount() == 0) {
    int item = 0, mode = 0;
    if (!recordOfLeaf(node, &text, &item, &mode)) {
      info(QStringLiteral("无数据保存"));
      return;
    }
  } else if (node->parent()) {
    // A type node: the texts of its records in leaf order.
    const int item = itemFromName(node->text(0));
    QStringList texts;
    // A leaf whose record is not found is skipped: three leaves with one missing give two texts
    // with a single line break pair between them.
    for (int i = 0; i < node->childCount(); ++i) {
      const int at = m_pLink->FindRecord(item, node->child(i)->text(0));
      if (at >= 0) texts << m_pLink->m_arrRecords[static_cast<size_t>(at)].strText;
    }
    text = texts.join(QStringLiteral("\r\n"));
  }
  QString error;
  if (!writeRecordFile(path, text, &error)) info(error);
}

void CMainFrame::OnPrint() {
  QTreeWidgetItem* node = m_LTree->currentItem();
  QString text;
  int item = 0, mode = 0;
  // The order matters: recordOfLeaf needs a node without children, and the text is tested last
  // because an empty current record still counts as found.
  if (!node || node->childCount() > 0 || !recordOfLeaf(node, &text, &item, &mode) || text.isEmpty()) {
    info(QStringLiteral("无数据打印"));
    return;
  }
  TFrmPreview::PreviewOptions options;
  options.printerButtons = true;
  options.messageCaption = QStringLiteral("系统提示");
  // Drops entries whose preview window has been destroyed, so the list does not grow with each
  // print.
  m_previews.erase(
      std::remove_if(m_previews.begin(), m_previews.end(), [](const auto& p) { return p.isNull(); }),
      m_previews.end());
  m_previews.emplace_back(TFrmPreview::Open(print::plainTextReport(node->text(0), text), options));
}

// Goes through close(), so the close event shuts the previews on this way out too.
void CMainFrame::OnExit() { close(); }

// Decodes the GBK bytes and drops whatever stands before "测试时间": "abc测试时间: 10" becomes that marker
// and the rest, with a line break before and after. Without the marker the whole text is kept.
// While g_bTesting is set the text is only shown; a record is built from it once the flag is down.
void CMainFrame::OnTestResult(const QByteArray& bytes) {
  m_strResult = platform::fromGbk(bytes) + QStringLiteral("\r\n");
  const int at = m_strResult.indexOf(QStringLiteral("测试时间"));
  QString text = QStringLiteral("\r\n") + (at >= 0 ? m_strResult.mid(at) : m_strResult);
  if (!g_bTesting) m_pTopForm->BuildRecordText(text);
  m_pDownForm->ShowResult(text, m_pTopForm->m_nTestItem, false);
  m_strResult.clear();
}

// The close event is still passed on to QMainWindow after the previews are closed. A test result
// is consumed here, in the frame's own event handling, so the reader never touches the forms
// itself.
bool CMainFrame::event(QEvent* e) {
  if (e->type() == QEvent::Close) {
    // The previews go with the window.
    for (const QPointer<TFrmPreview>& p : m_previews)
      if (p) p->close();
  }
  if (const platform::WindowMessage* m = platform::WindowMessage::from(e)) {
    if (m->message == WM_TEST_RESULT) {
      OnTestResult(m->payload);
      return true;
    }
  }
  return QMainWindow::event(e);
}

}  // namespace varnex
