// A simulated USB device for the socket backend of common/usb (see
// usb/socket_protocol.h): it listens on a Unix socket and hands the
// connection of each pipe pair to the simulator that answers that pair, which
// then runs on it exactly as on a pseudo-terminal: onReceive() gets each block
// the program wrote on the pair's write pipe, and each reply() is one block for
// the program's next read on the pair's read pipe. The fault knobs apply: a
// split reply is two blocks, merged replies are one.
//
//   MySim sim;
//   sim::UsbPipeServer device;
//   device.servePair(0, &sim);           // pipes 0 (read) and 1 (write)
//   device.start();
//   qputenv("SUITE_USB_SOCKET", device.socketPath().toLocal8Bit());
//
// stop() is a pulled plug; start() again (with a new path, as a device that
// comes back under a new address) plugs it in again.
#pragma once

#include "harness/wake_pipe.h"
#include "harness/simulator.h"

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

class UsbPipeServer {
 public:
  UsbPipeServer();
  ~UsbPipeServer();
  UsbPipeServer(const UsbPipeServer&) = delete;
  UsbPipeServer& operator=(const UsbPipeServer&) = delete;

  // The simulator (not owned) that answers pipe pair k: read pipe 2k, write
  // pipe 2k+1. A pair without one is a missing pipe. Set before start().
  void servePair(int pair, Simulator* simulator);

  // Listens on path, or on a new path in a temporary folder of its own when
  // path is empty.
  bool start(const QString& path = QString(), QString* error = nullptr);
  // Closes the listening socket and every pair's connection (the simulators
  // stop) and removes the socket file.
  void stop();
  bool isRunning() const { return listenFd_ >= 0; }
  QString socketPath() const { return path_; }
  // How many pipe-pair connections were accepted since start (a program that
  // connects again after a fault counts again); probes are not counted.
  int connections() const { return connections_; }

 private:
  void run();
  void accept(int fd);

  std::map<int, Simulator*> pairs_;
  QTemporaryDir dir_;
  QString path_;
  int listenFd_ = -1;
  WakePipe wake_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  int serial_ = 0;
};

}  // namespace sim
