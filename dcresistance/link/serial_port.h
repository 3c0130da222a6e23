// The DC-resistance tester's link to its instrument: one serial port and one
// monitor thread. Every received byte is handed to the owner window as
// WM_SERIAL_BYTE (sent: the thread waits until the owner has handled it, so
// bytes arrive in order on the user-interface thread). Frames to write are
// queued under a lock, each with the gap that must pass before the next one
// leaves; the monitor thread writes them, so the user-interface thread never
// sleeps between dependent commands.
//
// A port error (a write that fails, a port that vanishes) is posted once to
// the owner as WM_SERIAL_ERROR with the text of its error box; after a
// vanished port the thread stops and the owner closes the port.
#pragma once

#include "platform/window_message.h"
#include "serial/serial_line.h"

#include <QByteArray>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace quorvex {

constexpr int WM_SERIAL_BYTE = platform::WM_USER + 7;
constexpr int WM_SERIAL_ERROR = platform::WM_USER + 4;

// Port event mask bits the instrument object asks for.
constexpr std::uint32_t EV_RXCHAR = 0x0001;
constexpr std::uint32_t EV_CTS = 0x0008;

class CSerialPort {
 public:
  CSerialPort();
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Stops a running monitor thread, then opens and configures the port.
  // False for a port number outside 1..20, no owner, or a port that does not
  // open. Does not start the thread.
  bool OpenPort(QObject* owner, unsigned portnr, int baud, char parity, int databits, int stopbits,
                std::uint32_t eventMask, int writeBufferSize);
  bool StartMonitor();
  bool IsOpen() const { return open_.load(); }
  // Writes what is still queued (with the gaps between its frames, bounded;
  // not the gap after the last), stops the monitor thread without ever
  // waiting on a byte it is delivering, and releases the port.
  void ClosePort();
  // Queues one frame; gapAfterMs must pass after it before the next frame
  // leaves. False (the frame dropped) with no port open or a frame longer
  // than the write buffer.
  bool QueueWrite(const QByteArray& bytes, int gapAfterMs = 0);

  serial::LineSettings GetDCB() const { return settings_; }
  std::uint32_t GetEventMask() const { return eventMask_; }
  int GetWriteBufferSize() const { return writeBufferSize_; }
  unsigned portNumber() const { return portnr_; }

  // "COM%d" for 1..9, "\\.\COM%d" for 10..20.
  static QString PortName(unsigned portnr);
  // "WARNING:  %s Failed with the following error: \n%s\nPort: %d\n", at most
  // 200 characters.
  static QString CommErrorText(const QString& step, const QString& systemText, unsigned portnr);

  // True once every queued frame has been written and its gap has passed.
  bool writesIdle() const;

 private:
  struct Pending {
    QByteArray bytes;
    int gapAfterMs;
  };
  using Clock = std::chrono::steady_clock;

  void MonitorThread();
  void WriteBuffer();
  int MsToNextWrite() const;  // -1: nothing queued
  void DeliverBytes(const QByteArray& bytes);
  void ReportError(const QString& step, bool vanished);
  void StopMonitor(bool drain);
  void Wake();

  std::thread thread_;
  std::atomic<bool> alive_{false};
  std::atomic<bool> shutdown_{false};
  std::atomic<bool> open_{false};
  std::atomic<bool> errorReported_{false};
  std::atomic<bool> drain_{false};
  serial::SerialLine line_;
  serial::LineSettings settings_;
  QPointer<QObject> owner_;
  QObject* ownerRaw_ = nullptr;  // read by the monitor thread; owner outlives the thread
  unsigned portnr_ = 0;
  std::uint32_t eventMask_ = 0;
  int writeBufferSize_ = 0;
  int wakePipe_[2] = {-1, -1};

  mutable std::mutex queueLock_;
  std::deque<Pending> queue_;
  bool writing_ = false;           // a frame is being written
  Clock::time_point gapEnd_{};     // the next frame may leave from then on
};

}  // namespace quorvex
