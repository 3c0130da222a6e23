/*
 * Keeps the line's traffic as one time-stamped list behind a mutex, from which the byte streams of
 * each direction and a text dump are built on request.
 */
#include "harness/byte_log.h"

namespace sim {

void ByteLog::add(double timeMs, LogEntry::Dir dir, const QByteArray& bytes) {
  std::lock_guard<std::mutex> g(lock_);
  entries_.push_back(LogEntry{timeMs, dir, bytes});
}

std::vector<LogEntry> ByteLog::entries() const {
  std::lock_guard<std::mutex> g(lock_);
  // The copy is made under the lock, so a caller can walk it while other threads add entries.
  return entries_;
}

QByteArray ByteLog::received() const {
  std::lock_guard<std::mutex> g(lock_);
  QByteArray out;
  for (const LogEntry& e : entries_)
    if (e.dir == LogEntry::Dir::FromProgram) out += e.bytes;
  return out;
}

QByteArray ByteLog::sent() const {
  std::lock_guard<std::mutex> g(lock_);
  QByteArray out;
  for (const LogEntry& e : entries_)
    if (e.dir == LogEntry::Dir::ToProgram) out += e.bytes;
  return out;
}

void ByteLog::clear() {
  std::lock_guard<std::mutex> g(lock_);
  entries_.clear();
}

QString ByteLog::dump() const {
  std::lock_guard<std::mutex> g(lock_);
  QString out;
  for (const LogEntry& e : entries_) {
    // Two bytes from the program at 12.34 ms give "12.3 <- 24 aa", with the time right-aligned to
    // ten characters.
    out += QStringLiteral("%1 %2 %3\n")
               .arg(e.timeMs, 10, 'f', 1)
               .arg(e.dir == LogEntry::Dir::FromProgram ? QStringLiteral("<-") : QStringLiteral("->"))
               .arg(QString::fromLatin1(e.bytes.toHex(' ')));
  }
  return out;
}

}  // namespace sim
