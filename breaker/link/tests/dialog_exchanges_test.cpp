// The exchanges of the clock, calibration, stored-record and link-settings
// dialogs: against the instrument simulator over RS-232 and the USB socket
// pipes, and with a fake line, fake USB functions, a fake window and fake
// time where the case needs exact control.
#include "link/brantz_binding.h"
#include "link/calibration.h"
#include "link/clock_exchange.h"
#include "link/link_switch.h"
#include "link/record_store.h"
#include "link/tests/link_fixture.h"
#include "platform/delay.h"
#include "protocol/device_cmd.h"
#include "protocol/reply_parser.h"
#include "records/program_state.h"
#include "records/settings.h"
#include "usb/socket_protocol.h"

#include <QDir>
#include <QFile>

#include <deque>

using namespace brevik;

namespace {

// The fields go out as 1A 0C 1A 13 05 09: 2026 counted from 2000 is 26 or 1A, month 12 is 0C, day
// 26 is 1A and hour 19 is 13.
const QDateTime kFixedTime(QDate(2026, 12, 26), QTime(19, 5, 9));

// ------------------------------------------------------------- fixtures

class SerialDialogs : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(openPort());
  }
  // An empty string stands for no request, so a comparison fails instead of last() running on an
  // empty list.
  QString lastRequest() const {
    const QStringList r = requestsHex();
    return r.isEmpty() ? QString() : r.last();
  }
};

class UsbDialogs : public UsbLinkTest {
 protected:
  QString lastRequest() const {
    const auto r = device->requests();
    return r.empty() ? QString() : hex(r.back());
  }
};

// A serial line that takes every write (or refuses them) and never has
// anything to read: the test hands the replies to the parser itself.
class FakeLine : public TCommLine {
 public:
  int bytesWaiting() override { return 0; }
  QByteArray readWaiting(int) override { return {}; }
  bool writeAll(const uint8_t* bytes, int count) override {
    if (refuseWrites) return false;
    written.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  bool vanished() const override { return false; }
  void close() override {}
  QByteArray written;
  bool refuseWrites = false;
};

class FakeLineTest : public WindowTest {
 protected:
  // The link state is cleared first, and the port is registered only once its line is open, so the
  // link is not handed one that failed to open.
  void SetUp() override {
    ResetLinkState();
    SetLinkHost(&host);
    comm = std::make_unique<TSerialComm>();
    line = std::make_shared<FakeLine>();
    ASSERT_TRUE(comm->OpenLine(line));
    SetSerialComm(comm.get());
  }
  // Undone in reverse: the link lets go of the raw pointer before comm is destroyed, so it is not
  // left pointing at a freed port.
  void TearDown() override {
    SetSerialComm(nullptr);
    comm.reset();
    SetLinkHost(nullptr);
  }
  // One delivery of the reader thread, as the window message brings it.
  void deliver(const char* hexText) { WMCommData(unhex(hexText)); }

