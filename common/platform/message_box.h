// The one way the suite shows a message box: caption, icon and buttons as the
// program names them. Tests replace the box by a recorder, so no test blocks
// on a modal box; a box asked for on another thread is shown by the
// user-interface thread while the asking thread waits, as a modal box would.
//
// This is plain code (QtCore): any library may ask for a box. The real box
// (QMessageBox) is in suite_platform_ui, and a program's start-up installs it
// (platform::setUpApplication); the parent stays a QWidget declared here only.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class QWidget;

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Question };

// Buttons, combinable; the result of messageBox is one of them.
enum MsgButton : int {
  MbOk = 0x1,
  MbCancel = 0x2,
  MbYes = 0x4,
  MbNo = 0x8,
  MbRetry = 0x10,
  MbAbort = 0x20,
  MbIgnore = 0x40,
};

struct MessageBoxRequest {
  QString caption;
  QString text;
  MsgIcon icon = MsgIcon::None;
  int buttons = MbOk;
  int defaultButton = 0;  // 0: the first of the buttons
};

// The first of the buttons (MbOk for none): the default button of a box
// that names none, and the answer of a box that nobody sees.
int firstButtonOf(int buttons);

// Shows the box and returns the button pressed (MbCancel or MbNo when closed,
// MbOk when the box has only OK).
int messageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
               int buttons = MbOk, int defaultButton = 0);

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
// Replaces how boxes are shown; an empty handler restores the real box.
void setMessageBoxHandler(MessageBoxHandler handler);

// What shows a box when no handler replaces it: the program's real box, set
// at start-up (installMessageBoxDialog in platform/message_box_dialog.h).
// Without one, as in a console program, nothing is shown and the box answers
// at once with the first of its buttons. Returns the presenter it replaces.
using MessageBoxPresenter = std::function<int(QWidget* parent, const MessageBoxRequest&)>;
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

// Records every box instead of showing it, answering from a queue of answers
// (then with the default answer, or the box's default button when none).
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();   // installs itself
  ~MessageBoxRecorder();  // restores the previous handler
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void queueAnswer(int button);
  void setDefaultAnswer(int button) { defaultAnswer_ = button; }
  std::vector<MessageBoxRequest> boxes() const;
  int count() const;
  QString lastText() const;
  void clear();

 private:
  int answer(const MessageBoxRequest& r);
  mutable std::mutex lock_;
  std::vector<MessageBoxRequest> boxes_;
  std::deque<int> answers_;
  int defaultAnswer_ = 0;
  MessageBoxHandler previous_;
};

}  // namespace platform
