// The program's one instrument object: the serial port extended by the
// instrument's command set. Every command is one 14-byte frame; a sender
// builds it and queues it, with the gap the instrument needs before the next
// command where one is needed. The object also keeps the connected flag, the
// number of the stored record opened last, and the clock check.
#pragma once

#include "link/serial_port.h"
#include "protocol/command_frame.h"
#include "protocol/reply_dispatcher.h"

#include <QDateTime>

#include <functional>

namespace quorvex {

// Gaps after a frame before the next one may leave, in milliseconds.
constexpr int kGapAfterClock = 100;      // 0x57, then the next command
constexpr int kGapAfterTestType = 500;   // 0x11, then 0x58
constexpr int kGapAfterExitTest = 100;   // 0x16, then 0xA5
constexpr int kGapAfterDisconnect = 100; // 0xA5, then closing the port
constexpr int kGapAfterDelete = 1000;    // 0x35, then 0x31

class CInstrument : public CSerialPort {
 public:
  explicit CInstrument(QObject* owner);
  ~CInstrument() override;

  // Opens the port (8N1, EV_RXCHAR | EV_CTS, 512-byte write buffer) and starts
  // the monitor thread, only when the port is not open yet.
  bool OpenPort(unsigned portnr, int baud);
  bool IsPortOpen() const { return IsOpen(); }
  bool IsConnected() const { return m_connected; }
  void SetConnected(bool on) { m_connected = on; }
  // The connected flag stays as it is.
  void ClosePort() { CSerialPort::ClosePort(); }
  int baudRate() const { return m_baud; }

  void SendCommand(std::uint8_t code, int gapAfterMs = 0);

  void RequestConnect();
  void Disconnect();
  void QueryDeviceInfo();
  void QueryConversion();
  void QueryTestConditions();
  // Sets the instrument's clock when it is out of step (see clock_check.h);
  // true when 0x57 was sent.
  bool SyncClock(const InstrumentClock& instrument);
  void SendDeviceNumber(const QString& text);
  void SetConversion(std::uint8_t sw, std::uint8_t material, std::uint8_t testT, std::uint8_t refT,
                     std::uint8_t order);
  void SetTestType(std::uint8_t tap, std::uint8_t windingGroup, std::uint8_t wiringCode,
                   std::uint8_t currentCode);
  void StartTest();
  void StopTest();
  void EmergencyStop();
  void ExitTest();
  void SendCommandCode(std::uint8_t code) { SendCommand(code); }
  void SaveOnInstrument();
  void SetTapPosition(std::uint8_t tap);
  void ContinueTest();
  void SetTestCurrent(std::uint8_t currentCode);
  void SetWindingGroup(std::uint8_t group);
  void SetTestOrder(std::uint8_t order);
  void QueryRecordCount();
  void RequestRecordList(std::uint8_t first, std::uint8_t count);
  void ClearRecords();
  void DeleteRecord(std::uint8_t position);
  void OpenRecord(std::uint8_t number);
  void PrintRecord();
  void CloseRecords();
  void StartDemagnetize(std::uint8_t side);
  void CancelDemagnetize();
  void CloseDemagnetize();

  std::uint8_t m_recordIndex = 0;
  // The computer's clock; tests replace it.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

 private:
  void Send(std::uint8_t code, const CommandData& data, int gapAfterMs = 0);
  QObject* m_owner;
  bool m_connected = false;
  int m_baud = 0;
};

}  // namespace quorvex
