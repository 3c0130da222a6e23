/*
 * Drives one serial line and keeps an open flag that is checked before the line is read, written
 * or purged. Text goes out through WriteBuffer byte by byte, and input is taken only as far as it
 * already waits.
 */
#include "link/com_port.h"

#include "platform/c_format.h"

namespace varnex {

QString CComPort::portName(int port) {
  if (port <= 9) return platform::cformat("COM%d", port);
  // Windows opens ports above COM9 only through the device prefix; with the escapes resolved, port
  // 12 gives \\.\COM12.
  return platform::cformat("\\\\.\\COM%d", port);
}

bool CComPort::Open(int port, int baud) {
  if (m_bOpen) return true;
  if (port < 1 || baud <= 0) return false;
  serial::LineSettings s;
  s.baudRate = baud;
  s.dataBits = 8;
  s.keepFraming = true;
  if (!m_line.open(portName(port), s)) return false;
  m_bOpen = true;
  return true;
}

bool CComPort::Close() {
  if (m_bOpen) {
    m_line.close();
    m_bOpen = false;
  }
  return true;
}

bool CComPort::WriteByte(char byte) {
  if (!m_bOpen) return false;
  return m_line.writeAll(&byte, 1, 1000);
}

int CComPort::SendString(const QByteArray& text) { return WriteBuffer(text.constData(), text.size()); }

int CComPort::WriteBuffer(const char* data, int count) {
  if (!m_bOpen) return 0;
  int sent = 0;
  // One byte at a time, as the instrument has always been fed; a byte that
  // cannot go out ends the text, and the count says how far it got.
  for (int i = 0; i < count; ++i) {
    if (!WriteByte(data[i])) break;
    ++sent;
  }
  return sent;
}

int CComPort::GetInQueue() {
  if (!m_bOpen) return 0;
  const int n = m_line.bytesWaiting();
  // A negative count from the line is reported as nothing waiting.
  return n > 0 ? n : 0;
}

int CComPort::Read(char* buffer, int size) {
  if (!m_bOpen || size <= 0) return 0;
  const int waiting = GetInQueue();
  if (waiting <= 0) return 0;
  // The smaller count keeps the copy inside the caller's buffer: with 5000 bytes waiting and a
  // size of 4096, 4096 are requested and the rest stays queued.
  const QByteArray got = m_line.readWaiting(qMin(waiting, size));
  memcpy(buffer, got.constData(), static_cast<size_t>(got.size()));
  return got.size();
}

void CComPort::PurgeInput() {
  if (m_bOpen) m_line.purge(true, false);
}

bool CComPort::WaitForInput(int ms) { return m_bOpen && m_line.waitForInput(ms); }

}  // namespace varnex