  RecordingHost host;
  std::unique_ptr<TSerialComm> comm;
  std::shared_ptr<FakeLine> line;
};

// Brantz stand-in functions: the ready byte 1, then the scripted reply block.
std::deque<QByteArray> gUsbReplies;
QByteArray gUsbLastRequest;
int fakeWrite(int pipe, unsigned char* buffer, int length, int) {
  if (pipe == 3) gUsbLastRequest = QByteArray(reinterpret_cast<const char*>(buffer), length);
  return length;
}
int fakeRead(int pipe, unsigned char* buffer, int length, int) {
  if (pipe == 0) {
    buffer[0] = 1;
    return 1;
  }
  // An empty script reads as 0 bytes, which is how a test makes the transfer fail.
  if (gUsbReplies.empty()) return 0;
  // The block is padded with zeros, or cut, to exactly the length asked for: an 8-byte reply read
  // with length 64 gets 56 zero bytes.
  QByteArray r = gUsbReplies.front().leftJustified(length, '\0', true);
  gUsbReplies.pop_front();
  std::copy(r.constBegin(), r.constEnd(), buffer);
  return length;
}

class FakeUsbTest : public WindowTest {
 protected:
  void SetUp() override {
    ResetLinkState();
    // Routes the exchanges over USB; TearDown clears it again because the flag is a global that
    // other tests share.
    gbCommMode = true;
    SetLinkHost(&host);
    gUsbReplies.clear();
    gUsbLastRequest.clear();
    SetBrantzFunctions(&fakeWrite, &fakeRead);
  }
  void TearDown() override {
    SetBrantzLibraryPath(QString());
    SetLinkHost(nullptr);
    gbCommMode = false;
  }
  RecordingHost host;
};

// ------------------------------------------------------------------ clock

TEST_F(SerialDialogs, ClockIsSetFromTheGivenTimeAndReadBack) {
  ASSERT_TRUE(SetInstrumentClock(kFixedTime));
  EXPECT_EQ(lastRequest(), "F0 06 1A 0C 1A 13 05 09 AA 55");
  EXPECT_EQ(host.tips, QStringList{QString::fromUtf8("正在设置系统时间，请稍候...")});
  EXPECT_EQ(host.opened, host.closed);
  const QDateTime inInstrument = sim->instrument().clock();
  // Up to two seconds either way are allowed between the time sent and the simulator's clock.
  EXPECT_LE(std::abs(inInstrument.secsTo(kFixedTime)), 2);

  TClockFields f;
  ASSERT_EQ(ReadInstrumentClock(&f), TClockRead::Read);
  EXPECT_EQ(lastRequest(), "F1 AA 55");
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.month, 12);
  EXPECT_EQ(f.day, 26);
  EXPECT_EQ(f.hour, 19);
  EXPECT_EQ(f.minute, 5);
  EXPECT_LE(f.second - 9, 2);
  EXPECT_EQ(host.tips.last(), QString::fromUtf8("正在读取系统时间，请稍候..."));
  EXPECT_EQ(host.opened, host.closed);
  EXPECT_EQ(boxes.count(), 0);
  // texts() pads each field after the year to two digits, so month 1 becomes 01.
  EXPECT_EQ((TClockFields{2026, 1, 2, 3, 4, 5}.texts()), (QStringList{"2026", "01", "02", "03", "04", "05"}));
}

TEST_F(SerialDialogs, AClockReplyOfAnotherLengthChangesNothing) {
  for (int length : {5, 7}) {
    SCOPED_TRACE(length);
    sim->instrument().setClockReplyLength(length);
    TClockFields f{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ReadInstrumentClock(&f), TClockRead::Unchanged);
    // The four extra bytes are the command, the length and the AA 55 tail, so the reply was
    // collected whole and then refused for its length.
    EXPECT_EQ(gReplyBuf.size(), length + 4);  // 9 or 11 bytes collected
    EXPECT_EQ(f.year, 1);
  }
  EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SerialDialogs, ClockFailuresSayWhich) {
  sim->instrument().setRefused(cmdSetClock, true);
  EXPECT_FALSE(SetInstrumentClock(kFixedTime));
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("设置系统时间失败！"));
  sim::Faults quiet;
  quiet.noReply = true;
  sim->setFaults(quiet);
  TClockFields f;
  EXPECT_EQ(ReadInstrumentClock(&f), TClockRead::Failed);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("读取系统时间失败！"));
  EXPECT_EQ(host.opened, host.closed);
  // The same failure is run again in English, as the language flag is read when the message is
  // made.
  gbChinese = false;
  EXPECT_EQ(ReadInstrumentClock(&f), TClockRead::Failed);
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("Failed to read system time!"));
}

