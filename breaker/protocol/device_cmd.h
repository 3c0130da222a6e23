// The breaker analyzer instrument's command bytes and the frame builders of
// every request. Serial frames are: command byte, payload length byte,
// payload, then AA 55; short requests are the command byte and AA 55; E0, E1
// and E2 are the single command byte. Multi-byte numbers are high byte first.
// Over USB the same bytes (with the exceptions noted below) stand at the
// start of a 4096-byte zeroed request block.
#pragma once

#include "records/test_record.h"

#include <QByteArray>

#include <cstdint>

namespace brevik {

enum TDeviceCmd : uint8_t {
  cmdHandshake = 0xE0,
  cmdClose = 0xE1,
  cmdEndTest = 0xE2,
  cmdSetClock = 0xF0,
  cmdReadClock = 0xF1,
  cmdWriteTitle = 0xF2,
  cmdReadTitle = 0xF3,
  cmdCalibrate = 0xF4,
  cmdSetParams = 0xF5,
  cmdChannelStatus = 0xF7,
  cmdSensorStatus = 0xF8,
  cmdPower = 0xF9,
  cmdStartTest = 0xFA,
  cmdSaveToCard = 0xFB,
  cmdReadData = 0xFC,
  cmdRecordCount = 0xFD,
  cmdDeleteRecord = 0xFE,
  cmdLinkMode = 0xFF,
};

constexpr uint8_t kTrailer1 = 0xAA, kTrailer2 = 0x55;  // accepted / frame end
constexpr uint8_t kRefused1 = 0xA5, kRefused2 = 0x5A;  // refused
constexpr int kUsbBlockSize = 4096;
constexpr int kUsbDataBlockSize = 200000;
constexpr int kParamFrameSize = 70;
// While it calibrates, the instrument reports each second: F4 04 sh sl mh ml
// (set voltage, measured voltage, high byte first; six bytes, no trailer).
constexpr uint8_t kCalibrationReportTag = 0x04;
constexpr int kCalibrationReportSize = 6;

// The data-read parts of the USB request FC 04 r 01 k b.
enum TDataPart : uint8_t { partHeader = 0, partCurrent = 1, partTravel = 2, partContacts = 3,
                           partPrepare = 255 };

// The 70-byte parameter frame F5 from the record; writes into out (at least
// 70 bytes) and returns 70.
int BuildParamFrame(const TDataTableType& record, uint8_t* out);
QByteArray ParamFrame(const TDataTableType& record);

// E0, E1, E2: the one command byte.
QByteArray SingleByteFrame(uint8_t cmd);
// <cmd> AA 55 (F1, F3, F4, F7, F8, FB, FD).
QByteArray ShortFrame(uint8_t cmd);
// F0 06 yy mo dd hh mi ss AA 55 (yy = year - 2000).
QByteArray ClockFrame(int year, int month, int day, int hour, int minute, int second);
// F2 6B, the 107 title-block bytes, AA 55 (111 bytes).
QByteArray WriteTitleFrame(const TDataTableType& record);
// F9 03 p vh vl AA 55: p 1 on, 0 off.
QByteArray PowerFrame(bool on, int voltage);
// FA 02 01 v AA 55: v the min-trip step voltage, 0 in the time modes.
QByteArray StartTestFrame(int stepVoltage);
// FC 02 r 00 AA 55: the serial data read of record r (0 the last test).
QByteArray SerialReadDataFrame(int record);
// FC 04 r 01 k b: one part of a USB data read.
QByteArray UsbReadDataFrame(int record, uint8_t part, int block);
// FE 01 r AA 55 (0 deletes all).
QByteArray DeleteRecordFrame(int record);
// FF 01 33 AA 55 (to USB, sent over RS-232) or FF 01 44 AA 55 (to RS-232, sent over USB).
QByteArray LinkModeFrame(bool toUsb);

// The USB request form of a serial frame: over USB, F0 drops its trailer,
// F2 drops its trailer, and the short requests are the command byte alone
// (FB keeps its AA 55). Other frames travel as they stand.
QByteArray UsbRequestOf(const QByteArray& serialFrame);
// The frame at the start of a zeroed 4096-byte request block.
QByteArray UsbBlock(const QByteArray& request);

// The reply's command byte that answers a request: E2 (end test) is answered
// by FA; every other command by itself.
uint8_t ReplyCommandFor(uint8_t cmd);

}  // namespace brevik
