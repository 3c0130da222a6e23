// The frame window: toolbar, menu, status panes and clock around the
// measuring view; it creates the instrument object and opens the port,
// carries the toolbar commands, keeps the test conditions, and receives the
// instrument's bytes: WM_SERIAL_BYTE builds reply frames, each complete frame
// posts WM_FRAME_READY, and the dispatcher acts on it.
#pragma once

#include "protocol/reply_dispatcher.h"
#include "protocol/reply_frame.h"
#include "records/test_conditions.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>

class QAction;
class QLabel;
class QToolBar;

namespace quorvex {

constexpr int WM_FRAME_READY = 0x0400 + 101;
// A partial frame the line left unfinished for this long is given up.
constexpr int kReceiveQuietMs = 1000;
// How long a connect request waits for the instrument's 0xBA before it says so.
constexpr int kConnectReplyMs = 3000;

class CQuorvexView;
class CInstrument;
class CHisDlg;
class CXCDlg;

class CMainFrame : public QMainWindow, public ReplyHandler {
  Q_OBJECT
 public:
  CMainFrame();
  ~CMainFrame() override;

  CQuorvexView* GetView() const { return m_pView; }
  CInstrument* instrument() const;
  QAction* action(int command) const;
  QToolBar* toolBar() const { return m_wndToolBar; }
  QString paneText(int pane) const;
  void SetPaneText(int pane, const QString& text);
  void ShowPortOpened(int port, int baud);

  // Toolbar and menu commands.
  void OnPortSettings();
  void OnConnect();
  void OnConversionSettings();
  void OnHistory();
  void OnDemagnetize();
  void OnSaveReport();
  void OnWordExport();
  void OnExit();
  void OnTimer();
  void RefreshConversion();

  // The test record text into the application's ReportText; stored: the
  // record came from the instrument's store (reply 0x46).
  void BuildReportText(bool stored);
  // Where "打印" puts its document: a new file in the folder Report beside
  // the program, named by the time.
  static QString WordExportPath();
  // Shows the test record dialog modally with this text.
  void ShowRecordDialog(const QString& text);

  // How "保存" asks for the file name: the suggested name and the filter in,
  // the chosen path out (empty when the operator cancelled). Tests replace it.
  using SaveFileChooser = std::function<QString(QWidget* parent, const QString& name, const QString& filter)>;
  static void setSaveFileChooser(SaveFileChooser chooser);

  // Receiving.
  void OnSerialByte(std::uint8_t byte);
  void OnFrameReady();
  void ResetReceiveBuffer();

  TestConditions m_conditions;
  bool m_demagnetizingOpen = false;
  // The record store dialog of the last "历史数据" (kept until the next one).
  CHisDlg* m_pHisDlg = nullptr;
  // The demagnetizing dialog of the last "消磁功能" (kept until the next one).
  CXCDlg* m_pXCDlg = nullptr;

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

  // The reply dispatcher's calls.
  void onVoltage(const std::uint8_t* data) override;
  void onMeasurement(const std::uint8_t* data) override;
  void onPhaseUnbalance(const std::uint8_t* data) override;
  void onCurrent(const std::uint8_t* data) override;
  void onReserved(const std::uint8_t* data) override;
  void onReservedNoData() override;
  void onThreePhaseResult(const std::uint8_t* data) override;
  void onStoredRecord(const StoredRecordHeader& header, const std::uint8_t* results) override;
  void onClockAndDevice(const ClockAndDevice& reply) override;
  void onConversionSettings(const ConversionSettings& reply) override;
  void onTestConditions(const TestConditionsReply& reply) override;
  bool isRecordStoreOpen() const override;
  void onRecordCount(const std::uint8_t* data) override;
  void onRecordRow(const std::uint8_t* data) override;
  bool isDemagnetizingOpen() const override { return m_demagnetizingOpen && m_pXCDlg; }
  void onDemagnetizeProgress(const std::uint8_t* data) override;
  void onDemagnetizeEnd() override;
  void onConnectAccepted() override;
  void onReceiveError() override;

 private:
  bool NeedsPortAndConnection();
  // The port was closed or vanished: the device connection ends with it.
  void PortClosed();
  void OnCommError(const QString& text, bool vanished);
  void OnReceiveQuiet();
  void OnConnectTimeout();
  void PostFrames(std::size_t before);

  CQuorvexView* m_pView = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  std::map<int, QAction*> m_actions;
  std::map<int, QLabel*> m_panes;
  QTimer m_clock;
  QTimer m_quiet;
  QTimer m_connectWait;  // the bound on the connect reply
  ReplyAssembler m_receive;
  bool m_closing = false;
};

}  // namespace quorvex