TEST_F(SerialDialogs, TheYearGoesOutAsOneByteFrom2000) {
  ASSERT_TRUE(SetInstrumentClock(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))));
  EXPECT_EQ(lastRequest(), "F0 06 00 01 01 00 00 00 AA 55");
  // Emptied so that any frame found afterwards must come from the 1999 call.
  sim->clearRequests();
  // A computer clock before 2000 cannot be sent: no frame, the failure message.
  EXPECT_FALSE(SetInstrumentClock(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("设置系统时间失败！"));
  // A frame would need a moment to reach the simulator; without the pause an empty list would
  // prove little.
  platform::delayMs(150);
  EXPECT_TRUE(sim->requests().empty());
}

TEST_F(UsbDialogs, ClockOverUsb) {
  ASSERT_TRUE(SetInstrumentClock(kFixedTime));
  // Over USB the clock frames go without the AA 55 tail they have on the serial line.
  EXPECT_EQ(lastRequest(), "F0 06 1A 0C 1A 13 05 09");
  TClockFields f;
  ASSERT_EQ(ReadInstrumentClock(&f), TClockRead::Read);
  EXPECT_EQ(lastRequest(), "F1");
  EXPECT_EQ(f.year, 2026);
  EXPECT_EQ(f.hour, 19);
  EXPECT_TRUE(host.tips.isEmpty());  // no busy window over USB
  device->instrument().setClockReplyLength(5);
  EXPECT_EQ(ReadInstrumentClock(&f), TClockRead::Unchanged);
  device->instrument().setRefused(cmdSetClock, true);  // answered with 00
  EXPECT_FALSE(SetInstrumentClock(kFixedTime));
  EXPECT_EQ(boxes.lastText(), QString::fromUtf8("设置系统时间失败！"));
  // Only the refused setting raised a box; the Unchanged read before it stayed silent.
  EXPECT_EQ(boxes.count(), 1);
}

TEST_F(FakeUsbTest, AUsbClockReplyIsCheckedBeforeItIsUsed) {
  const struct {
    const char* reply;
    TClockRead result;
  } cases[] = {
      {"F1 06 1A 0C 1A 13 05 09", TClockRead::Read},
      {"F1 07 1A 0C 1A 13 05 09 00", TClockRead::Unchanged},
      {"F1 05 1A 0C 1A 13 05", TClockRead::Unchanged},
      {"00 06 1A 0C 1A 13 05 09", TClockRead::Failed},  // not a clock reply
      {"F0 06 1A 0C 1A 13 05 09", TClockRead::Failed},
  };
  // The first byte must repeat the command F1 and the second must be 6: a wrong command is a
  // failure, a wrong length leaves the fields as they were.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    gUsbReplies = {unhex(c.reply)};
    TClockFields f{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ReadInstrumentClock(&f), c.result);
    // 1 is the value the fields started with, so a reply that is not accepted must not have
    // touched the year.
    EXPECT_EQ(f.year, c.result == TClockRead::Read ? 2026 : 1);
    EXPECT_EQ(gUsbLastRequest.left(2), unhex("F1 00"));
  }
  gUsbReplies.clear();  // nothing comes back: the transfer fails
  TClockFields f;
  EXPECT_EQ(ReadInstrumentClock(&f), TClockRead::Failed);
  // Two replies with a wrong first byte and the empty queue make three boxes; the wrong lengths
  // add none.
  EXPECT_EQ(boxes.count(), 3);
}

// ------------------------------------------------------------ calibration

