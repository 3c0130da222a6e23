// The request bytes of every command, as the instrument expects them.
#include "protocol/device_cmd.h"
#include "protocol/tests/hex_text.h"
#include "records/program_state.h"
#include "records/test_record.h"

#include <gtest/gtest.h>

using namespace brevik;

// The 70 bytes are F5, the length byte 42 (66), 66 bytes of fields and the end mark AA 55.
TEST(DeviceCmd, ParameterFrameOfTheDefaultSettings) {
  const TDataTableType r = DefaultTestRecord();
  uint8_t buf[4096] = {};
  ASSERT_EQ(BuildParamFrame(r, buf), 70);
  const QByteArray f(reinterpret_cast<const char*>(buf), 70);
  // After the length byte come mode 2, test length 3, time base 1, one break and sensor kind 0; 01
  // F4 is the sensor length 500, high byte first, and 00 10 the speed code 16.
  EXPECT_EQ(hex(f.left(16)), QStringLiteral("F5 42 02 03 01 01 00 01 F4 05 DC 05 DC 00 10 00"));
  EXPECT_EQ(hex(f.right(3)), QStringLiteral("03 AA 55"));
  EXPECT_EQ(buf[70], 0);  // nothing written past the frame
  EXPECT_EQ(ParamFrame(r), f);
}

// The two-byte settings get values such as 1112, 1314 and 1516, so two fields swapped, or the two
// bytes of one, change the hex text.
TEST(DeviceCmd, ParameterFrameCarriesEveryFieldInFrameOrder) {
  TDataTableType r = DefaultTestRecord();
  r.iTestMode = 3;
  r.iM3TestTime = 25;
  r.bTimeBase = 0;
  r.iDuanKouShu = 3;
  r.iResSetUp = 2;
  r.iTestResLength = 0x0102;
  r.iTestResDistance = 0x0304;
  r.iTestResAdd = 0x0506;
  r.iOutSddyS = 0x00E0;
  r.iSpeedPage = 4;
  r.iTT11 = 0x1112; r.iTT12 = 0x1314; r.iTT2 = 0x1516;
  r.iSS11 = 0x2122; r.iSS12 = 0x2324; r.iSS2 = 0x2526;
  r.iPP11 = 0x3132; r.iPP12 = 0x3334; r.iPP21 = 0x3536; r.iPP22 = 0x3738;
  // The low four bits pick the source and 10h marks the holding coil; the byte travels whole.
  r.iSourceMode = 0x12;
  r.iSetVoltage = 220;
  r.iOperateMode = 5;
  r.iOpenTime = 0x4142; r.iCloseTime = 0x4344; r.iOpenCloseDelay = 0x4546; r.iCloseOpenDelay = 0x4748;
  r.iOpenCloseOpenDelay1 = 0x494A; r.iOpenCloseOpenDelay2 = 0x4B4C;
  r.iCloseOpenCloseDelay1 = 0x4D4E; r.iCloseOpenCloseDelay2 = 0x4F50;
  r.iM1StartVoltage = 0x0051; r.iM1StopVoltage = 0x0152;
  r.iM1VoltageOffset = 6; r.iM1TimeOffset = 7; r.iLowVolTrig = 2;
  r.iTrigModeVoltage = 0; r.iTrigModeCurrent = 1; r.iTrigModeSensor = 0; r.iTrigModeCloseOpen = 1;
  r.iTrigCurrent = 0x0123;  // only the low byte travels
  EXPECT_EQ(hex(ParamFrame(r)),
            QStringLiteral("F5 42 03 19 00 03 02 01 02 03 04 05 06 00 E0 04 "
                           "11 12 13 14 15 16 21 22 23 24 25 26 31 32 33 34 35 36 37 38 "
                           "12 00 DC 05 "
                           "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 00 51 01 52 "
                           "06 07 02 00 01 00 01 23 AA 55"));
}

