/*
 * Reaches real devices through libusb. enumerate walks the bus, turns each matching interface into
 * a path and remembers the vendor and product ids seen there. testOpen and openPipe accept only
 * paths remembered that way, look the device up again in a fresh context and compare its ids
 * before opening it. An open pipe then owns both the context and the claimed handle until it is
 * destroyed. The map of remembered ids is the state shared between calls, guarded by the mutex.
 */
#include "usb/libusb_backend.h"

#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace usb {

namespace {

// A libusb context for one operation.
class Context {
 public:
  Context() {
    // A failed init leaves a null context, which callers test through get(); the destructor then
    // has nothing to exit.
    if (libusb_init(&ctx_) != 0) ctx_ = nullptr;
  }
  ~Context() {
    if (ctx_) libusb_exit(ctx_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  libusb_context* get() const { return ctx_; }

 private:
  libusb_context* ctx_ = nullptr;
};

// Owns the device list and drops its device references at the end of the scope. A libusb_device
// pointer taken from it must not be used after that, unless something else, such as an open
// handle, holds a reference.
class DeviceList {
 public:
  explicit DeviceList(libusb_context* ctx) {
    if (ctx) {
      ssize_t n = libusb_get_device_list(ctx, &list_);
      // A negative result is an error code and is treated as an empty list.
      count_ = n < 0 ? 0 : static_cast<size_t>(n);
    }
  }
  ~DeviceList() {
    if (list_) libusb_free_device_list(list_, 1);
  }
  DeviceList(const DeviceList&) = delete;
  DeviceList& operator=(const DeviceList&) = delete;
  libusb_device** begin() const { return list_; }
  // With a null list, begin and end are both null, so a range loop runs zero times.
  libusb_device** end() const { return list_ ? list_ + count_ : list_; }

 private:
  libusb_device** list_ = nullptr;
  size_t count_ = 0;
};

// The returned pointer is borrowed from the list and is valid only as long as the list.
libusb_device* findAt(const DeviceList& list, int bus, int address) {
  for (libusb_device* d : list)
    if (libusb_get_bus_number(d) == bus && libusb_get_device_address(d) == address) return d;
  return nullptr;
}

Status statusOf(int libusbError) {
  switch (libusbError) {
    case LIBUSB_SUCCESS: return Status::Ok;
    case LIBUSB_ERROR_TIMEOUT: return Status::Timeout;
    case LIBUSB_ERROR_PIPE: return Status::Stall;
    case LIBUSB_ERROR_NO_DEVICE: return Status::NoDevice;
    case LIBUSB_ERROR_OVERFLOW: return Status::Overflow;
    default: return Status::Error;
  }
}

// libusb waits forever on a time-out of 0; here 0 means "what moves at once".
unsigned int libusbTimeout(int timeoutMs) { return timeoutMs <= 0 ? 1u : static_cast<unsigned int>(timeoutMs); }

}  // namespace

// Accepts exactly three numbers after "usb:" and nothing behind them. *out is written only on
// success.
bool LibusbBackend::parsePath(const std::string& devicePath, Location* out) {
  int bus = 0, address = 0, iface = 0, used = 0;
  if (std::sscanf(devicePath.c_str(), "usb:%3d:%3d:%3d%n", &bus, &address, &iface, &used) != 3) return false;
  // %n stores how many characters were consumed and is not counted in sscanf's result.
  // "usb:001:005:0x" consumes 13 of 14 characters and is refused here.
  if (static_cast<size_t>(used) != devicePath.size()) return false;
  // %3d also accepts a minus sign, hence the lower bounds.
  if (bus < 0 || bus > 255 || address < 0 || address > 255 || iface < 0 || iface > 255) return false;
  *out = Location{bus, address, iface};
  return true;
}

// The text is also the key of found_, so the padding matters: "usb:1:5:0" parses, but does not
// match the stored "usb:001:005:0".
std::string LibusbBackend::makePath(int bus, int address, int interfaceNumber) {
  char s[32];
  std::snprintf(s, sizeof s, "usb:%03d:%03d:%d", bus, address, interfaceNumber);
  return s;
}

// Fails for a path that enumerate() of this object has not returned, so enumerate() has to run
// before testOpen() or openPipe() can succeed.
bool LibusbBackend::idsFor(const std::string& devicePath, uint16_t* vendor, uint16_t* product) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = found_.find(devicePath);
  if (it == found_.end()) return false;
  *vendor = it->second.first;
  *product = it->second.second;
  return true;
}

std::vector<std::string> LibusbBackend::enumerate(const std::vector<DeviceId>& ids) {
  std::vector<std::string> paths;
  if (ids.empty()) return paths;  // no entry: no device, never "any device"
  Context ctx;
  if (!ctx.get()) return paths;
  DeviceList list(ctx.get());
  std::vector<std::tuple<int, int, libusb_device*>> devices;
  for (libusb_device* d : list)
    devices.emplace_back(libusb_get_bus_number(d), libusb_get_device_address(d), d);
  // Sorting by bus, then address, makes the result independent of the order in which libusb lists
  // devices. The pointer in the tuple takes no part in the comparison.
  std::sort(devices.begin(), devices.end(),
            [](const auto& a, const auto& b) { return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b)); });
  std::map<std::string, std::pair<uint16_t, uint16_t>> found;
  for (const auto& [bus, address, d] : devices) {
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(d, &desc) != 0) continue;
    libusb_config_descriptor* config = nullptr;
    // A device that is not configured has no active descriptor and is passed over, as is one whose
    // descriptor cannot be read.
    if (libusb_get_active_config_descriptor(d, &config) != 0 || !config) continue;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
      if (config->interface[i].num_altsetting < 1) continue;
      // Only the first alternate setting counts. openPipe() reads the same one, so pipe indexes
      // refer to the endpoints seen here.
      const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
      // An interface without endpoints has no pipe to open.
      if (alt.bNumEndpoints == 0) continue;
      // An entry without an interface number matches each interface that has endpoints, so one
      // device with two of them gives two paths.
      bool match = std::any_of(ids.begin(), ids.end(), [&](const DeviceId& id) {
        return id.vendor == desc.idVendor && id.product == desc.idProduct &&
               (id.interfaceNumber < 0 || id.interfaceNumber == alt.bInterfaceNumber);
      });
      if (!match) continue;
      std::string path = makePath(bus, address, alt.bInterfaceNumber);
      paths.push_back(path);
      found[path] = {desc.idVendor, desc.idProduct};
    }
    libusb_free_config_descriptor(config);
  }
  // The lock is taken only for the merge, not during the USB calls. Older paths stay in the map,
  // and a path found again takes its new ids.
  std::lock_guard<std::mutex> g(lock_);
  for (auto& f : found) found_[f.first] = f.second;
  return paths;
}

