// The transformer tester's serial port: opened with the baud rate and 8 data
// bits, parity, stop bits and flow control left as the port has them. It
// buffers nothing: what arrives waits in the driver until it is read. One
// thread may read while another writes; only one thread reads at a time.
#pragma once

#include "serial/serial_line.h"

#include <QByteArray>
#include <QString>

namespace varnex {

class CComPort {
 public:
  CComPort() = default;
  ~CComPort() { Close(); }
  CComPort(const CComPort&) = delete;
  CComPort& operator=(const CComPort&) = delete;

  // "COM%d" up to port 9, "\\.\COM%d" from port 10 (both map through the port
  // table). True at once when already open, without applying the new values.
  bool Open(int port, int baud);
  bool Close();
  bool IsOpen() const { return m_bOpen; }

  // One byte out, waiting up to 1000 ms; false when it did not go out.
  bool WriteByte(char byte);
  // Writes the bytes in order; returns how many really went out (0 when the
  // port is not open; fewer when a byte could not be written).
  int SendString(const QByteArray& text);
  int WriteBuffer(const char* data, int count);
  // Bytes waiting in the receive queue; 0 when not open.
  int GetInQueue();
  // Bytes not yet sent; 0 here (writes wait until the driver took them).
  int GetOutQueue() { return 0; }
  // Reads what is waiting, at most size bytes; returns the count really read.
  int Read(char* buffer, int size);
  // Discards what waits in the receive queue.
  void PurgeInput();
  // Waits up to ms for input; true when bytes wait.
  bool WaitForInput(int ms);

  // The name the port was opened under ("COM3", "\\.\COM12").
  static QString portName(int port);
  QString devicePath() const { return m_line.devicePath(); }
  QString errorString() const { return m_line.errorString(); }

 private:
  serial::SerialLine m_line;
  bool m_bOpen = false;
};

}  // namespace varnex
