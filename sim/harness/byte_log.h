// Every frame that crosses the simulated line, with its time.
#pragma once

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

namespace sim {

struct LogEntry {
  enum class Dir { FromProgram, ToProgram };
  double timeMs = 0;  // since the simulator started
  Dir dir = Dir::FromProgram;
  QByteArray bytes;
};

class ByteLog {
 public:
  void add(double timeMs, LogEntry::Dir dir, const QByteArray& bytes);
  std::vector<LogEntry> entries() const;
  QByteArray received() const;  // every byte the program sent, in order
  QByteArray sent() const;      // every byte the simulator sent, in order
  void clear();
  QString dump() const;         // one line per entry: time, direction, hex

 private:
  mutable std::mutex lock_;
  std::vector<LogEntry> entries_;
};

}  // namespace sim
