// The breaker analyzer's RS-232 side: a thin port wrapper (TCommPort), the
// reader thread that polls the port every 100 ms and hands what arrived to a
// callback on its own thread (TCommThread), and the link object that owns both
// (TSerialComm). The port itself is the suite's serial line.
//
// A delivery never holds more than 4096 bytes. When more is waiting, it is
// handed over in successive deliveries of at most 4096 bytes, one right after
// the other; nothing is thrown away to make room.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace brevik {

constexpr int kCommBufferSize = 4096;
constexpr int kCommPollMs = 100;

// What the reader polls and the user-interface thread writes: an open line.
// The serial line is the one implementation; tests may put a byte queue in.
class TCommLine {
 public:
  virtual ~TCommLine() = default;
  virtual int bytesWaiting() = 0;                  // -1 when the port is gone
  virtual QByteArray readWaiting(int maxBytes) = 0; // what is waiting, never blocks
  virtual bool writeAll(const uint8_t* bytes, int count) = 0;
  virtual bool vanished() const = 0;
  virtual void close() = 0;
};

// The port "handle": shared, so that a poll in progress keeps the line object
// alive while the user-interface thread closes it. Null when closed.
using TCommHandle = std::shared_ptr<TCommLine>;

class TCommPort {
 public:
  // name: "COMn", a /dev path, or either in the device-name form "\\?\COMn".
  // parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stopBits 0 one, 1 one and
  // a half (taken as two), 2 two. Flow modes: 0 none, 2 hardware (CTS/RTS),
  // 5 XON/XOFF (17/19); 1, 3 and 4 ask for modem-line handshakes that a
  // terminal device does not offer and run without flow control.
  // Returns null when the port does not open or cannot be set.
  TCommHandle Open(const QString& name, int baudRate, int byteSize, int parity, int stopBits,
                   int flowMode);
  // True when bytes were delivered: takes what is waiting, at most 4096
  // bytes, into buffer and sets count. False at once for a null handle, with
  // nothing waiting, or when the port has gone.
  bool Read(const TCommHandle& handle, uint8_t* buffer, int& count);
  // False for a null handle, or when not every byte went out.
  bool Write(const TCommHandle& handle, const uint8_t* bytes, int count);
  void Close(const TCommHandle& handle);

  QString lastError() const { return lastError_; }

 private:
  QString lastError_;
};

// The receive callback: runs on the reader thread with each delivery.
using TCommCallback = void (*)(const uint8_t* bytes, int count);

class TCommThread {
 public:
  TCommThread();
  ~TCommThread();  // terminates and joins
  TCommThread(const TCommThread&) = delete;
  TCommThread& operator=(const TCommThread&) = delete;

  void SetHandle(TCommHandle handle);
  void SetPort(TCommPort* port);
  void SetCallback(TCommCallback callback);

  // Starts the thread the first time; later calls do nothing.
  void Resume();
  // Asks the thread to end and wakes it; a callback blocked in a hand-off to
  // the user-interface thread sees Terminated() and gives up.
  void Terminate();
  // Terminate, then wait for the thread to end.
  void TerminateAndWait();
  bool Terminated() const { return terminated_.load(); }
  bool Running() const { return thread_.joinable(); }

  // The terminate flag of the reader thread the caller runs on (null on any
  // other thread): the receive callback hands it to its blocking hand-off.
  static const std::atomic<bool>* CurrentAbortFlag();

  // How many deliveries the thread made (for tests and benchmarks).
  int deliveries() const { return deliveries_.load(); }

 private:
  void Execute();
  void ReadPort();

  std::mutex lock_;
  std::condition_variable wake_;
  TCommHandle handle_;
  TCommPort* port_ = nullptr;
  std::atomic<TCommCallback> callback_{nullptr};
  std::atomic<bool> terminated_{false};
  std::atomic<int> deliveries_{0};
  int lastCount_ = 0;  // size of the last delivery (reader thread only)
  std::thread thread_;
};

class TSerialComm {
 public:
  TSerialComm();
  virtual ~TSerialComm();  // stops and joins the reader thread, closes the port
  TSerialComm(const TSerialComm&) = delete;
  TSerialComm& operator=(const TSerialComm&) = delete;

  // True when the port opened. The reader thread runs from the first Open on,
  // also when the open failed (it then polls nothing and delivers nothing).
  bool Open(const QString& name, int baudRate, int byteSize, int parity, int stopBits,
            int flowMode);
  // False when no port is open; otherwise closes it and returns true.
  bool Close();
  bool Write(const uint8_t* bytes, int count);
  void SetCallback(TCommCallback callback);

  bool IsOpen() const { return static_cast<bool>(handle_); }
  // The open port has gone away (a pulled adapter, a hung-up line).
  bool Vanished() const { return handle_ && handle_->vanished(); }
  QString LastError() const { return port_.lastError(); }
  TCommThread& thread() { return thread_; }

  // Tests put a line of their own in place of a serial port.
  bool OpenLine(TCommHandle line);

 private:
  TCommHandle handle_;
  TCommPort port_;
  TCommThread thread_;
};

}  // namespace brevik
