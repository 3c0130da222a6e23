// TForm2, the function menu. It owns the serial component Comm1, the status
// poll timer and the test state, and its receive handler Comm1ReceiveData is
// where every reply of the instrument is read and acted on, whichever window
// it concerns.
#pragma once

#include "protocol/device_command.h"
#include "protocol/frames.h"
#include "protocol/reply_classifier.h"
#include "serial/receive_event_port.h"
#include "ui/picture_window.h"

#include <QTimer>

#include <deque>
#include <functional>

namespace plorn {

class TForm2 : public PictureForm {
  Q_OBJECT
 public:
  explicit TForm2(Plorn& app);
  ~TForm2() override;

  QToolButton* SpeedButton1 = nullptr;  // "本地查询"
  QToolButton* SpeedButton2 = nullptr;  // "上传数据"
  QToolButton* SpeedButton3 = nullptr;  // "仪器查询"
  QToolButton* SpeedButton4 = nullptr;  // "手动升压"
  QToolButton* SpeedButton5 = nullptr;  // "自动升压"
  QToolButton* SpeedButton6 = nullptr;  // "MOA自测"
  QToolButton* SpeedButton7 = nullptr;  // "退出"
  QTimer* Timer1 = nullptr;             // status poll, 500 ms
  serial::ReceiveEventPort* Comm1 = nullptr;

  // The test state.
  QString TestMode;        // "手动试验", "自动试验", "MOA试验" or empty
  int SetVoltage = 0;      // tenths of kV, as sent (or as measured at state 6)
  int CurrentLimit = 0;    // uA
  int DeviceState = 0;     // 1 no protection; 2..5 after protection 1..4
  QString ResultText;      // the report of the last finished test
  int RecordNo = 0;        // the pager's record number
  bool UploadStarted = false;

  // How long a "返回" waits for the instrument's answer before the windows
  // move on without it.
  int replyGuardMs = 3000;
  QString portName() const { return portName_; }
  bool portOpen() const { return Comm1->isActive(); }

  // Sends one command byte; true when the port took it.
  bool send(DeviceCommand c);
  bool sendBytes(const QByteArray& bytes);
  // Sends a command whose answer moves the windows on (answer). When the
  // port refuses it, or no answer comes within replyGuardMs, moveOn runs so
  // the operator is never left without a way back.
  void sendExpectingReply(DeviceCommand c, ReplyKind answer, std::function<void()> moveOn);

  // The moves of the replies 'x' and 'b'.
  void backToMenu();
  void backToPanel();

  // Ends the program from the test panel after a protection trip. The
  // instrument is first taken out of its test ('X', answered by its
  // parameters) and back to its menu ('x'), where the next start expects
  // it; when an answer does not come, the operator is told so. Replies on
  // the way out move no window.
  void leaveTestAndEnd();

 public slots:
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  void SpeedButton6Click();
  void SpeedButton7Click();
  void Timer1Timer();
  // One receive chunk. A chunk that arrives while an earlier one is being
  // handled (a message box of the handler is open) waits until it is done.
  void Comm1ReceiveData(const QByteArray& chunk);
  void Comm1Error(const QString& text);

 private:
  void startUp();
  void tryProbe();
  void selectMode(DeviceCommand c, char letter);
  void dispatch(const QByteArray& chunk);
  void answered(ReplyKind k);
  void onConnected();
  void onStoreEmpty();
  void onParameterEcho(const QByteArray& chunk);
  void onParametersAccepted(char letter);
  void onStatus(const QByteArray& chunk);
  void onResult(const QByteArray& chunk);
  void onRecord(const QByteArray& chunk);

  enum class Ending { No, LeavingTest, LeavingParameters, Closing };
  void continueEnding(ReplyKind k);
  void endProgram(bool answered);

  Ending ending_ = Ending::No;
  QString portName_;
  int probeTries_ = 0;
  std::deque<QByteArray> queued_;
  bool dispatching_ = false;
  QTimer replyGuard_;
  ReplyKind awaited_ = ReplyKind::Unknown;
  std::function<void()> moveOn_;
};

}  // namespace plorn
