/*
 * Passes each request to the first taker: the handler, then the presenter, and with neither set
 * the answer is worked out from the button bits. One mutex guards both slots, while a recorder
 * keeps its boxes and queued answers under a lock of its own. A recorder saves the handler it
 * finds and puts it back when destroyed, so nested recorders must end in reverse order of
 * creation.
 */
#include "platform/message_box.h"

#include <utility>

namespace platform {
namespace {

std::mutex gHandlerLock;
MessageBoxHandler gHandler;
MessageBoxPresenter gPresenter;

// Returns a copy so that the lock is released before the call; a handler that asks for another box
// or sets a handler would otherwise deadlock on this non-recursive mutex.
MessageBoxHandler currentHandler() {
  std::lock_guard<std::mutex> g(gHandlerLock);
  return gHandler;
}

MessageBoxPresenter currentPresenter() {
  std::lock_guard<std::mutex> g(gHandlerLock);
  return gPresenter;
}

}  // namespace

int firstButtonOf(int buttons) {
  // Tries the bits from the lowest up: for MbYes | MbNo (0xC) 1 and 2 miss and 4 hits, so MbYes.
  for (int b = 1; b <= MbIgnore; b <<= 1)
    if (buttons & b) return b;
  return MbOk;
}

int messageBox(QWidget* parent, const QString& text, const QString& caption, MsgIcon icon,
               int buttons, int defaultButton) {
  MessageBoxRequest r{caption, text, icon, buttons ? buttons : int(MbOk), defaultButton};
  if (MessageBoxHandler h = currentHandler()) return h(r);
  if (MessageBoxPresenter p = currentPresenter()) return p(parent, r);
  return firstButtonOf(r.buttons);
}

void setMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> g(gHandlerLock);
  gHandler = std::move(handler);
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> g(gHandlerLock);
  return std::exchange(gPresenter, std::move(presenter));
}

MessageBoxRecorder::MessageBoxRecorder() {
  std::lock_guard<std::mutex> g(gHandlerLock);
  previous_ = gHandler;
  // The handler holds a bare `this`, so a copied recorder would leave it pointing at the wrong
  // object.
  gHandler = [this](const MessageBoxRequest& r) { return answer(r); };
}

MessageBoxRecorder::~MessageBoxRecorder() {
  std::lock_guard<std::mutex> g(gHandlerLock);
  gHandler = previous_;
}

int MessageBoxRecorder::answer(const MessageBoxRequest& r) {
  std::lock_guard<std::mutex> g(lock_);
  boxes_.push_back(r);
  if (!answers_.empty()) {
    // A queued answer is returned as it is, without a look at r.buttons.
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  // Zero means that no default answer was set.
  if (defaultAnswer_) return defaultAnswer_;
  return r.defaultButton ? r.defaultButton : firstButtonOf(r.buttons);
}

void MessageBoxRecorder::queueAnswer(int button) {
  std::lock_guard<std::mutex> g(lock_);
  answers_.push_back(button);
}

std::vector<MessageBoxRequest> MessageBoxRecorder::boxes() const {
  std::lock_guard<std::mutex> g(lock_);
  return boxes_;
}

int MessageBoxRecorder::count() const {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int>(boxes_.size());
}

QString MessageBoxRecorder::lastText() const {
  std::lock_guard<std::mutex> g(lock_);
  return boxes_.empty() ? QString() : boxes_.back().text;
}

void MessageBoxRecorder::clear() {
  std::lock_guard<std::mutex> g(lock_);
  boxes_.clear();
  answers_.clear();
}

}  // namespace platform
