// A USB device emulated under umockdev for tests of the libusb backend: its
// sysfs entry and device node live in a umockdev testbed, and its usbfs
// ioctls (claim, submit, reap, discard, clear-halt) are answered here, so
// libusb sees an instrument with bulk and interrupt endpoints. IN transfers
// are answered from queued blocks; an IN transfer with nothing queued stays
// pending until a block is queued or libusb gives up and discards it.
//
// The test process must run with libumockdev-preload loaded; see
// umockdev_reexec.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

struct EmulatedEndpoint {
  uint8_t address;     // 0x81: IN endpoint 1, 0x01: OUT endpoint 1
  uint8_t type;        // 2 bulk, 3 interrupt
  uint16_t maxPacket;
};

class EmulatedUsbDevice {
 public:
  EmulatedUsbDevice(uint16_t vendor, uint16_t product, int interfaceNumber, std::vector<EmulatedEndpoint> endpoints);
  ~EmulatedUsbDevice();

  // Plugs the device in at bus 1 with this address, with empty queues and
  // counts; false when the testbed refused it.
  bool plug(int address);
  void unplug();
  // Another device: these ids from the next plug() on.
  void setIds(uint16_t vendor, uint16_t product);
  int address() const { return address_; }
  std::string devNode() const;

  // A block that the next IN transfer on the endpoint receives (a long
  // block overruns a short transfer: the rest is lost, as with a device
  // that babbles).
  void queueIn(uint8_t endpoint, const std::string& block);
  // Another program holds the interface: claims fail with EBUSY.
  void setClaimRefused(bool refused);
  // The endpoint halts: transfers on it fail until a clear-halt.
  void stall(uint8_t endpoint);

  std::string written(uint8_t endpoint) const;   // every byte OUT transfers carried
  int clearHalts(uint8_t endpoint) const;
  int discarded() const;                         // transfers libusb cancelled
  int claims() const;
  int releases() const;
  int pendingIn() const;                         // IN transfers waiting now

 private:
  struct Urb;
  static int onIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
  bool handle(UMockdevIoctlClient* client);
  void completeWaitingLocked();
  std::vector<uint8_t> descriptors() const;

  uint16_t vendor_, product_;
  int interface_;
  std::vector<EmulatedEndpoint> endpoints_;
  UMockdevTestbed* testbed_ = nullptr;
  UMockdevIoctlBase* handler_ = nullptr;
  std::string sysPath_;
  int address_ = 0;

  mutable std::mutex lock_;
  std::map<uint8_t, std::vector<std::string>> inQueue_;
  std::map<uint8_t, bool> stalled_;
  std::map<uint8_t, std::string> written_;
  std::map<uint8_t, int> clearHalts_;
  std::vector<std::shared_ptr<Urb>> waiting_;    // submitted IN transfers with no block yet
  std::vector<std::shared_ptr<Urb>> done_;       // finished, to be reaped
  int discarded_ = 0;
  int claims_ = 0;  // claims granted
  int releases_ = 0;
  bool claimRefused_ = false;
};