TEST_F(FakeLineTest, CalibrationReportsThenTheEnd) {
  // Both rounds run through the same reports; only the last two bytes tell success, AA 55, from
  // failure, A5 5A.
  const struct {
    const char* end;
    TCalibration::Step step;
  } ends[] = {{"F4 AA 55", TCalibration::Step::Finished}, {"F4 A5 5A", TCalibration::Step::Failed}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.end);
    // The line outlives the rounds, so the first round's start frame has to go before the second
    // is compared.
    line->written.clear();
    TCalibration cal;
    ASSERT_TRUE(cal.Start());
    EXPECT_EQ(hex(line->written), "F4 AA 55");
    EXPECT_TRUE(gbWaiting);
    EXPECT_EQ(cal.Poll(), TCalibration::Step::Waiting);
    deliver("F4 04 00 DC 00 D8");  // 220 V set, 216 V measured
    EXPECT_EQ(cal.Poll(), TCalibration::Step::Progress);
    EXPECT_EQ(cal.setVoltage(), 220);
    EXPECT_EQ(cal.sampleVoltage(), 216);
    EXPECT_EQ(cal.Poll(), TCalibration::Step::Waiting);  // nothing new since
    deliver("F4 04 01");                                 // a report split over two deliveries
    // The split falls inside the set voltage, sent high byte first: 01 came before and 2C
    // completes it, 1 * 256 + 44 = 300. The sample 01 2B is 299.
    deliver("2C 01 2B");
    EXPECT_EQ(cal.Poll(), TCalibration::Step::Progress);
    EXPECT_EQ(cal.setVoltage(), 300);
    EXPECT_EQ(cal.sampleVoltage(), 299);
    deliver(e.end);
    // The wait ends with the delivery itself, before any poll has seen the end.
    EXPECT_FALSE(gbWaiting);
    EXPECT_EQ(cal.Poll(), e.step);
    EXPECT_FALSE(cal.running());
    EXPECT_EQ(cal.Poll(), TCalibration::Step::Waiting);  // the poll stays off until the next start
  }
}

TEST_F(FakeLineTest, ACalibrationThatGoesQuietFailsAndAWriteThatFailsSaysSo) {
  // The limit is static and shared by every TCalibration, so it is saved here and put back below.
  const int saved = TCalibration::quietPollsMax;
  TCalibration::quietPollsMax = 5;
  TCalibration cal;
  ASSERT_TRUE(cal.Start());
  deliver("F4 04 00 DC 00 D8");
  EXPECT_EQ(cal.Poll(), TCalibration::Step::Progress);
  // The poll that saw the report does not count as quiet: four more wait, and the fifth reaches
  // the limit of 5.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(cal.Poll(), TCalibration::Step::Waiting);
  EXPECT_EQ(cal.Poll(), TCalibration::Step::Failed);
  EXPECT_FALSE(gbWaiting);
  TCalibration::quietPollsMax = saved;

  // A start whose frame is not written must leave nothing awaited, or later deliveries could be
  // taken for a calibration that never began.
  line->refuseWrites = true;
  TCalibration again;
  EXPECT_FALSE(again.Start());
  EXPECT_FALSE(gbWaiting);
  EXPECT_FALSE(again.running());
  // A late report after the dialog let go is not taken.
  line->refuseWrites = false;
  TCalibration third;
  ASSERT_TRUE(third.Start());
  third.Abandon();
  deliver("F4 04 00 DC 00 D8");
  EXPECT_TRUE(gReplyBuf.isEmpty());
}

TEST_F(SerialDialogs, CalibrationAgainstTheInstrument) {
  sim::BreakerInstrument::Calibration plan;
  plan.reports = {{220, 210}, {220, 219}};
  plan.intervalMs = 100;
  plan.endDelayMs = 1500;  // the last report is polled before the end comes
  sim->instrument().setCalibration(plan);
  TCalibration cal;
  ASSERT_TRUE(cal.Start());
  std::vector<std::pair<int, int>> seen;
  TCalibration::Step last = TCalibration::Step::Waiting;
  // The dialog's poll, every 50 ms here, until the end (at most 5 s).
  auto pollUntilEnd = [&] {
    for (int i = 0; i < 100; ++i) {
      platform::delayMs(50);
      last = cal.Poll();
      // Progress is collected and polling goes on; only an end step leaves the loop early, and
      // running out of rounds returns false.
      if (last == TCalibration::Step::Progress) seen.push_back({cal.setVoltage(), cal.sampleVoltage()});
      if (last == TCalibration::Step::Finished || last == TCalibration::Step::Failed) return true;
    }
    return false;
  };
  ASSERT_TRUE(pollUntilEnd());
  EXPECT_EQ(last, TCalibration::Step::Finished);
  ASSERT_FALSE(seen.empty());
  // Only the final pair is required, so the test does not depend on how many earlier reports a
  // poll happened to catch.
  EXPECT_EQ(seen.back(), (std::pair<int, int>{220, 219}));
  EXPECT_EQ(lastRequest(), "F4 AA 55");
  EXPECT_EQ(sim->instrument().calibrations(), 1);

  plan.succeeds = false;
  plan.endDelayMs = -1;
  sim->instrument().setCalibration(plan);
  // The same object is started a second time, which the finished run must allow.
  ASSERT_TRUE(cal.Start());
  ASSERT_TRUE(pollUntilEnd());
  EXPECT_EQ(last, TCalibration::Step::Failed);
}

