/*
 * Maps each operation of the instrument to a command code with up to nine data bytes and hands the
 * frame to the serial port's write queue. The senders go through Send() or SendCommand() and
 * return at once; the monitor thread writes the frame later and holds the next one back for the
 * gap given here. A frame queued while no port is open is dropped, so OpenPort() has to succeed
 * first.
 */
#include "link/instrument.h"

#include "protocol/clock_check.h"

namespace quorvex {

CInstrument::CInstrument(QObject* owner) : m_owner(owner) {}

CInstrument::~CInstrument() = default;

bool CInstrument::OpenPort(unsigned portnr, int baud) {
  // An open port is left as it is, so another port number or baud rate takes effect only once the
  // port has been closed.
  if (IsOpen()) return true;
  if (!CSerialPort::OpenPort(m_owner, portnr, baud, 'N', 8, 1, EV_RXCHAR | EV_CTS, 512)) return false;
  m_baud = baud;
  StartMonitor();
  return true;
}

void CInstrument::Send(std::uint8_t code, const CommandData& data, int gapAfterMs) {
  QueueWrite(buildCommandFrame(code, data), gapAfterMs);
}

void CInstrument::SendCommand(std::uint8_t code, int gapAfterMs) { Send(code, CommandData{}, gapAfterMs); }

namespace {
CommandData one(std::uint8_t d0) {
  CommandData d{};
  d[0] = d0;
  return d;
}
}  // namespace

void CInstrument::RequestConnect() { SendCommand(CmdRequestConnect); }
void CInstrument::Disconnect() {
  // The flag drops at once, while the frame may still wait in the queue. ClosePort() drains that
  // queue within a time bound, so it can follow directly.
  m_connected = false;
  SendCommand(CmdDisconnect, kGapAfterDisconnect);
}
void CInstrument::QueryDeviceInfo() { SendCommand(CmdQueryDeviceInfo); }
void CInstrument::QueryConversion() { SendCommand(CmdQueryConversion); }
void CInstrument::QueryTestConditions() { SendCommand(CmdQueryTestConditions); }

bool CInstrument::SyncClock(const InstrumentClock& instrument) {
  // The clock is read once, so the comparison and the bytes sent belong to the same moment.
  const QDateTime computer = now();
  if (!clockNeedsSetting(instrument, computer)) return false;
  Send(CmdSyncClock, clockCommandData(computer), kGapAfterClock);
  return true;
}

void CInstrument::SendDeviceNumber(const QString& text) {
  const auto b = deviceNumberBytes(text);
  CommandData d{};
  // Only eight of the nine data bytes are used; d[8] stays 0.
  for (int i = 0; i < 8; ++i) d[i] = b[i];
  Send(CmdSendDeviceNumber, d);
}

void CInstrument::SetConversion(std::uint8_t sw, std::uint8_t material, std::uint8_t testT,
                                std::uint8_t refT, std::uint8_t order) {
  CommandData d{};
  d[0] = sw;
  d[1] = material;
  d[2] = testT;
  d[3] = refT;
  d[4] = order;
  Send(CmdSetConversion, d);
}

void CInstrument::SetTestType(std::uint8_t tap, std::uint8_t windingGroup, std::uint8_t wiringCode,
                              std::uint8_t currentCode) {
  // Group 1, wiring 0x40 and current code 5 give 4096 + 1024 + 5 = 0x1405, so d[1] is 0x05 and
  // d[2] is 0x14.
  const std::uint16_t w = packConditionWord(windingGroup, wiringCode, currentCode);
  CommandData d{};
  d[0] = tap;
  d[1] = static_cast<std::uint8_t>(w & 0xFF);
  d[2] = static_cast<std::uint8_t>(w >> 8);
  Send(CmdSetTestType, d, kGapAfterTestType);
}

void CInstrument::StartTest() { SendCommand(CmdStartTest); }
void CInstrument::StopTest() { SendCommand(CmdStopTest); }
void CInstrument::EmergencyStop() { SendCommand(CmdEmergencyStop); }
void CInstrument::ExitTest() { SendCommand(CmdExitTest, kGapAfterExitTest); }
void CInstrument::SaveOnInstrument() { SendCommand(CmdSaveOnInstrument); }
void CInstrument::SetTapPosition(std::uint8_t tap) { Send(CmdSetTapPosition, one(tap)); }
void CInstrument::ContinueTest() { SendCommand(CmdContinueTest); }
void CInstrument::SetTestCurrent(std::uint8_t c) { Send(CmdSetTestCurrent, one(c)); }
void CInstrument::SetWindingGroup(std::uint8_t g) { Send(CmdSetWindingGroup, one(g)); }
void CInstrument::SetTestOrder(std::uint8_t o) { Send(CmdSetTestOrder, one(o)); }
void CInstrument::QueryRecordCount() { SendCommand(CmdQueryRecordCount); }
void CInstrument::RequestRecordList(std::uint8_t first, std::uint8_t count) {
  CommandData d{};
  d[0] = first;
  d[1] = count;
  Send(CmdRequestRecordList, d);
}
void CInstrument::ClearRecords() { SendCommand(CmdClearRecords); }
void CInstrument::DeleteRecord(std::uint8_t position) { Send(CmdDeleteRecord, one(position), kGapAfterDelete); }
void CInstrument::OpenRecord(std::uint8_t number) { Send(CmdOpenRecord, one(number)); }
// The number comes from the public m_recordIndex, which OpenRecord() does not set; the caller has
// to store it before printing.
void CInstrument::PrintRecord() { Send(CmdPrintRecord, one(m_recordIndex)); }
void CInstrument::CloseRecords() { SendCommand(CmdCloseRecords); }
void CInstrument::StartDemagnetize(std::uint8_t side) { Send(CmdStartDemagnetize, one(side)); }
void CInstrument::CancelDemagnetize() { SendCommand(CmdCancelDemagnetize); }
void CInstrument::CloseDemagnetize() { SendCommand(CmdCloseDemagnetize); }

}  // namespace quorvex
