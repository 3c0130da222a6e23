/*
 * Sends and posts messages to a Receiver living on the test's thread and checks when and on which
 * thread they are handled. A send from another thread needs this thread to process events, so each
 * test decides whether it does.
 */
#include "platform/window_message.h"

#include "platform/delay.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

using namespace platform;

namespace {
constexpr int WM_COMMDATA = WM_USER + 100;

class Receiver : public QObject {
 public:
  std::vector<QByteArray> got;
  std::vector<int> messages;
  bool onGuiThread = true;
  bool event(QEvent* e) override {
    if (const WindowMessage* m = WindowMessage::from(e)) {
      messages.push_back(m->message);
      got.push_back(m->payload);
      // Once false it stays false, so one delivery on a wrong thread is enough to fail the test.
      onGuiThread = onGuiThread && QThread::currentThread() == thread();
      return true;
    }
    return QObject::event(e);
  }
};
}  // namespace

TEST(WindowMessage, SentFromAThreadIsHandledOnTheWindowsThreadBeforeTheSenderGoesOn) {
  Receiver r;
  std::atomic<int> handledWhenReturned{-1};
  QThread* t = QThread::create([&] {
    sendWindowMessage(&r, WM_COMMDATA, 0, 0, "abc");
    handledWhenReturned = static_cast<int>(r.got.size());
    sendWindowMessage(&r, WM_COMMDATA, 0, 0, "def");
  });
  t->start();
  // Events must keep running here; a bare t->wait() would leave the sender blocked on its first
  // message.
  waitUntil([&] { return t->isFinished(); }, 3000);
  t->wait();
  delete t;
  // Exactly 1 means "abc" was handled before the send returned and "def" was not yet sent.
  EXPECT_EQ(handledWhenReturned.load(), 1);
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[0], QByteArray("abc"));
  EXPECT_EQ(r.got[1], QByteArray("def"));
  EXPECT_TRUE(r.onGuiThread);
}

TEST(WindowMessage, SenderGivesUpWhenAborted) {
  Receiver r;
  std::atomic<bool> abort{false};
  std::atomic<bool> result{true};
  // The receiver's thread does not process events while the sender waits.
  QThread* t = QThread::create([&] { result = sendWindowMessage(&r, WM_COMMDATA, 0, 0, "x", &abort); });
  t->start();
  // Gives the sender time to queue its message and start waiting.
  QThread::msleep(50);
  abort = true;
  EXPECT_TRUE(t->wait(2000));
  delete t;
  EXPECT_FALSE(result.load());
}

TEST(WindowMessage, PostedIsQueuedAndSameThreadSendIsImmediate) {
  Receiver r;
  postWindowMessage(&r, WM_USER + 101, 7, 9);
  // Nothing arrives until delayMs() below lets events run, so the later send overtakes this post.
  EXPECT_TRUE(r.messages.empty());
  sendWindowMessage(&r, WM_USER + 7, 0x41, 1);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], WM_USER + 7);
  delayMs(10);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[1], WM_USER + 101);
}
