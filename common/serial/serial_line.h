// The suite's one serial line: a terminal device opened exclusively in raw
// mode with the instrument's line settings, any baud rate. Reads take what is
// waiting or wait with a bound; writes write everything or report failure;
// received bytes are never thrown away to make room. A port that vanishes
// (the peer hangs up, a USB adapter is pulled) turns into an error state that
// hasVanished() reports.
//
// Reads and writes may come from different threads (a reader thread and the
// user-interface thread); open and close belong to one thread.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <climits>
#include <mutex>

namespace serial {

struct LineSettings {
  enum class Flow { None, RtsCts, XonXoff };
  int baudRate = 9600;
  int dataBits = 8;    // 5..8
  char parity = 'N';   // 'N', 'E', 'O', 'M', 'S'
  int stopBits = 1;    // 1 or 2
  Flow flow = Flow::None;
  // Only the baud rate and the data bits are set; parity, stop bits and flow
  // control stay as the port has them.
  bool keepFraming = false;
};

class SerialLine {
 public:
  SerialLine() = default;
  ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  // name: "COMn" (mapped through the port table) or a /dev path. Only
  // terminal devices open. False with errorString() set on failure.
  bool open(const QString& name, const LineSettings& settings);
  void close();
  bool isOpen() const { return fd_.load() >= 0; }
  bool configure(const LineSettings& settings);
  QString errorString() const;
  QString devicePath() const { return devicePath_; }

  // Bytes in the input queue; -1 when closed or vanished.
  int bytesWaiting();
  // What is waiting now, at most maxBytes; never blocks.
  QByteArray readWaiting(int maxBytes = INT_MAX);
  // Waits up to timeoutMs for the first byte, then returns what is waiting
  // (at most maxBytes).
  QByteArray read(int maxBytes, int timeoutMs);
  // Waits up to timeoutMs in all for exactly n bytes; returns what came.
  QByteArray readExactly(int n, int timeoutMs);
  // True when bytes wait within timeoutMs.
  bool waitForInput(int timeoutMs);
  // Writes every byte within timeoutMs, or returns false.
  bool writeAll(const QByteArray& bytes, int timeoutMs = 2000);
  bool writeAll(const char* data, int count, int timeoutMs = 2000);
  // Discards the received and/or unsent bytes.
  void purge(bool input, bool output);
  // Modem lines; a device without them (a pseudo-terminal) reports false and
  // nothing else happens.
  bool setDtr(bool on);
  bool setRts(bool on);

  // True once the port has gone away; stays true until close().
  bool hasVanished() const { return vanished_.load(); }
  int fd() const { return fd_.load(); }

 private:
  bool applySettings(int fd, const LineSettings& s);
  bool setModemLine(int bit, bool on);
  void markVanished(const char* what, int err);
  void setError(const QString& e);
  bool pollIn(int timeoutMs);

  std::atomic<int> fd_{-1};
  std::atomic<bool> vanished_{false};
  mutable std::mutex lock_;  // guards the fd against close during an I/O call, and error_
  QString error_;
  QString devicePath_;
};

}  // namespace serial
