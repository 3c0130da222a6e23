// The receive-event serial component: bytes are written at once, and received
// bytes are delivered on the owner's (user-interface) thread as one chunk once
// the line has been quiet for the component's interval (100 ms unless set).
// A stream that never pauses is delivered in successive chunks of at most
// maxChunk bytes; nothing is dropped. A port that vanishes is reported once
// through commError and the component stops.
#pragma once

#include "serial/serial_line.h"

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace serial {

class ReceiveEventPort : public QObject {
  Q_OBJECT
 public:
  explicit ReceiveEventPort(QObject* parent = nullptr);
  ~ReceiveEventPort() override;

  // Settings used by the next startComm().
  QString commName;          // "COM1" or a /dev path
  LineSettings settings;     // 8N1 unless changed
  int quietIntervalMs = 100; // the read interval time-out
  int maxChunk = 4096;
  bool dtrOn = true;         // DTR and RTS raised at start where the port has them
  bool rtsOn = true;

  // Opens the port; false with errorString() set when it cannot.
  bool startComm();
  void stopComm();
  bool isActive() const { return line_.isOpen(); }
  bool writeCommData(const QByteArray& bytes);
  bool writeCommData(const char* data, int count);
  QString errorString() const { return line_.errorString(); }
  SerialLine& line() { return line_; }

 signals:
  void receiveData(const QByteArray& bytes);
  void commError(const QString& text);

 private:
  void onReadable();
  void deliver();
  void failOnce();

  SerialLine line_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer quietTimer_;
  QByteArray pending_;
  bool errorReported_ = false;
};

}  // namespace serial