// --------------------------------------------------------- stored records

TEST(RecordNumbers, ReadAndDeleteChecks) {
  const struct {
    const char* text;
    bool readable;
    TDeleteCheck del;
  } cases[] = {
      {"0", true, TDeleteCheck::Nothing},  // the last test
      {"1", true, TDeleteCheck::Ok},
      {" 7 ", true, TDeleteCheck::Ok},
      {"100", true, TDeleteCheck::Ok},
      {"101", false, TDeleteCheck::OutOfRange},
      {"256", false, TDeleteCheck::OutOfRange},  // would go out as 00: every record
      {"-1", false, TDeleteCheck::OutOfRange},
      {"", false, TDeleteCheck::Nothing},
      {"abc", false, TDeleteCheck::Nothing},
      {"1.5", false, TDeleteCheck::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A value no case yields, set again before the delete check so a number left by the read check
    // cannot pass.
    int n = -99;
    EXPECT_EQ(CheckReadRecordNumber(QString::fromLatin1(c.text), &n), c.readable);
    if (c.readable) {
      EXPECT_EQ(n, QString::fromLatin1(c.text).trimmed().toInt());
    }
    n = -99;
    EXPECT_EQ(CheckDeleteRecordNumber(QString::fromLatin1(c.text), &n), c.del);
    if (c.del == TDeleteCheck::Ok) {
      EXPECT_EQ(n, QString::fromLatin1(c.text).trimmed().toInt());
    }
  }
  // The range check comes before the frame is built or a link is touched, so no port is needed
  // here.
  EXPECT_FALSE(DeleteStoredRecord(256));
  EXPECT_FALSE(DeleteStoredRecord(-1));
}

TEST_F(SerialDialogs, RecordsAreDeletedOneOrAll) {
  sim->instrument().runTest();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim->instrument().saveToCard());
  ASSERT_TRUE(DeleteStoredRecord(2));
  // The serial delete returns once the frame is written, so the simulator's count has to be waited
  // for.
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().recordCount() == 2; }, 3000));
  EXPECT_EQ(lastRequest(), "FE 01 02 AA 55");
  ASSERT_TRUE(DeleteStoredRecord(0));
  ASSERT_TRUE(platform::waitUntil([&] { return sim->instrument().recordCount() == 0; }, 3000));
  EXPECT_EQ(lastRequest(), "FE 01 00 AA 55");
  comm->Close();
  EXPECT_FALSE(DeleteStoredRecord(1));  // nothing went out
}

TEST_F(UsbDialogs, RecordsAreDeletedOverUsb) {
  device->instrument().runTest();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(device->instrument().saveToCard());
  ASSERT_TRUE(DeleteStoredRecord(1));
  EXPECT_EQ(lastRequest(), "FE 01 01 AA 55");
  // No wait is needed here: the USB transfer has finished when DeleteStoredRecord returns.
  EXPECT_EQ(device->instrument().recordCount(), 1);
  device->stop();
  EXPECT_FALSE(DeleteStoredRecord(0));
}

// ------------------------------------------------------------ link switch

