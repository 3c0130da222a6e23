/*
 * Runs ReceiveEventPort on the slave side of a pseudo-terminal while the tests play the instrument
 * on the master side. The fixture connects both signals before the port starts, so chunks and
 * errors record everything it emits. The tests cover how pauses and maxChunk split the stream,
 * writing, and the single report of a lost port.
 */
#include "serial/receive_event_port.h"

#include "harness/pty_pair.h"
#include "platform/delay.h"

#include <QElapsedTimer>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace serial;
using platform::delayMs;
using platform::waitUntil;

namespace {

class ReceiveEventPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.open());
    port.commName = pty.slavePath();
    QObject::connect(&port, &ReceiveEventPort::receiveData,
                     [this](const QByteArray& b) { chunks.push_back(b); });
    QObject::connect(&port, &ReceiveEventPort::commError, [this](const QString&) { ++errors; });
    ASSERT_TRUE(port.startComm()) << port.errorString().toStdString();
  }
  // A short write fails the test too. ASSERT_EQ needs a void function and leaves only this helper,
  // not the test.
  void writeMaster(const QByteArray& b) {
    ASSERT_EQ(::write(pty.masterFd(), b.constData(), b.size()), b.size());
  }
  // Declared before port, so port is destroyed, and its line closed, while the pty still exists.
  sim::PtyPair pty;
  ReceiveEventPort port;
  std::vector<QByteArray> chunks;
  int errors = 0;
};

}  // namespace

TEST_F(ReceiveEventPortTest, PiecesWithShortGapsAreOneChunk) {
  port.quietIntervalMs = 400;  // far above the gaps, even on a busy machine
  writeMaster("#A1");
  delayMs(30);
  writeMaster("2345");
  delayMs(30);
  writeMaster("\r\n");
  EXPECT_TRUE(chunks.empty());
  EXPECT_TRUE(waitUntil([&] { return !chunks.empty(); }, 3000));
  // Leaves time for a wrong second chunk to show up before the count is checked.
  delayMs(50);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0], QByteArray("#A12345\r\n"));
}

TEST_F(ReceiveEventPortTest, GapLongerThanTheQuietTimeSplitsChunks) {
  writeMaster("first");
  // The second piece is written after the first has been delivered, so the two cannot merge.
  EXPECT_TRUE(waitUntil([&] { return chunks.size() == 1; }, 3000));
  delayMs(150);
  writeMaster("second");
  EXPECT_TRUE(waitUntil([&] { return chunks.size() == 2; }, 3000));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0], QByteArray("first"));
  EXPECT_EQ(chunks[1], QByteArray("second"));
}

TEST_F(ReceiveEventPortTest, QuietIntervalIsASetting) {
  // With a quiet time of one second nothing is delivered after 300 ms, which
  // the default 100 ms would have.
  port.quietIntervalMs = 1000;
  writeMaster("a");
  delayMs(300);
  EXPECT_TRUE(chunks.empty());
  EXPECT_TRUE(waitUntil([&] { return chunks.size() == 1; }, 5000));
  EXPECT_EQ(chunks[0], QByteArray("a"));
}

TEST_F(ReceiveEventPortTest, EndlessStreamIsDeliveredInChunksWithNothingLost) {
  port.maxChunk = 64;
  QByteArray all;
  for (int i = 0; i < 10; ++i) {
    QByteArray piece(50, static_cast<char>('a' + i));
    all += piece;
    writeMaster(piece);
    delayMs(10);
  }
  // The 500 bytes make seven chunks of 64 and one of 52 if no pause reaches 100 ms. A slow machine
  // may split them differently, so only the size limit, the order and the total are checked.
  int total = 0;
  waitUntil([&] {
    total = 0;
    for (const QByteArray& c : chunks) total += c.size();
    return total >= all.size();
  }, 3000);
  QByteArray joined;
  for (const QByteArray& c : chunks) {
    EXPECT_LE(c.size(), 64);
    joined += c;
  }
  EXPECT_EQ(joined, all);
  EXPECT_GT(chunks.size(), 1u);
}

TEST_F(ReceiveEventPortTest, WritesReachTheLine) {
  ASSERT_TRUE(port.writeCommData(QByteArray("\x01\x02", 2)));
  char buf[8];
  delayMs(20);
  EXPECT_EQ(::read(pty.masterFd(), buf, sizeof buf), 2);
  port.stopComm();
  // stopComm closed the line, so this returns false before any write is tried.
  EXPECT_FALSE(port.writeCommData("x"));
}

TEST_F(ReceiveEventPortTest, VanishedPortIsReportedOnceAndStops) {
  writeMaster("last");
  delayMs(20);
  pty.closeMaster();
  EXPECT_TRUE(waitUntil([&] { return errors > 0; }, 3000));
  EXPECT_EQ(errors, 1);
  // Fails on the vanished line as well, but errorReported_ keeps commError from being emitted
  // again.
  port.writeCommData("x");
  delayMs(50);
  EXPECT_EQ(errors, 1);
  // Joined, because the test does not depend on how many chunks carried the bytes.
  QByteArray joined;
  for (const QByteArray& c : chunks) joined += c;
  EXPECT_EQ(joined, QByteArray("last"));
}