bool LibusbBackend::testOpen(const std::string& devicePath) {
  Location at;
  uint16_t vendor = 0, product = 0;
  if (!parsePath(devicePath, &at) || !idsFor(devicePath, &vendor, &product)) return false;
  Context ctx;
  if (!ctx.get()) return false;
  DeviceList list(ctx.get());
  libusb_device* d = findAt(list, at.bus, at.address);
  if (!d) return false;
  libusb_device_descriptor desc{};
  // The bus may have given this address to another device since enumeration, so the ids are read
  // again and must equal the remembered ones.
  if (libusb_get_device_descriptor(d, &desc) != 0 || desc.idVendor != vendor || desc.idProduct != product)
    return false;
  libusb_device_handle* h = nullptr;
  if (libusb_open(d, &h) != 0 || !h) return false;
  // The probe claims the interface as a transfer will: a device whose
  // interface another program holds is passed over for the next one.
  libusb_set_auto_detach_kernel_driver(h, 1);
  const bool claimed = libusb_claim_interface(h, at.interfaceNumber) == 0;
  if (claimed) libusb_release_interface(h, at.interfaceNumber);
  libusb_close(h);
  return claimed;
}

// Takes over an open handle with its interface already claimed. The destructor body releases the
// interface and closes the handle before the members are destroyed, so the context exits last, as
// libusb needs.
class LibusbBackend::LibusbPipe : public Pipe {
 public:
  LibusbPipe(std::unique_ptr<Context> ctx, libusb_device_handle* h, int iface, unsigned char ep, int type, int packet)
      : ctx_(std::move(ctx)), h_(h), iface_(iface), ep_(ep), type_(type), packet_(packet > 0 ? packet : 64) {}
  ~LibusbPipe() override {
    libusb_release_interface(h_, iface_);
    libusb_close(h_);
  }

  TransferResult read(unsigned char* buf, int len, int timeoutMs) override {
    // The direction bit of the endpoint address decides; a call in the wrong direction fails
    // without touching the device.
    if (!(ep_ & LIBUSB_ENDPOINT_IN)) return TransferResult{Status::Error, 0};
    if (len == 0) return TransferResult{Status::Ok, 0};
    // The device sends whole packets: read into a buffer of whole packets so
    // that a long last packet cannot run past the caller's buffer.
    long long rounded = (static_cast<long long>(len) + packet_ - 1) / packet_ * packet_;
    // libusb takes the length as an int, so a rounded size beyond that range is refused. For len
    // 100 and packets of 64 the size is (100 + 63) / 64 * 64 = 128.
    if (rounded > 0x7fffffff) return TransferResult{Status::Error, 0};
    std::vector<unsigned char> tmp(static_cast<size_t>(rounded));
    int actual = 0;
    int r = transfer(tmp.data(), static_cast<int>(rounded), &actual, timeoutMs);
    // At most len bytes reach the caller; what arrived beyond them goes away with tmp. Bytes that
    // came in before a time-out or error are copied and counted too.
    int n = std::min(std::max(actual, 0), len);
    if (n > 0) std::memcpy(buf, tmp.data(), static_cast<size_t>(n));
    return TransferResult{statusOf(r), n};
  }

