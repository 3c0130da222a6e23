#include "platform/message_box.h"
#include "platform/atomic_file.h"
#include "testing/temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <vector>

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

// The box a program's start-up installs: plain code that asks for a box
// reaches it with the parent and the request whole, unless a handler (the
// tests' recorder) replaces every box.
TEST(MessageBoxPresenter, PlainCodeReachesTheInstalledPresenter) {
  MessageBoxRecorder keep;  // restores the test run's recorder afterwards
  struct Seen {
    QWidget* parent;
    MessageBoxRequest request;
  };
  std::vector<Seen> seen;
  const MessageBoxPresenter before = setMessageBoxPresenter([&](QWidget* parent, const MessageBoxRequest& r) {
    seen.push_back({parent, r});
    return int(MbNo);
  });
  EXPECT_EQ(messageBox(nullptr, "recorded", "c", MsgIcon::Error), MbOk);
  EXPECT_EQ(keep.count(), 1);
  EXPECT_TRUE(seen.empty());

  setMessageBoxHandler({});
  QWidget window;
  EXPECT_EQ(messageBox(&window, QString::fromUtf8("是否保存？"), QString::fromUtf8("系统提示"),
                       MsgIcon::Question, MbYes | MbNo, MbNo),
            MbNo);
  TempProgramFolder tmp;
  const QString path = tmp.file("large.ini");
  ASSERT_TRUE(writeFileAtomically(path, QByteArray(kSettingsFileLimit + 1, 'x')));
  QByteArray out;
  EXPECT_FALSE(readSettingsFile(path, &out));
  setMessageBoxPresenter(before);

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].parent, &window);
  EXPECT_EQ(seen[0].request.text, QString::fromUtf8("是否保存？"));
  EXPECT_EQ(seen[0].request.caption, QString::fromUtf8("系统提示"));
  EXPECT_EQ(seen[0].request.icon, MsgIcon::Question);
  EXPECT_EQ(seen[0].request.buttons, MbYes | MbNo);
  EXPECT_EQ(seen[0].request.defaultButton, int(MbNo));
  EXPECT_EQ(seen[1].parent, nullptr);
  EXPECT_EQ(seen[1].request.text, QString::fromUtf8("文件过大（超过 1 MiB），未读取，使用默认设置：\n") +
                                      QDir::toNativeSeparators(path));
  EXPECT_EQ(seen[1].request.caption, QCoreApplication::applicationName());
  EXPECT_EQ(seen[1].request.icon, MsgIcon::Warning);
  EXPECT_EQ(seen[1].request.buttons, int(MbOk));
  EXPECT_EQ(keep.count(), 1);
}

// A console program links the platform layer alone and installs no box: a
// box shows nothing and answers at once with its first button, and a settings
// file over the bound is said on standard error.
TEST(MessageBoxPresenter, ConsoleProgramWithoutABoxSaysItOnStandardError) {
  QProcess console;
  console.start(QStringLiteral(PLATFORM_CONSOLE_BOX), {});
  ASSERT_TRUE(console.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(console.readAllStandardError());
  ASSERT_EQ(console.exitCode(), 0) << err.toStdString();
  const QStringList answers =
      QString::fromLocal8Bit(console.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(answers, (QStringList{"read 0 tooLarge 1 notRead 1", QString("yes-no %1").arg(MbYes),
                                  QString("ok-cancel %1").arg(MbOk), QString("ok %1").arg(MbOk)}));
  EXPECT_TRUE(err.contains("Zud.ini is larger than 1048576 bytes and was not read; defaults apply"))
      << err.toStdString();
  EXPECT_FALSE(err.contains(QString::fromUtf8("文件过大"))) << err.toStdString();
}