// Each case pairs a frame with its serial bytes and with what UsbRequestOf makes of that same
// frame. F0, F1 and F3, for instance, lose the end mark AA 55 over USB, while F9, FA, FB, FC, FE
// and FF keep it.
TEST(DeviceCmd, EveryRequestFrame) {
  TDataTableType r = DefaultTestRecord();
  r.strSetXHGG.setText(QStringLiteral("AB"));
  // The clock row shows the coding of a date: after the length 06, 2026 goes out as 1A (year minus
  // 2000), then month 0C, day 15, hour 17, minute 05 and second 09.
  const struct {
    QByteArray frame;
    const char* serial;
    const char* usb;
  } cases[] = {
      {SingleByteFrame(cmdHandshake), "E0", "E0"},
      {SingleByteFrame(cmdClose), "E1", "E1"},
      {SingleByteFrame(cmdEndTest), "E2", "E2"},
      {ClockFrame(2026, 12, 21, 23, 5, 9), "F0 06 1A 0C 15 17 05 09 AA 55", "F0 06 1A 0C 15 17 05 09"},
      {ShortFrame(cmdReadClock), "F1 AA 55", "F1"},
      {ShortFrame(cmdReadTitle), "F3 AA 55", "F3"},
      {ShortFrame(cmdCalibrate), "F4 AA 55", "F4"},
      {ShortFrame(cmdChannelStatus), "F7 AA 55", "F7"},
      {ShortFrame(cmdSensorStatus), "F8 AA 55", "F8"},
      {PowerFrame(true, 220), "F9 03 01 00 DC AA 55", "F9 03 01 00 DC AA 55"},
      {PowerFrame(false, 30), "F9 03 00 00 1E AA 55", "F9 03 00 00 1E AA 55"},
      {StartTestFrame(0), "FA 02 01 00 AA 55", "FA 02 01 00 AA 55"},
      {StartTestFrame(45), "FA 02 01 2D AA 55", "FA 02 01 2D AA 55"},
      {ShortFrame(cmdSaveToCard), "FB AA 55", "FB AA 55"},
      {SerialReadDataFrame(0), "FC 02 00 00 AA 55", "FC 02 00 00 AA 55"},
      {ShortFrame(cmdRecordCount), "FD AA 55", "FD"},
      {DeleteRecordFrame(3), "FE 01 03 AA 55", "FE 01 03 AA 55"},
      {LinkModeFrame(true), "FF 01 33 AA 55", "FF 01 33 AA 55"},
      {LinkModeFrame(false), "FF 01 44 AA 55", "FF 01 44 AA 55"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(c.frame), QString::fromLatin1(c.serial));
    // The serial text names the failing row, since all rows share this source line.
    EXPECT_EQ(hex(UsbRequestOf(c.frame)), QString::fromLatin1(c.usb)) << c.serial;
  }
  // USB read requests are built without an end mark: FC, length 04, the first argument, 01 in both
  // cases, then the part and the block.
  EXPECT_EQ(hex(UsbReadDataFrame(2, partTravel, 1)), QStringLiteral("FC 04 02 01 02 01"));
  EXPECT_EQ(hex(UsbReadDataFrame(0, partPrepare, 0)), QStringLiteral("FC 04 00 01 FF 00"));

  const QByteArray title = WriteTitleFrame(r);
  // F2, the length 6B (107), 107 bytes of title block and AA 55 make 111; the USB form drops the
  // last two.
  ASSERT_EQ(title.size(), 111);
  EXPECT_EQ(hex(title.left(4)), QStringLiteral("F2 6B 21 22"));  // 'A' - 32, 'B' - 32
  EXPECT_EQ(hex(title.right(2)), QStringLiteral("AA 55"));
  EXPECT_EQ(UsbRequestOf(title), title.left(109));

  const QByteArray block = UsbBlock(UsbRequestOf(ShortFrame(cmdReadClock)));
  ASSERT_EQ(block.size(), 4096);
  EXPECT_EQ(static_cast<uint8_t>(block[0]), 0xF1);
  // One command byte and zeros up to the full 4096 bytes.
  EXPECT_EQ(block.count('\0'), 4095);
  // The reply to an end-test request is awaited under the start-test command, while read-title is
  // answered under its own.
  EXPECT_EQ(ReplyCommandFor(cmdEndTest), cmdStartTest);
  EXPECT_EQ(ReplyCommandFor(cmdReadTitle), cmdReadTitle);
}