  TransferResult write(const unsigned char* buf, int len, int timeoutMs) override {
    if (ep_ & LIBUSB_ENDPOINT_IN) return TransferResult{Status::Error, 0};
    int actual = 0;
    // libusb takes a non-const buffer for both directions; it only reads it here.
    int r = transfer(const_cast<unsigned char*>(buf), len, &actual, timeoutMs);
    return TransferResult{statusOf(r), std::max(actual, 0)};
  }

  void reset() override { libusb_clear_halt(h_, ep_); }

 private:
  int transfer(unsigned char* data, int len, int* actual, int timeoutMs) {
    // On a time-out libusb cancels the transfer and waits until the
    // cancellation has finished before it returns, so the buffer is free.
    if (type_ == LIBUSB_TRANSFER_TYPE_INTERRUPT)
      return libusb_interrupt_transfer(h_, ep_, data, len, actual, libusbTimeout(timeoutMs));
    return libusb_bulk_transfer(h_, ep_, data, len, actual, libusbTimeout(timeoutMs));
  }

  std::unique_ptr<Context> ctx_;
  libusb_device_handle* h_;
  int iface_;
  unsigned char ep_;
  int type_;
  int packet_;
};

std::unique_ptr<Pipe> LibusbBackend::openPipe(const PipeAddress& address) {
  Location at;
  uint16_t vendor = 0, product = 0;
  if (!parsePath(address.devicePath, &at) || !idsFor(address.devicePath, &vendor, &product)) return nullptr;
  // On the heap so that ownership can move into the pipe; on an early return it is destroyed after
  // the device list, which was made from it.
  auto ctx = std::make_unique<Context>();
  if (!ctx->get()) return nullptr;
  libusb_device_handle* h = nullptr;
  unsigned char ep = 0;
  int type = 0, packet = 0;
  {
    // The list has to live until libusb_open has succeeded, because d belongs to it. The handle
    // then holds its own reference and the list can go.
    DeviceList list(ctx->get());
    libusb_device* d = findAt(list, at.bus, at.address);
    if (!d) return nullptr;
    libusb_device_descriptor desc{};
    if (libusb_get_device_descriptor(d, &desc) != 0 || desc.idVendor != vendor || desc.idProduct != product)
      return nullptr;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(d, &config) != 0 || !config) return nullptr;
    // Refusals inside the loop use break instead of return, so that the config descriptor is freed
    // on each way out.
    bool ok = false;
    for (int i = 0; i < config->bNumInterfaces && !ok; ++i) {
      if (config->interface[i].num_altsetting < 1) continue;
      const libusb_interface_descriptor& alt = config->interface[i].altsetting[0];
      if (alt.bInterfaceNumber != at.interfaceNumber) continue;
      if (address.pipe < 0 || address.pipe >= alt.bNumEndpoints) break;  // no such endpoint
      const libusb_endpoint_descriptor& e = alt.endpoint[address.pipe];
      bool in = (e.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0;
      // The low two bits of the attributes hold the transfer type; the other bits do not matter
      // here.
      type = e.bmAttributes & 0x03;
      if (in != (address.direction == Direction::In)) break;  // wrong direction
      if (type != LIBUSB_TRANSFER_TYPE_BULK && type != LIBUSB_TRANSFER_TYPE_INTERRUPT) break;
      ep = e.bEndpointAddress;
      // The low eleven bits are the packet size. High-speed endpoints use bits above them for
      // extra transactions, which must not enter the rounding in read().
      packet = e.wMaxPacketSize & 0x7ff;
      ok = true;
    }
    libusb_free_config_descriptor(config);
    if (!ok) return nullptr;
    if (libusb_open(d, &h) != 0 || !h) return nullptr;
  }
  libusb_set_auto_detach_kernel_driver(h, 1);
  if (libusb_claim_interface(h, at.interfaceNumber) != 0) {
    // No pipe owns the handle yet, so it must be closed by hand.
    libusb_close(h);
    return nullptr;
  }
  return std::make_unique<LibusbPipe>(std::move(ctx), h, at.interfaceNumber, ep, type, packet);
}

}  // namespace usb
