// The reader thread and the port: how much one delivery holds, that nothing
// waiting gives no delivery, close and open edge cases, writes on a closed
// port, and a shut-down while a delivery waits for the user-interface thread.
#include "link/tests/link_fixture.h"

#include "platform/delay.h"

#include <QElapsedTimer>

#include <mutex>
#include <thread>

using namespace brevik;

namespace {

// A line whose input queue the test fills.
class QueueLine : public TCommLine {
 public:
  void push(const QByteArray& b) {
    std::lock_guard<std::mutex> g(m);
    in += b;
  }
  int bytesWaiting() override {
    std::lock_guard<std::mutex> g(m);
    return gone ? -1 : static_cast<int>(in.size());
  }
  QByteArray readWaiting(int maxBytes) override {
    std::lock_guard<std::mutex> g(m);
    QByteArray out = in.left(maxBytes);
    in.remove(0, out.size());
    return out;
  }
  bool writeAll(const uint8_t* bytes, int count) override {
    std::lock_guard<std::mutex> g(m);
    out.append(reinterpret_cast<const char*>(bytes), count);
    return !gone;
  }
  bool vanished() const override { return gone; }
  void close() override {}
  std::mutex m;
  QByteArray in, out;
  std::atomic<bool> gone{false};
};

std::mutex gLock;
std::vector<QByteArray> gDelivered;

void Record(const uint8_t* bytes, int count) {
  std::lock_guard<std::mutex> g(gLock);
  gDelivered.emplace_back(reinterpret_cast<const char*>(bytes), count);
}

std::vector<QByteArray> Delivered() {
  std::lock_guard<std::mutex> g(gLock);
  return gDelivered;
}

int DeliveredBytes() {
  int n = 0;
  for (const QByteArray& d : Delivered()) n += static_cast<int>(d.size());
  return n;
}

QByteArray Pattern(int n) {
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) b[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return b;
}

class ReaderThreadTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    std::lock_guard<std::mutex> g(gLock);
    gDelivered.clear();
  }
};

}  // namespace

TEST_F(ReaderThreadTest, DeliveriesHoldAtMost4096BytesAndNothingIsThrownAway) {
  struct Case {
    int waiting;
    std::vector<int> deliveries;
  } cases[] = {{4096, {4096}}, {4097, {4096, 1}}, {10000, {4096, 4096, 1808}}, {1, {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waiting);
    {
      std::lock_guard<std::mutex> g(gLock);
      gDelivered.clear();
    }
    auto line = std::make_shared<QueueLine>();
    const QByteArray sent = Pattern(c.waiting);
    line->push(sent);  // all of it waits before the first poll
    TSerialComm link;
    link.SetCallback(&Record);
    ASSERT_TRUE(link.OpenLine(line));
    ASSERT_TRUE(platform::waitUntil([&] { return DeliveredBytes() >= c.waiting; }, 5000));
    platform::delayMs(250);  // two more polls: nothing else comes
    std::vector<int> sizes;
    QByteArray got;
    for (const QByteArray& d : Delivered()) {
      sizes.push_back(static_cast<int>(d.size()));
      got += d;
    }
    EXPECT_EQ(sizes, c.deliveries);
    EXPECT_EQ(got, sent);
  }
}

TEST_F(ReaderThreadTest, NothingWaitingGivesNoDelivery) {
  auto line = std::make_shared<QueueLine>();
  TSerialComm link;
  link.SetCallback(&Record);
  ASSERT_TRUE(link.OpenLine(line));
  platform::delayMs(350);
  EXPECT_TRUE(Delivered().empty());
  EXPECT_EQ(link.thread().deliveries(), 0);
}

TEST_F(ReaderThreadTest, CloseTwiceAndWriteOnAClosedPort) {
  ASSERT_TRUE(openPort());
  EXPECT_TRUE(comm->Close());
  EXPECT_FALSE(comm->Close());
  const uint8_t e1 = 0xE1;
  EXPECT_FALSE(comm->Write(&e1, 1));
  platform::delayMs(200);
  EXPECT_EQ(sim->log().received().size(), 0);
}

TEST_F(ReaderThreadTest, AMissingPortFailsAndALaterOpenIsPolledAtOnce) {
  comm->SetCallback(&Record);
  EXPECT_FALSE(comm->Open(QStringLiteral("/dev/no-such-port-here"), 57600, 8, 0, 0, 0));
  EXPECT_FALSE(comm->LastError().isEmpty());
  EXPECT_TRUE(comm->thread().Running());  // idle, polling nothing
  EXPECT_FALSE(comm->Close());
  ASSERT_TRUE(comm->Open(sim->portPath(), 57600, 8, 0, 0, 0));
  sim->sendRaw(unhex("E0 01 02"));
  ASSERT_TRUE(platform::waitUntil([] { return DeliveredBytes() >= 3; }, 3000));
  EXPECT_EQ(hex(Delivered().front()), QStringLiteral("E0 01 02"));
}

TEST_F(ReaderThreadTest, TheDeviceNameFormOfThePortNameOpens) {
  EXPECT_TRUE(comm->Open(QStringLiteral("\\\\?\\") + sim->portPath(), 115200, 8, 0, 0, 0));
}

TEST_F(ReaderThreadTest, ShutDownWhileADeliveryWaitsForTheUserInterfaceThread) {
  // The delivery goes to the receiver on this thread, which does not process
  // events while it destroys the link: the reader thread is blocked in the
  // hand-off and must be released, not waited for forever.
  ASSERT_TRUE(openPort());
  sim->sendRaw(unhex("F1 06 18 05 06 07 08 09 AA 55"));
  ASSERT_TRUE(sim->waitForSent(10, 2000));
  QElapsedTimer t;
  t.start();
  while (comm->thread().deliveries() == 0 && t.elapsed() < 3000)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // no event processing here
  ASSERT_EQ(comm->thread().deliveries(), 1);
  t.restart();
  comm.reset();
  EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(ReaderThreadTest, APtyDeliversEverythingItWasSent) {
  comm->SetCallback(&Record);
  ASSERT_TRUE(comm->Open(sim->portPath(), 57600, 8, 0, 0, 0));
  const QByteArray sent = Pattern(9000);
  sim->sendRaw(sent);
  ASSERT_TRUE(platform::waitUntil([&] { return DeliveredBytes() >= 9000; }, 10000));
  QByteArray got;
  for (const QByteArray& d : Delivered()) {
    EXPECT_LE(d.size(), 4096);
    got += d;
  }
  EXPECT_EQ(got, sent);
}
