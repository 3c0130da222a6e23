/*
 * Turns bytes arriving on a serial line into Qt signals. The socket notifier calls onReadable,
 * which collects bytes in pending_, emits full pieces and restarts the one-shot timer; when the
 * timer runs out, deliver emits the rest. Both need a running event loop.
 */
#include "serial/receive_event_port.h"

#include <QSocketNotifier>

namespace serial {

ReceiveEventPort::ReceiveEventPort(QObject* parent) : QObject(parent) {
  settings.baudRate = 9600;
  quietTimer_.setSingleShot(true);
  connect(&quietTimer_, &QTimer::timeout, this, &ReceiveEventPort::deliver);
}

ReceiveEventPort::~ReceiveEventPort() { stopComm(); }

bool ReceiveEventPort::startComm() {
  stopComm();
  errorReported_ = false;
  if (!line_.open(commName, settings)) return false;
  line_.setDtr(dtrOn);  // a pseudo-terminal has no modem lines: ignored
  line_.setRts(rtsOn);
  notifier_ = new QSocketNotifier(line_.fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &ReceiveEventPort::onReadable);
  return true;
}

void ReceiveEventPort::stopComm() {
  quietTimer_.stop();
  if (notifier_) {
    notifier_->setEnabled(false);
    delete notifier_;
    notifier_ = nullptr;
  }
  pending_.clear();
  line_.close();
}

bool ReceiveEventPort::writeCommData(const QByteArray& bytes) {
  if (!line_.isOpen()) return false;
  bool ok = line_.writeAll(bytes);
  if (!ok && line_.hasVanished()) failOnce();
  return ok;
}

bool ReceiveEventPort::writeCommData(const char* data, int count) {
  return writeCommData(QByteArray(data, count));
}

void ReceiveEventPort::onReadable() {
  QByteArray got = line_.readWaiting();
  if (line_.hasVanished()) {
    // Bytes that came before the hang-up go out first, then the error.
    pending_ += got;
    deliver();
    failOnce();
    return;
  }
  if (got.isEmpty()) return;
  pending_ += got;
  // With maxChunk 64 and 150 bytes pending, two chunks of 64 go out and 22 wait for the timer.
  while (pending_.size() >= maxChunk) {
    QByteArray chunk = pending_.left(maxChunk);
    pending_.remove(0, maxChunk);
    emit receiveData(chunk);
  }
  quietTimer_.start(quietIntervalMs);
}

void ReceiveEventPort::deliver() {
  quietTimer_.stop();
  if (pending_.isEmpty()) return;
  QByteArray chunk;
  // Emptied before the emit, so a slot that calls back in here cannot send the same bytes twice.
  chunk.swap(pending_);
  emit receiveData(chunk);
}

void ReceiveEventPort::failOnce() {
  // A hung-up descriptor stays readable, so an enabled notifier would keep firing.
  if (notifier_) notifier_->setEnabled(false);
  if (errorReported_) return;
  errorReported_ = true;
  QString text = line_.errorString();
  emit commError(text);
}

}  // namespace serial