// The window side of a link change, recorded with the time each step came
// at (fake time: the pause only moves the clock).
class FakeSwitchHost : public TLinkSwitchHost {
 public:
  void writeSerial(const QByteArray& frame) override {
    log << QStringLiteral("serial %1 @%2").arg(hex(frame)).arg(now);
  }
  void usbCommand(const QByteArray& frame) override {
    log << QStringLiteral("usb %1 @%2").arg(hex(frame)).arg(now);
  }
  void delayMs(int ms) override { now += ms; }
  void closeSerialPort() override { log << QStringLiteral("close @%1").arg(now); }
  bool openSerialPort(QString* error) override {
    // The line settings are read from the globals at the moment of opening, so the entry proves
    // they were set beforehand. ByteSize 8, Parity 0 and StopBits 0 are logged as 800.
    log << QStringLiteral("open %1 %2 %3%4%5")
               .arg(CommName)
               .arg(BaudRate)
               .arg(ByteSize)
               .arg(Parity)
               .arg(StopBits);
    if (!opens) *error = QStringLiteral("No such device");
    return opens;
  }
  bool connect() override {
    log << QStringLiteral("connect");
    // These texts differ from those ApplyLinkChoice sets, so a test can tell who wrote the status
    // last.
    status = connects ? QStringLiteral("online") : QStringLiteral("offline");
    return connects;
  }
  void setLinkStatus(const QString& text) override { status = text; }
  void showError(const QString& text) override { errors << text; }
  QStringList log, errors;
  QString status;
  int now = 0;
  bool opens = true, connects = true;
};

class LinkSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLinkState();
    // Known starting values, so the refusal cases can show that neither was changed.
    Comm = QStringLiteral("COM1");
    CommRate = 9600;
  }
  FakeSwitchHost host;
  bool usbLinkOpen = false;
};

TEST_F(LinkSwitchTest, FromRs232ToUsbAndBack) {
  // To USB: the switch over the port, the port closed a second later, then
  // the handshake over USB.
  EXPECT_EQ(ApplyLinkChoice({true, "COM1", "9600"}, usbLinkOpen, host), TLinkApply::Usb);
  EXPECT_EQ(host.log, (QStringList{"serial FF 01 33 AA 55 @0", "close @1000", "connect"}));
  EXPECT_TRUE(gbCommMode);
  EXPECT_TRUE(usbLinkOpen);
  EXPECT_EQ(host.status, "online");
  // USB again: nothing is sent.
  host.log.clear();
  EXPECT_EQ(ApplyLinkChoice({true, "COM1", "9600"}, usbLinkOpen, host), TLinkApply::Usb);
  EXPECT_TRUE(host.log.isEmpty());
  EXPECT_EQ(host.status, QString::fromUtf8("联机状态：USB！"));
  // Back to RS-232 on another port and speed: the switch over USB, the port opened.
  host.log.clear();
  EXPECT_EQ(ApplyLinkChoice({false, " COM20 ", " 115200 "}, usbLinkOpen, host), TLinkApply::Serial);
  // The clear empties the log but not the clock, so the time still reads 1000. No close is logged,
  // since the port was let go on the way to USB.
  EXPECT_EQ(host.log, (QStringList{"usb FF 01 44 AA 55 @1000", "open \\\\?\\COM20 115200 800"}));
  EXPECT_FALSE(gbCommMode);
  EXPECT_FALSE(usbLinkOpen);
  EXPECT_EQ(Comm, "COM20");
  EXPECT_EQ(CommRate, 115200);
  EXPECT_EQ(host.status, QString::fromUtf8("联机状态：RS232！"));
  // RS-232 again: the port is closed and opened with the new settings.
  host.log.clear();
  EXPECT_EQ(ApplyLinkChoice({false, "COM2", "57600"}, usbLinkOpen, host), TLinkApply::Serial);
  // No switch frame this time: the link was already RS-232, so the port is only closed and
  // reopened.
  EXPECT_EQ(host.log, (QStringList{"close @1000", "open \\\\?\\COM2 57600 800"}));
  EXPECT_TRUE(host.errors.isEmpty());
}

