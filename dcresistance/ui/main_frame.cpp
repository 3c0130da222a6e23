/*
 * Holds the main window: builds the menus, toolbar and status panes, opens the configured port,
 * and stands between the operator, the instrument and the view. Serial bytes arrive as window
 * messages, gather in m_receive, and each finished frame is posted back to the window, taken out
 * and dispatched to one of the on... handlers. After a connection is accepted these handlers ask
 * for device, conversion and test conditions one after another. m_conditions keeps the latest
 * settings, and BuildReportText joins them with the view's results into the application's
 * ReportText, which saving, Word export and the record dialog then read.
 */
#include "ui/main_frame.h"

#include "link/instrument.h"
#include "records/record_text.h"
#include "ui/comm_dlg.h"
#include "ui/his_dlg.h"
#include "ui/quorvex_app.h"
#include "ui/quorvex_view.h"
#include "ui/record_dlg.h"
#include "ui/set_dlg.h"
#include "ui/xc_dlg.h"
#include "ui/resource.h"
#include "ui/toolbar_icons.h"

#include "office/open_path.h"
#include "office/template_document.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/window_message.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace quorvex {

namespace {
const QString kCaption = QString::fromUtf8("系统提示");
QString u(const char* s) { return QString::fromUtf8(s); }
void info(QWidget* parent, const QString& text) {
  platform::messageBox(parent, text, kCaption, platform::MsgIcon::Information);
}

// Holds the one chooser shared by the whole process. The static is built at the first call, so it
// can be set before any window exists.
CMainFrame::SaveFileChooser& saveFileChooser() {
  static CMainFrame::SaveFileChooser chooser;
  return chooser;
}

// An installed chooser replaces the file dialog completely. An empty return means that the
// operator cancelled, and the caller then writes nothing.
QString chooseSaveFile(QWidget* parent, const QString& name, const QString& filter) {
  if (saveFileChooser()) return saveFileChooser()(parent, name, filter);
  QFileDialog dlg(parent, QString(), QString(), filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.selectFile(name);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
  return dlg.selectedFiles().first();
}
}  // namespace

// Passing an empty chooser brings the normal file dialog back.
void CMainFrame::setSaveFileChooser(SaveFileChooser chooser) { saveFileChooser() = std::move(chooser); }

CMainFrame::CMainFrame() {
  setObjectName(QStringLiteral("CMainFrame"));
  setWindowTitle(QStringLiteral("dududoza"));

  // Menu.
  QMenu* file = menuBar()->addMenu(u("文件(&F)"));
  QAction* appExit = file->addAction(u("退出(&X)"));
  nameControl(appExit, controlName(ID_APP_EXIT), ID_APP_EXIT);
  connect(appExit, &QAction::triggered, this, &QWidget::close);
  QMenu* viewMenu = menuBar()->addMenu(u("视图(&V)"));
  QAction* showToolbar = viewMenu->addAction(u("工具栏(&T)"));
  QAction* showStatus = viewMenu->addAction(u("状态栏(&S)"));
  nameControl(showToolbar, controlName(ID_VIEW_TOOLBAR), ID_VIEW_TOOLBAR);
  nameControl(showStatus, controlName(ID_VIEW_STATUS_BAR), ID_VIEW_STATUS_BAR);
  showToolbar->setCheckable(true);
  showToolbar->setChecked(true);
  showStatus->setCheckable(true);
  showStatus->setChecked(true);
  QMenu* help = menuBar()->addMenu(u("帮助(&H)"));
  QAction* about = help->addAction(u("关于 Quorvex(&A)..."));
  nameControl(about, controlName(ID_APP_ABOUT), ID_APP_ABOUT);
  // The application object is looked up when the item is triggered, so the menu can be built and
  // used without one.
  connect(about, &QAction::triggered, this, [] {
    if (CQuorvexApp::instance()) CQuorvexApp::instance()->OnAbout();
  });

  // Toolbar.
  m_wndToolBar = new QToolBar(this);
  m_wndToolBar->setObjectName(QStringLiteral("IDR_MAINFRAME"));
  m_wndToolBar->setMovable(false);
  m_wndToolBar->setFloatable(false);
  m_wndToolBar->setIconSize(QSize(32, 32));
  m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
  connect(showToolbar, &QAction::toggled, m_wndToolBar, &QWidget::setVisible);
  connect(showStatus, &QAction::toggled, statusBar(), &QWidget::setVisible);
  struct Button {
    int command;
    const char* text;
    int icon;
    const char* prompt;
    void (CMainFrame::*handler)();
  };
  // Toolbar from left to right. A row with command 0 is a separator, so its null texts and null
  // handler are never read.
  const Button buttons[] = {
      {ID_SAVE_REPORT, "保存", 139, "打印", &CMainFrame::OnSaveReport},
      {ID_WORD_EXPORT, "打印", 140, "打印", &CMainFrame::OnWordExport},
      {0, nullptr, 0, nullptr, nullptr},
      {ID_PORT_SETTINGS, "端口配置", 132, "端口设置", &CMainFrame::OnPortSettings},
      {ID_CONNECT, "连接", 138, "连接", &CMainFrame::OnConnect},
      {ID_CONVERSION_SETTINGS, "温度折算", 133, "参数设置", &CMainFrame::OnConversionSettings},
      {0, nullptr, 0, nullptr, nullptr},
      {ID_HISTORY, "历史数据", 135, "历史数据", &CMainFrame::OnHistory},
      {ID_DEMAGNETIZE, "消磁功能", 135, "消磁功能", &CMainFrame::OnDemagnetize},
      {0, nullptr, 0, nullptr, nullptr},
      {ID_EXIT, "退出", 134, "退出", &CMainFrame::OnExit},
  };
  for (const Button& b : buttons) {
    if (!b.command) {
      m_wndToolBar->addSeparator();
      continue;
    }
    QAction* a = m_wndToolBar->addAction(toolbarIcon(b.icon), u(b.text));
    nameControl(a, controlName(b.command), b.command);
    a->setStatusTip(u(b.prompt));
    a->setToolTip(u(b.prompt));
    connect(a, &QAction::triggered, this, b.handler);
    // Kept by command id for action(). PortClosed, OnConnect and onConnectAccepted use the
    // ID_CONNECT entry without a null check, so that row must stay in the table.
    m_actions[b.command] = a;
  }

  // Status bar: the message area, then port, device and clock.
  const struct { int id; int width; const char* text; } panes[] = {
      {ID_INDICATOR_PORT, 250, "没有连接串口"},
      {ID_INDICATOR_DEVICE, 200, "没有连接设备"},
      {ID_INDICATOR_CLOCK, 200, "时间: "},
  };
  // The labels are stored by id for SetPaneText, so they have to exist before the port is opened
  // below and ShowPortOpened writes to its pane.
  for (const auto& p : panes) {
    auto* l = new QLabel(u(p.text), statusBar());
    l->setObjectName(p.id == ID_INDICATOR_PORT     ? QStringLiteral("ID_INDICATOR_PORT")
                     : p.id == ID_INDICATOR_DEVICE ? QStringLiteral("ID_INDICATOR_DEVICE")
                                                   : QStringLiteral("ID_INDICATOR_CLOCK"));
    l->setMinimumWidth(p.width);
    statusBar()->addPermanentWidget(l);
    m_panes[p.id] = l;
  }

  // Two ticks a second keep the shown time at most about half a second behind. The pane holds just
  // its prefix until the first tick.
  m_clock.setInterval(500);
  connect(&m_clock, &QTimer::timeout, this, &CMainFrame::OnTimer);
  m_clock.start();
  // Single shot, and started again by each byte that leaves a frame unfinished, so it measures the
  // silence since the last byte and not the length of a frame.
  m_quiet.setSingleShot(true);
  m_quiet.setInterval(kReceiveQuietMs);
  connect(&m_quiet, &QTimer::timeout, this, &CMainFrame::OnReceiveQuiet);
  m_connectWait.setSingleShot(true);
  m_connectWait.setInterval(kConnectReplyMs);
  connect(&m_connectWait, &QTimer::timeout, this, &CMainFrame::OnConnectTimeout);

  // The instrument object, and the port from the settings.
  CQuorvexApp* app = CQuorvexApp::instance();
  // An instrument left from an earlier window is deleted first, since the new one is tied to this
  // window. If the port does not open, no message appears and the pane keeps its "no port" text.
  if (app) {
    delete app->m_pInstrument;
    app->m_pInstrument = new CInstrument(this);
    app->m_pInstrument->OpenPort(static_cast<unsigned>(app->m_nPort), app->m_nBaud);
    if (app->m_pInstrument->IsPortOpen()) ShowPortOpened(app->m_nPort, app->m_nBaud);
  }

  // The view is created after the port is opened. Replies reach the handlers through the event
  // loop, so m_pView is set by the time they use it.
  m_pView = new CQuorvexView(this);
  setCentralWidget(m_pView);
  m_pView->OnInitialUpdate();
}

// ClosePort runs here too, for a window destroyed without a close event. The instrument object is
// not deleted here; the application keeps the pointer.
CMainFrame::~CMainFrame() {
  // The monitor thread hands its bytes to this window: it ends first.
  if (CInstrument* inst = instrument()) inst->ClosePort();
}

// Null when there is no application object or it has no instrument yet, so callers test the
// result.
CInstrument* CMainFrame::instrument() const {
  CQuorvexApp* app = CQuorvexApp::instance();
  return app ? app->m_pInstrument : nullptr;
}

QAction* CMainFrame::action(int command) const {
  auto it = m_actions.find(command);
  return it == m_actions.end() ? nullptr : it->second;
}

QString CMainFrame::paneText(int pane) const {
  auto it = m_panes.find(pane);
  return it == m_panes.end() ? QString() : it->second->text();
}

// An id without a pane is ignored.
void CMainFrame::SetPaneText(int pane, const QString& text) {
  auto it = m_panes.find(pane);
  if (it != m_panes.end()) it->second->setText(text);
}

// Port 3 at 9600 gives "COM3已打开，波特率为9600bps".
void CMainFrame::ShowPortOpened(int port, int baud) {
  SetPaneText(ID_INDICATOR_PORT, QString::asprintf("COM%d", port) + u("已打开，波特率为") +
                                     QString::asprintf("%dbps", baud));
}

void CMainFrame::OnTimer() {
  SetPaneText(ID_INDICATOR_CLOCK,
              u("时间: ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// Shows the stored conversion settings in the view again; nothing is sent to the instrument.
void CMainFrame::RefreshConversion() {
  m_pView->ShowConversion(m_conditions.conversionSwitch, m_conditions.material, m_conditions.testTemperature,
                          m_conditions.referenceTemperature);
}

// One button for both directions: with the port closed it opens the settings dialog, with the port
// open it offers to close it.
void CMainFrame::OnPortSettings() {
  CInstrument* inst = instrument();
  if (!inst) return;
  if (!inst->IsPortOpen()) {
    CCommDlg dlg(this, this);
    dlg.exec();
    return;
  }
  if (platform::messageBox(this, u("串口已连接，是否需要关闭？"), kCaption, platform::MsgIcon::Information,
                           platform::MbYes | platform::MbNo) == platform::MbYes) {
    inst->ClosePort();
    PortClosed();
  }
}

// Brings flags, timer and texts in line with a closed port but does not close it; callers call
// ClosePort first. Stopping the wait timer keeps a pending connection attempt from ending in a
// timeout check later.
void CMainFrame::PortClosed() {
  // No port, no device connection: a test needs a new hand-shake after the
  // port is opened again.
  if (CInstrument* inst = instrument()) inst->SetConnected(false);
  m_connectWait.stop();
  SetPaneText(ID_INDICATOR_PORT, u("没有连接串口"));
  SetPaneText(ID_INDICATOR_DEVICE, u("没有连接设备"));
  action(ID_CONNECT)->setText(u("连接"));
}

// A toggle like the port button. Connecting only sends the request: the button text and device
// pane change in onConnectAccepted when the instrument answers, while m_connectWait watches for
// silence.
void CMainFrame::OnConnect() {
  CInstrument* inst = instrument();
  if (!inst) return;
  if (!inst->IsPortOpen()) {
    info(this, u("请先进行端口配置"));
    return;
  }
  if (inst->IsConnected()) {
    inst->Disconnect();
    action(ID_CONNECT)->setText(u("连接"));
    SetPaneText(ID_INDICATOR_DEVICE, u("没有连接设备"));
    return;
  }
  inst->RequestConnect();
  m_connectWait.start();
}

// Says nothing if the connection was made or the port was closed in the meantime. There is no
// automatic retry; the button still offers to connect.
void CMainFrame::OnConnectTimeout() {
  CInstrument* inst = instrument();
  if (!inst || inst->IsConnected() || !inst->IsPortOpen()) return;
  info(this, u("设备无应答，连接失败！"));
}

// Guards the commands that talk to the instrument. The port is checked first, so the operator is
// told about the earliest missing step, one message at a time.
bool CMainFrame::NeedsPortAndConnection() {
  CInstrument* inst = instrument();
  if (!inst || !inst->IsPortOpen()) {
    info(this, u("请先进行端口配置"));
    return false;
  }
  if (!inst->IsConnected()) {
    info(this, u("请先连接设备"));
    return false;
  }
  return true;
}


void CMainFrame::OnConversionSettings() {
  if (!NeedsPortAndConnection()) return;
  CSetDlg dlg(this);
  // The dialog's fields are filled before OnInitDialog is called.
  dlg.m_switch = m_conditions.conversionSwitch;
  dlg.m_material = m_conditions.material;
  dlg.m_testTemperature = m_conditions.testTemperature;
  dlg.m_referenceTemperature = m_conditions.referenceTemperature;
  // The order the instrument was told last: the view's, which the operator
  // may have changed since the conditions were stored.
  dlg.m_testOrder = m_pView->m_model.testOrder;
  dlg.OnInitDialog();
  dlg.exec();
}

// The dialog is a member and not a local because replies are handed to it while exec runs its own
// event loop. After closing it stays allocated, merely hidden, until the next opening replaces it.
void CMainFrame::OnHistory() {
  if (!NeedsPortAndConnection()) return;
  delete m_pHisDlg;
  m_pHisDlg = new CHisDlg(this);
  m_pHisDlg->OnInitDialog();
  m_pHisDlg->exec();
}

bool CMainFrame::isRecordStoreOpen() const { return m_pHisDlg && m_pHisDlg->isVisible(); }
// This and onRecordRow use the pointer unchecked, so isRecordStoreOpen must hold before they are
// called.
void CMainFrame::onRecordCount(const std::uint8_t* d) { m_pHisDlg->ShowRecordCount(d); }
void CMainFrame::onRecordRow(const std::uint8_t* d) { m_pHisDlg->AddRecordRow(d); }

// Kept as a member for the same reason as the record store dialog: progress and end replies arrive
// while exec is running.
void CMainFrame::OnDemagnetize() {
  if (!NeedsPortAndConnection()) return;
  delete m_pXCDlg;
  m_pXCDlg = new CXCDlg(this, this);
  m_pXCDlg->OnInitDialog();
  m_pXCDlg->exec();
}

// Needs a dialog created by OnDemagnetize; the pointer is not tested.
void CMainFrame::onDemagnetizeProgress(const std::uint8_t* d) { m_pXCDlg->ShowProgress(d); }

void CMainFrame::onDemagnetizeEnd() {
  m_pXCDlg->OnDemagnetizeEnd();
  m_demagnetizingOpen = false;
}

// Must run before ReportText is read, because the text is a snapshot and does not follow later
// results. The stored flag tells the view whether the results come from a record (true) or from
// the current test (false).
void CMainFrame::BuildReportText(bool stored) {
  const QString block = m_pView->BuildResultText(m_conditions.windingGroup, stored);
  if (CQuorvexApp* app = CQuorvexApp::instance()) app->ReportText = recordText(m_conditions, block);
}

void CMainFrame::ShowRecordDialog(const QString& text) {
  // Over the record store dialog when it is up, so that it stays behind.
  QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
  CRecordDlg dlg(parent);
  dlg.m_text = text;
  dlg.OnInitDialog();
  dlg.exec();
}

// The report is built before the file dialog opens, so the file holds the results as they stood
// when the button was pressed, unless the text is rebuilt meanwhile.
void CMainFrame::OnSaveReport() {
  BuildReportText(false);
  CQuorvexApp* app = CQuorvexApp::instance();
  if (!app) return;
  const QString chosen = chooseSaveFile(this, u("测试记录"), u("数据文件(*.txt)"));
  if (chosen.isEmpty()) return;
  // Typing "a" when "a.txt" exists gets no question from the file dialog, since "a" itself is new;
  // the check below asks instead. If the name comes back unchanged, the operator is not asked
  // twice.
  const QString path = recordFileName(chosen);
  // The dialog asked about the name as typed; the name with ".txt" may be
  // another file that exists.
  if (path != chosen && QFileInfo::exists(path) &&
      platform::messageBox(this, u("“") + path + u("”已存在。\r\n要替换它吗？"), kCaption,
                           platform::MsgIcon::Question, platform::MbYes | platform::MbNo) != platform::MbYes)
    return;
  QString error;
  if (!platform::writeFileAtomically(path, recordFileBytes(app->ReportText), &error))
    platform::messageBox(this, u("测试记录未能保存到“") + path + u("”：") + error, kCaption,
                         platform::MsgIcon::Warning);
}

// Finds a name that is not taken, so an earlier export is not overwritten. A second export within
// the same second finds stem.docx in place and takes stem_2.docx, a third stem_3.docx.
QString CMainFrame::WordExportPath() {
  const QString folder = CQuorvexApp::GetAppFolder() + QStringLiteral("/Report");
  const QString stem =
      folder + u("/测试记录-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = stem + QStringLiteral(".docx");
  for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("_%1.docx").arg(n);
  return path;
}

void CMainFrame::OnWordExport() {
  BuildReportText(false);
  CQuorvexApp* app = CQuorvexApp::instance();
  if (!app) return;
  // A new document of its own, shown with the desktop's word processor; the
  // program keeps no link to it.
  const QString path = WordExportPath();
  const QString folder = QFileInfo(path).absolutePath();
  // Stays empty on success. Either the folder step or the writer fills it, so one test below
  // covers both; mkpath also succeeds when the folder is already there.
  office::Error error;
  if (!QDir().mkpath(folder))
    error = office::Error{office::Error::Kind::Write, QStringLiteral("cannot create the folder ") + folder};
  else
    office::writeTextDocument(path, app->ReportText, &error);
  if (error) {
    platform::messageBox(this, u("测试记录未能生成 Word 文档：") + error.text, kCaption, platform::MsgIcon::Warning);
    return;
  }
  // A document that cannot be opened is still kept, and the message gives its path so that the
  // operator can find it.
  if (!office::openPath(path))
    platform::messageBox(this, u("Word 文档已生成，但未能打开：") + path, kCaption, platform::MsgIcon::Warning);
}

// Ends a running test before the connection is given up. close() then leads to closeEvent, which
// closes the port.
void CMainFrame::OnExit() {
  if (CInstrument* inst = instrument()) {
    inst->ExitTest();    // 0x16, then 100 ms
    inst->Disconnect();  // 0xA5
  }
  close();
}

void CMainFrame::closeEvent(QCloseEvent* e) {
  // OnClose: 0xA5, then the port is closed; what is queued still goes out,
  // and the close does not wait out the gap after the last frame.
  if (!m_closing) {
    m_closing = true;
    if (CInstrument* inst = instrument()) {
      inst->Disconnect();
      inst->ClosePort();
    }
  }
  e->accept();
}

// Each platform window message is consumed here, known or not; other events go on to Qt. For
// WM_SERIAL_ERROR the payload is the message text and a nonzero wParam means that the port is
// gone.
bool CMainFrame::event(QEvent* e) {
  if (const auto* m = platform::WindowMessage::from(e)) {
    switch (m->message) {
      case WM_SERIAL_BYTE: OnSerialByte(static_cast<std::uint8_t>(m->wParam)); return true;
      case WM_FRAME_READY: OnFrameReady(); return true;
      case WM_SERIAL_ERROR: OnCommError(QString::fromUtf8(m->payload), m->wParam != 0); return true;
      default: return true;  // the port's other notifications reach the frame and are ignored
    }
  }
  return QMainWindow::event(e);
}

// Posts one message for each frame added since the count was taken: with 1 frame before and 3 now,
// two messages go out. Posting instead of dispatching directly lets the byte handler return before
// a reply opens a dialog.
void CMainFrame::PostFrames(std::size_t before) {
  for (std::size_t i = before; i < m_receive.pendingFrames(); ++i)
    platform::postWindowMessage(this, WM_FRAME_READY);
}

void CMainFrame::OnSerialByte(std::uint8_t byte) {
  const std::size_t before = m_receive.pendingFrames();
  m_receive.addByte(byte);
  PostFrames(before);
  // Between frames nothing is pending, so the timer is stopped and silence has no effect.
  if (m_receive.gathering()) m_quiet.start();
  else m_quiet.stop();
}

// The line went quiet in the middle of a frame. Giving up the partial frame may leave bytes that
// form complete frames or begin another one, hence the second PostFrames and the possible restart
// of the timer.
void CMainFrame::OnReceiveQuiet() {
  const std::size_t before = m_receive.pendingFrames();
  m_receive.abandonPartial();
  PostFrames(before);
  if (m_receive.gathering()) m_quiet.start();
}

void CMainFrame::ResetReceiveBuffer() { m_receive.reset(); }

void CMainFrame::OnFrameReady() {
  // Messages already queued for frames that ResetReceiveBuffer dropped still arrive, and find
  // nothing to take.
  if (!m_receive.hasFrame()) return;
  // The frame leaves the queue before it is dispatched. Handlers may show a modal box whose event
  // loop enters this function again, and the next call must not meet the same frame.
  const ReplyFrame f = m_receive.takeFrame();
  dispatchReply(f, *this);
}

void CMainFrame::OnCommError(const QString& text, bool vanished) {
  // The port is closed and the panes are updated before the box appears, because the box blocks
  // until it is dismissed.
  if (vanished) {
    if (CInstrument* inst = instrument()) inst->ClosePort();
    PortClosed();
  }
  platform::messageBox(nullptr, text, QStringLiteral("Application Error"), platform::MsgIcon::Error);
}

// The dispatcher's calls.

void CMainFrame::onVoltage(const std::uint8_t* d) { m_pView->ShowVoltage(d); }
void CMainFrame::onMeasurement(const std::uint8_t* d) { m_pView->ShowMeasurement(d); }
void CMainFrame::onPhaseUnbalance(const std::uint8_t* d) { m_pView->ShowPhaseUnbalance(d); }
void CMainFrame::onCurrent(const std::uint8_t* d) { m_pView->ShowCurrent(d); }
void CMainFrame::onReserved(const std::uint8_t* d) { m_pView->HandleReserved(d); }
void CMainFrame::onReservedNoData() { m_pView->HandleReservedNoData(); }
void CMainFrame::onThreePhaseResult(const std::uint8_t* d) { m_pView->ShowThreePhaseResult(d); }

void CMainFrame::onConnectAccepted() {
  // Stopped before the box below: the box runs an event loop while IsConnected may still be false,
  // so the timer could otherwise report a failed connection on top of the success message.
  m_connectWait.stop();
  info(this, u("连接成功"));
  CInstrument* inst = instrument();
  if (!inst) return;
  // Starts the chain of queries: device information, then conversion settings, then test
  // conditions, each sent from the handler of the previous reply.
  inst->QueryDeviceInfo();
  SetPaneText(ID_INDICATOR_DEVICE, u("设备连接成功"));
  inst->SetConnected(true);
  action(ID_CONNECT)->setText(u("断开"));
}

void CMainFrame::onReceiveError() { info(this, u("下位机数据接收错误，请重复上一次操作")); }

// Second link of the chain. The clock the instrument reported goes to SyncClock, and the device
// number is kept both for the report and in the view.
void CMainFrame::onClockAndDevice(const ClockAndDevice& r) {
  CInstrument* inst = instrument();
  if (inst) inst->SyncClock(r.clock);
  m_conditions.deviceNumber = r.deviceNumber;
  m_pView->SetDeviceNumber(r.deviceNumber);
  if (inst) inst->QueryConversion();
}

// Third link. The values go both to m_conditions, which the report and the settings dialog read,
// and to the view; the two must be updated together.
void CMainFrame::onConversionSettings(const ConversionSettings& r) {
  m_conditions.conversionSwitch = r.conversionSwitch;
  m_conditions.material = r.material;
  m_conditions.testTemperature = r.testTemperature;
  m_conditions.referenceTemperature = r.referenceTemperature;
  m_conditions.testOrder = r.testOrder;
  m_pView->SetTestOrder(r.testOrder);
  m_pView->ShowConversion(r.conversionSwitch, r.material, r.testTemperature, r.referenceTemperature);
  if (CInstrument* inst = instrument()) inst->QueryTestConditions();
}

// Last link; no further query follows.
void CMainFrame::onTestConditions(const TestConditionsReply& r) {
  m_conditions.tap = r.tap;
  m_conditions.windingGroup = r.windingGroup;
  m_conditions.wiringCode = r.wiringCode;
  m_conditions.currentCode = r.currentCode;
  m_conditions.currentMask = r.currentMask;
  m_pView->ShowTestConditions(r.windingGroup, r.tap, r.currentMask, r.currentCode, r.wiringCode);
}

// Shows a stored record through the same view and report path as a current test. The record's
// settings replace those in m_conditions, while currentMask and testOrder keep their values, as
// the header does not supply them here.
void CMainFrame::onStoredRecord(const StoredRecordHeader& h, const std::uint8_t* results) {
  if (CQuorvexApp* app = CQuorvexApp::instance()) app->ReportText.clear();
  m_conditions.testTime = h.testTime;
  m_conditions.windingGroup = h.windingGroup;
  m_conditions.wiringCode = h.wiringCode;
  m_conditions.currentCode = h.currentCode;
  m_conditions.tap = h.tap;
  m_conditions.deviceNumber = h.deviceNumber;
  m_conditions.conversionSwitch = h.conversionSwitch;
  m_conditions.material = h.material;
  m_conditions.testTemperature = h.testTemperature;
  m_conditions.referenceTemperature = h.referenceTemperature;
  m_pView->m_testTime = h.testTime;
  // Old results go first, so values missing from this record cannot remain from the previous one.
  // The settings are then set and the results parsed before BuildReportText reads the view.
  m_pView->ClearResults();
  m_pView->SetRecordSettings(h.wiringCode, h.conversionSwitch, h.material, h.testTemperature,
                             h.referenceTemperature);
  m_pView->ParseResultData(results);
  BuildReportText(true);
  CQuorvexApp* app = CQuorvexApp::instance();
  // The header is joined on for display only; ReportText itself stays without it.
  if (app) ShowRecordDialog(app->RecordHeaderText + QStringLiteral("\r\n") + app->ReportText);
}

}  // namespace quorvex
