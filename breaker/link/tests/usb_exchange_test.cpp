// End to end over USB: the program's exchanges through the real Brantz
// library, the suite's pipe layer and its socket backend, against the
// instrument simulator's USB pipes.
#include "link/brantz_binding.h"
#include "link/tests/link_fixture.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/device_header.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "usb/socket_protocol.h"

#include <QElapsedTimer>

using namespace brevik;

namespace {

// The tests hand over requests in their serial form and read back from the simulator what really
// arrived, so the rewriting to the USB form is checked along with the reply.
class UsbExchange : public UsbLinkTest {
 protected:
  int transfer(const QByteArray& serialFrame, QByteArray* reply, int progressMs = 0,
               platform::ProgressReporter* busy = nullptr) {
    // The result is the number of the transfer step that failed, or 0 when the exchange went
    // through; TransferStepResults goes through the steps.
    return UsbCommand(serialFrame, reply, busy, progressMs);
  }
  // With no request recorded this gives an empty string, so a comparison fails cleanly instead of
  // calling back() on an empty container.
  QString lastRequest() const {
    const auto r = device->requests();
    return r.empty() ? QString() : hex(r.back());
  }
};

// QByteArray holds char, which may be signed; without the cast a byte from 0x80 up could compare
// as a negative number.
uint8_t at(const QByteArray& a, int i) { return static_cast<uint8_t>(a[i]); }

}  // namespace

TEST_F(UsbExchange, HandshakeSetsTheOptions) {
  // The second option byte holds two values: 0x52 gives the power option 2 in its low half and the
  // feature value 5 in its high half. Over RS-232, InterPowerMode would take the whole byte, 82.
  device->instrument().setOptions(1, 0x52);
  ASSERT_TRUE(Connect());
  EXPECT_EQ(gTestRecord.SampleRate, 1);
  EXPECT_EQ(gTestRecord.InterPowerMode, 2);  // only the power option over USB
  EXPECT_EQ(giDevSampleOption, 1);
  EXPECT_EQ(giDevPowerOption, 2);
  EXPECT_EQ(giDevFeatureNibble, 5);
  EXPECT_EQ(host.status, QStringLiteral("联机状态：USB！"));
  EXPECT_EQ(host.captions, 1);
  EXPECT_EQ(boxes.count(), 0);
  EXPECT_EQ(device->announcedLengths(), std::vector<int>{4096});
  EXPECT_EQ(lastRequest(), QStringLiteral("E0"));
}