TEST_F(LinkSwitchTest, APortThatDoesNotOpenOrAHandshakeThatFailsShowsNotOnline) {
  host.opens = false;
  EXPECT_EQ(ApplyLinkChoice({false, "COM3", "9600"}, usbLinkOpen, host), TLinkApply::NotOnline);
  EXPECT_EQ(host.status, QString::fromUtf8("联机状态：未连接！"));
  ASSERT_EQ(host.errors.size(), 1);
  EXPECT_EQ(host.errors[0],
            QString::fromUtf8("打开串口失败！\r\r请查看串口设置是否正确！\r\rNo such device"));
  // The choice is kept although the port did not open: the mode is RS-232 and Comm names the new
  // port.
  EXPECT_FALSE(gbCommMode);
  EXPECT_EQ(Comm, "COM3");
  host.connects = false;
  // Port and speed are empty because a USB choice does not look at them. The result is Usb even
  // when the handshake fails, as the return of connect() is not used.
  EXPECT_EQ(ApplyLinkChoice({true, "", ""}, usbLinkOpen, host), TLinkApply::Usb);
  EXPECT_EQ(host.status, "offline");  // the handshake's own result
}

TEST_F(LinkSwitchTest, ABadSpeedOrPortIsRefusedBeforeAnythingChanges) {
  // The speed is checked before the port, so a port case needs a good speed to get as far as the
  // check it is about.
  const struct {
    const char* port;
    const char* speed;
    TLinkApply result;
  } cases[] = {
      {"COM1", "", TLinkApply::BadSpeed},
      {"COM1", "abc", TLinkApply::BadSpeed},
      {"COM1", "9600.5", TLinkApply::BadSpeed},
      {"COM1", "0", TLinkApply::BadSpeed},
      {"COM1", "-9600", TLinkApply::BadSpeed},
      {"", "9600", TLinkApply::BadPort},
      {"COM0", "9600", TLinkApply::BadPort},
      {"COM256", "9600", TLinkApply::BadPort},
      {"ttyS0", "9600", TLinkApply::BadPort},
      {"/etc/passwd", "9600", TLinkApply::BadPort},
      {"/dev/../etc/passwd", "9600", TLinkApply::BadPort},
      {"/dev/null", "9600", TLinkApply::BadPort},        // a character device, but no port
      {"/dev/ttyNOSUCH9", "9600", TLinkApply::BadPort},  // no such device
      {"/dev/serial/by-id/..", "9600", TLinkApply::BadPort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " / " + c.speed);
    // A fresh host for each case, so one error and an empty log belong to this case alone.
    host = FakeSwitchHost();
    EXPECT_EQ(ApplyLinkChoice({false, c.port, c.speed}, usbLinkOpen, host), c.result);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.status.isEmpty());
    EXPECT_FALSE(gbCommMode);
    // Still the values from SetUp: a refusal returns before the first global is written.
    EXPECT_EQ(Comm, "COM1");
    EXPECT_EQ(CommRate, 9600);
  }
}

TEST_F(SerialDialogs, PortNamesThatAreAccepted) {
  // The name must belong to an existing character device, which the simulator's pty provides.
  EXPECT_TRUE(AcceptablePortName(sim->portPath()));  // /dev/pts/N
  EXPECT_TRUE(AcceptablePortName(QStringLiteral("COM1")));
  EXPECT_TRUE(AcceptablePortName(QStringLiteral("com20")));
  EXPECT_TRUE(AcceptablePortName(QStringLiteral("\\\\?\\COM3")));
  // The trailing slash fails the pattern, which ends /dev/pts/N right after the digits.
  EXPECT_FALSE(AcceptablePortName(sim->portPath() + "/"));
}

}  // namespace
