// The data read without a window, over either link against the simulator:
// the test it hands back is the instrument's, the loaded test stays as it
// was, and a read that fails says why and leaves nothing awaited.
#include "link/data_read.h"
#include "link/tests/link_fixture.h"
#include "protocol/device_cmd.h"
#include "records/program_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace brevik;

namespace {

struct ReadCase {
  const char* name;
  int mode, length, timeBase;
};
const ReadCase kCases[] = {
    {"time-speed, 0.1 ms", 3, 3, 1},
    {"time, 0.01 ms", 2, 3, 0},
    {"minimum trip: the header alone", 1, 3, 1},
};

// The instrument has run a test of the case; the program holds another one.
sim::BreakerInstrument::Test runOn(sim::BreakerInstrument& instrument, const ReadCase& c) {
  // The parameters go through ParamFrame into the simulator, so the test it runs carries the mode,
  // length and time base of the case.
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = static_cast<uint8_t>(c.mode);
  r.iM3TestTime = static_cast<uint8_t>(c.length);
  r.bTimeBase = static_cast<uint8_t>(c.timeBase);
  instrument.setParams(ParamFrame(r));
  instrument.runTest();
  gTestRecord = DefaultTestRecord();
  // A recognisable marker: a read that wrote into the loaded data would replace it, and the checks
  // look for it afterwards.
  gCurrentData = QByteArray("the loaded test");
  return instrument.lastTest();
}

void expectTheTestOf(const TInstrumentData& d, const sim::BreakerInstrument::Test& t, const ReadCase& c,
                     bool usb) {
  // A fatal assertion leaves only this helper, so the caller's loop goes on to its next case.
  ASSERT_TRUE(d.ok()) << d.failure.toStdString();
  EXPECT_EQ(d.record.iTestMode, c.mode);
  EXPECT_EQ(d.record.iM3TestTime, c.length);
  EXPECT_EQ(d.record.bTimeBase, c.timeBase);
  const QByteArray* arrays[3] = {&d.current, &d.travel, &d.contacts};
  // Curves are numbered from 1 and the arrays from 0. A curve that the test does not carry must
  // come back empty.
  const std::vector<int> carried = sim::BreakerInstrument::curvesFor(t.params);
  for (int curve = 1; curve <= 3; ++curve) {
    SCOPED_TRACE(curve);
    const QByteArray& got = *arrays[curve - 1];
    if (std::find(carried.begin(), carried.end(), curve) == carried.end()) {
      EXPECT_TRUE(got.isEmpty());
      continue;
    }
    const QByteArray expected = sim::BreakerInstrument::curve(t, curve, usb);
    ASSERT_EQ(got.size(), expected.size());
    // The first six and last two bytes are left out of the comparison: of a 100-byte curve, bytes
    // 6 to 97 are compared. Byte 4, the curve number, is checked on its own afterwards.
    EXPECT_EQ(got.mid(6, got.size() - 8), expected.mid(6, expected.size() - 8));
    EXPECT_EQ(static_cast<int>(got[4]), curve);
  }
  // A finished read leaves the link idle: nothing awaited, no command pending and an empty buffer.
  EXPECT_FALSE(gbWaiting);
  EXPECT_EQ(gCmdType, 0);
  EXPECT_TRUE(gDataBuf.isEmpty());
  EXPECT_EQ(gCurrentData, QByteArray("the loaded test"));
}

class SerialDataRead : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(openPort());
  }
};

class UsbDataRead : public UsbLinkTest {};

}  // namespace

TEST_F(SerialDataRead, BringsTheInstrumentsTestWhole) {
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const sim::BreakerInstrument::Test t = runOn(sim->instrument(), c);
    const TInstrumentData d = ReadInstrumentData(TDataLink::Rs232, 0, nullptr);
    expectTheTestOf(d, t, c, false);
    EXPECT_EQ(d.header, sim->instrument().serialStream(t).left(193));
    EXPECT_EQ(requestsHex().last(), QStringLiteral("FC 02 00 00 AA 55"));
  }
}

TEST_F(SerialDataRead, AStreamThatGoesQuietEndsWithItsText) {
  const int saved = giDataQuietMs;
  giDataQuietMs = 500;
  runOn(sim->instrument(), kCases[0]);
  // The cut comes after the 193 header bytes and 3000 more, so the header is whole and the curves
  // are not.
  sim->setStreamCut(193 + 3000);
  const TInstrumentData d = ReadInstrumentData(TDataLink::Rs232, 0, nullptr);
  // Put back before the checks, as the wait is a global that later tests share.
  giDataQuietMs = saved;
  EXPECT_EQ(d.failure, QString::fromUtf8("读取数据超时，数据不完整！"));
  EXPECT_FALSE(gbWaiting);
  EXPECT_EQ(gCmdType, 0);
  EXPECT_TRUE(gDataBuf.isEmpty());
}

TEST_F(UsbDataRead, BringsTheInstrumentsTestWholeAndAStoredOneAfterItsPreparation) {
  for (const ReadCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const sim::BreakerInstrument::Test t = runOn(device->instrument(), c);
    expectTheTestOf(ReadInstrumentData(TDataLink::Usb, 0, nullptr), t, c, true);
  }
  const sim::BreakerInstrument::Test stored = runOn(device->instrument(), kCases[0]);
  ASSERT_TRUE(device->instrument().saveToCard());
  // Record 1 and the last test now differ, so a read that ignored the record number would fail.
  runOn(device->instrument(), kCases[1]);  // the last test is another one
  device->setPrepareTime(1);
  const TInstrumentData d = ReadInstrumentData(TDataLink::Usb, 1, nullptr);
  expectTheTestOf(d, stored, kCases[0], true);
  const std::vector<QByteArray> requests = device->requests();
  // Guards the indexing below, which reaches back five requests. Three more requests follow the
  // two that are checked.
  ASSERT_GE(requests.size(), 5u);
  EXPECT_EQ(hex(requests[requests.size() - 5].left(6)), QStringLiteral("FC 04 01 01 FF 00"));
  EXPECT_EQ(hex(requests[requests.size() - 4].left(6)), QStringLiteral("FC 04 01 01 00 00"));
}

TEST_F(UsbDataRead, AFailedExchangeEndsWithItsText) {
  // runOn also sets the loaded-data marker that the last check looks for, so it runs even though
  // the device is then stopped.
  runOn(device->instrument(), kCases[0]);
  device->stop();
  const TInstrumentData d = ReadInstrumentData(TDataLink::Usb, 0, nullptr);
  EXPECT_EQ(d.failure, QString::fromUtf8("获取参数失败！"));
  EXPECT_FALSE(gbWaiting);
  EXPECT_EQ(gCmdType, 0);
  EXPECT_EQ(gCurrentData, QByteArray("the loaded test"));
}
