/*
 * Checks that a living MessageBoxRecorder takes the boxes messageBox() would show, keeps their
 * texts and supplies the answers.
 */
#include "platform/message_box.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageBox, RecorderRecordsAndAnswersFromItsQueue) {
  MessageBoxRecorder rec;
  rec.queueAnswer(MbNo);
  EXPECT_EQ(messageBox(nullptr, "Save?", "Title", MsgIcon::Question, MbYes | MbNo), MbNo);
  // Queue empty: the default button, else the first.
  EXPECT_EQ(messageBox(nullptr, "Again?", "Title", MsgIcon::Question, MbYes | MbNo, MbNo), MbNo);
  // With neither a queued answer nor buttons given, the result is MbOk.
  EXPECT_EQ(messageBox(nullptr, "Done", "Title", MsgIcon::Information), MbOk);
  ASSERT_EQ(rec.count(), 3);
  EXPECT_EQ(rec.boxes()[0].caption, QString("Title"));
  EXPECT_EQ(rec.boxes()[0].icon, MsgIcon::Question);
  EXPECT_EQ(rec.lastText(), QString("Done"));
}

TEST(MessageBox, NestedRecordersRestoreThePreviousOne) {
  MessageBoxRecorder outer;
  {
    MessageBoxRecorder inner;
    messageBox(nullptr, "x", "c", MsgIcon::Error);
    EXPECT_EQ(inner.count(), 1);
  }
  // The inner recorder has ended, so this box goes to the outer one, whose count of 1 also shows
  // it never saw "x".
  messageBox(nullptr, "y", "c", MsgIcon::Error);
  EXPECT_EQ(outer.count(), 1);
}

TEST(MessageBox, BoxFromAnotherThreadIsRecordedToo) {
  MessageBoxRecorder rec;
  QThread* t = QThread::create([] { messageBox(nullptr, "port error", "Application Error", MsgIcon::Error); });
  t->start();
  // This thread runs no event loop while it waits, so recording must not depend on one.
  t->wait();
  delete t;
  EXPECT_EQ(rec.count(), 1);
}