// The cases share one simulator and run in order, so what an earlier request sets is still there
// for a later one: the title written by F2 is the one read back after the loop.
TEST_F(UsbExchange, EveryCommandRequestAndReply) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;
  r.strSetBZ.setText(QStringLiteral("USB"));
  QByteArray reply;
  // A null request means that the expected bytes are worked out with UsbRequestOf(), for the two
  // frames too long to write out: the 70 parameter bytes, and the title frame, which shrinks from
  // 111 to 109 bytes without its trailer.
  const struct {
    QByteArray frame;
    const char* request;
    const char* replyStart;
  } cases[] = {
      {ParamFrame(r), nullptr, "F5 AA 55"},
      {ClockFrame(2026, 12, 21, 23, 5, 9), "F0 06 1A 0C 15 17 05 09", "F0"},
      {ShortFrame(cmdReadClock), "F1", "F1 06 1A 0C 15 17 05"},
      {WriteTitleFrame(r), nullptr, "F2"},
      {ShortFrame(cmdReadTitle), "F3", "F3 6B"},
      {ShortFrame(cmdChannelStatus), "F7", "F7 02 00 15"},
      {ShortFrame(cmdSensorStatus), "F8", "F8 01 01"},
      {PowerFrame(true, 110), "F9 03 01 00 6E AA 55", "F9 AA 55"},
      {StartTestFrame(0), "FA 02 01 00 AA 55", "FA AA 55"},
      {ShortFrame(cmdRecordCount), "FD", "FD 01 00"},
      {DeleteRecordFrame(0), "FE 01 00 AA 55", "FE"},
      {SingleByteFrame(cmdClose), "E1", "E1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.frame).toStdString());
    ASSERT_EQ(transfer(c.frame, &reply), 0);
    EXPECT_EQ(lastRequest(), c.request ? QString::fromLatin1(c.request) : hex(UsbRequestOf(c.frame)));
    EXPECT_TRUE(hex(reply).startsWith(QString::fromLatin1(c.replyStart))) << hex(reply.left(12)).toStdString();
    // The reply is the whole USB block whatever the length of the frame at its start, which is why
    // the title is decoded below with a length of 4096.
    EXPECT_EQ(reply.size(), 4096);
  }
  EXPECT_EQ(device->instrument().params(), ParamFrame(r));
  EXPECT_EQ(device->instrument().titleBlock(), EncodeTitleBlock(r));
  ASSERT_EQ(transfer(ShortFrame(cmdReadTitle), &reply), 0);
  TDataTableType back = DefaultTestRecord();
  ASSERT_TRUE(DecodeTitleBlock(reinterpret_cast<const uint8_t*>(reply.constData()), 4096, back));
  EXPECT_EQ(back.strSetBZ.text().trimmed(), QStringLiteral("USB"));  // padded with blanks
  // The link switch back to RS-232.
  ASSERT_EQ(transfer(LinkModeFrame(false), &reply), 0);
  EXPECT_EQ(lastRequest(), QStringLiteral("FF 01 44 AA 55"));
  EXPECT_FALSE(device->instrument().usbMode());
}

TEST_F(UsbExchange, TransferStepResults) {
  QByteArray reply;
  // Step 3: the instrument is not ready; the request is not written.
  device->setReadyByte(0);
  EXPECT_EQ(transfer(ShortFrame(cmdReadClock), &reply), 3);
  // An empty request list proves that the transfer stopped at the ready byte, before anything was
  // written.
  EXPECT_TRUE(device->requests().empty());
  device->setReadyByte(1);

  // Step 2: no ready byte comes.
  device->readyPipes().setFaults([] { sim::Faults f; f.noReply = true; f.count = 1; return f; }());
  // The fault has a count of 1 and is used up here. The next transfer has to get past the ready
  // byte to fail at step 5.
  EXPECT_EQ(transfer(ShortFrame(cmdReadClock), &reply), 2);

  // Step 5 with a progress time: a reply that does not come in full fails
  // (its count is checked).
  device->requestPipes().setFaults([] { sim::Faults f; f.noReply = true; f.count = 1; return f; }());
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(transfer(ShortFrame(cmdReadClock), &reply, 200), 5);
  // The limit shows that a missing reply ends the wait within a bounded time.
  EXPECT_LT(t.elapsed(), 5000);

  // Step 5 without one: a reply shorter than asked for.
  const QByteArray block = UsbBlock(UsbRequestOf(ShortFrame(cmdReadClock)));
  // The buffer is twice the size of a reply block. UsbTransfer() is called directly because
  // transfer() offers no way to choose how many bytes to ask for.
  QByteArray big(8192, '\0');
  EXPECT_EQ(UsbTransfer(reinterpret_cast<const uint8_t*>(block.constData()), 4096,
                        reinterpret_cast<uint8_t*>(big.data()), nullptr, 0, 8192),
            5);

  // Step 1: no instrument at all.
  device->stop();
  EXPECT_EQ(transfer(ShortFrame(cmdReadClock), &reply), 1);
}

