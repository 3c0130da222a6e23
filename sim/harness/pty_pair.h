// A pseudo-terminal pair: the simulator owns the master side, a program opens
// the slave path as if it were a serial port.
#pragma once

#include <QString>

namespace sim {

class PtyPair {
 public:
  PtyPair() = default;
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Opens the pair in raw mode; false with *error set on failure.
  bool open(QString* error = nullptr);
  int masterFd() const { return master_; }
  QString slavePath() const { return slavePath_; }
  // Closes the master: a program holding the slave sees the port vanish.
  void closeMaster();
  void close();

 private:
  int master_ = -1;
  int slaveKeepAlive_ = -1;  // keeps the line configured while no program has it open
  QString slavePath_;
};

}  // namespace sim
