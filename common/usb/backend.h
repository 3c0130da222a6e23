// The seam between the pipe calls and whatever carries them: the libusb
// backend for a real instrument, the socket backend that connects the pipes to
// an instrument simulator, and a scripted fake for unit tests.
//
// A device is named by a path text that the backend makes up when it
// enumerates ("usb:001:005:0" for bus 1, address 5, interface 0;
// "socket:/tmp/x/transformer.usb" for a simulator). Pipe n is endpoint n of
// the device's interface in descriptor order; even pipes read (IN), odd pipes
// write (OUT).
#pragma once

#include "usb/device_id.h"

#include <memory>
#include <string>
#include <vector>

namespace usb {

enum class Direction { In, Out };

enum class Status {
  Ok,
  Timeout,   // nothing (or not everything) moved within the time-out
  Stall,     // the endpoint is halted
  NoDevice,  // the device went away during the transfer
  Overflow,  // the device sent more than the buffer could take
  Error,     // any other failure
};

struct TransferResult {
  Status status = Status::Error;
  int count = 0;  // bytes moved (also on a failure, where known)
  bool ok() const { return status == Status::Ok; }
};

const char* statusText(Status s);

struct PipeAddress {
  std::string devicePath;  // as enumerate() gave it
  int pipe = 0;            // endpoint index in the interface, from 0
  Direction direction = Direction::In;
  std::string pipePath;    // devicePath + "\\" + pipe name ("PIPE09"), for logs
};

// One open pipe. Closing it (destroying the object) releases everything the
// open took; nothing stays open between two calls.
class Pipe {
 public:
  virtual ~Pipe() = default;
  // One transfer of at most len bytes. A time-out of 0 means "only what can
  // move at once", never "wait forever". A read never writes more than len
  // bytes into buf, whatever the device sends.
  virtual TransferResult read(unsigned char* buf, int len, int timeoutMs) = 0;
  virtual TransferResult write(const unsigned char* buf, int len, int timeoutMs) = 0;
  // Clears a halt on the endpoint (waits at most 1000 ms); the outcome is
  // not reported.
  virtual void reset() = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // The present devices that match the id table, in enumeration order.
  virtual std::vector<std::string> enumerate(const std::vector<DeviceId>& ids) = 0;
  // Whether the device can be opened now (permissions, still present).
  virtual bool testOpen(const std::string& devicePath) = 0;
  // Opens a pipe; null when the device, the endpoint or the direction is wrong.
  virtual std::unique_ptr<Pipe> openPipe(const PipeAddress& address) = 0;
};

// The backend a program uses: when the environment variable SUITE_USB_SOCKET
// is set (simulator socket paths separated by ':'), only those simulated
// devices are seen and no real USB device is touched; otherwise the libusb
// backend. The variable is read at every enumeration, so a test may point it
// at a new simulator between calls.
Backend& systemBackend();

}  // namespace usb