TEST_F(UsbExchange, DataReadBlocksCarryLittleEndianWords) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;
  QByteArray reply;
  ASSERT_EQ(transfer(ParamFrame(r), &reply), 0);
  ASSERT_EQ(transfer(StartTestFrame(0), &reply), 0);
  // The simulator's own copy of the test is the reference for the curve compared below.
  const sim::BreakerInstrument::Test test = device->instrument().lastTest();

  // Header: the reply's bytes from 2 on are the header's first 191 bytes.
  ASSERT_EQ(transfer(UsbReadDataFrame(0, partHeader, 0), &reply), 0);
  // Two zero bytes fill the header up to the 193 bytes it has over RS-232.
  QByteArray header = reply.mid(2, 191).leftJustified(193, '\0');
  TDataTableType back = DefaultTestRecord();
  ASSERT_TRUE(ParseDeviceHeader(header, true, back));
  EXPECT_EQ(back.iTestMode, 3);
  EXPECT_EQ(back.iM3TestTime, 3);  // 255 minus the byte over USB

  // A curve block: 200000 bytes.
  const QByteArray req = UsbBlock(UsbReadDataFrame(0, partTravel, 0));
  QByteArray data(kUsbDataBlockSize, '\0');
  ASSERT_EQ(UsbTransfer(reinterpret_cast<const uint8_t*>(req.constData()), 4096,
                        reinterpret_cast<uint8_t*>(data.data()), nullptr, 0, kUsbDataBlockSize),
            0);
  const QByteArray travel = sim::BreakerInstrument::curve(test, 2, true);
  // The data block begins at the first sample, so the six bytes that stand before it in the
  // simulator's array are skipped.
  EXPECT_EQ(data.left(6000), travel.mid(6, 6000));
  const QByteArray big = sim::BreakerInstrument::curve(test, 2, false);
  // The same first word is compared in both byte orders: its high byte is at 6 and its low byte at
  // 7 in the serial array, and the two change places over USB.
  EXPECT_EQ(at(data, 0), at(big, 7));  // low byte first
  EXPECT_EQ(at(data, 1), at(big, 6));
  // Record 0, part 2 (travel), block 0.
  EXPECT_EQ(lastRequest(), QStringLiteral("FC 04 00 01 02 00"));
}

TEST_F(UsbExchange, DisconnectReportsAFailedTransfer) {
  EXPECT_TRUE(Disconnect());
  EXPECT_EQ(device->instrument().closeNotices(), 1);
  EXPECT_EQ(boxes.count(), 0);
  device->stop();
  EXPECT_FALSE(Disconnect());
  EXPECT_EQ(boxes.lastText(), QStringLiteral("发送握手命令失败！"));
}

TEST_F(UsbExchange, SaveToCardWaitsItsProgressTime) {
  QByteArray reply;
  ASSERT_EQ(transfer(StartTestFrame(0), &reply), 0);
  gTestRecord.iM3TestTime = 1;  // 100 + 2000 ms of progress
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(ActSaveDataExecute());
  // The lower limit proves that the call stays for its progress time even though the simulator has
  // already answered.
  EXPECT_GE(t.elapsed(), 2000);
  EXPECT_EQ(device->instrument().recordCount(), 1);
  // FB keeps its AA 55 over USB, unlike the other short requests.
  EXPECT_EQ(lastRequest(), QStringLiteral("FB AA 55"));
  // Equal counts show that the progress window opened for the save was also closed.
  EXPECT_EQ(host.opened, 1);
  EXPECT_EQ(host.closed, 1);
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(UsbExchange, AMissingLibraryIsReportedAndDoesNotStopTheProgram) {
  // The path has to be set before the first use of the binding in this test, so that loading
  // fails.
  SetBrantzLibraryPath(QStringLiteral("/nonexistent/libBrantz.so"));
  QString why;
  EXPECT_FALSE(Brantz(&why).bound());
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(Connect());
  // Other boxes may come before it; the test fixes just the text of the last one.
  ASSERT_GE(boxes.count(), 1);
  EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("发送握手命令失败！"));
  EXPECT_EQ(host.status, QStringLiteral("联机状态：未连接！"));
  EXPECT_EQ(gTestRecord.SampleRate, 2);
}
