/*
 * Plays a USB device for tests: it builds one in a umockdev testbed and answers the usbfs ioctls
 * made on its node. plug creates the sysfs entry, the node and the descriptors and attaches
 * onIoctl, which hands each request to handle. A submitted write finishes at once, while a read
 * stays in waiting_ until a block, a stall or a discard ends it. Finished requests go to done_,
 * from which the reap ioctls take them in order. lock_ guards these lists and the counters, since
 * the test and the ioctl handler may run on different threads.
 */
#include "emulated_usb_device.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstddef>
#include <cstring>

// One submitted transfer. It owns a reference to each resolved block of client memory and drops
// them in the destructor, so the shared pointers in waiting_ and done_ decide how long they live.
struct EmulatedUsbDevice::Urb {
  UMockdevIoctlData* data = nullptr;    // the client's struct usbdevfs_urb
  UMockdevIoctlData* buffer = nullptr;  // its buffer
  // The address of the urb in the client's memory. USBDEVFS_DISCARDURB passes the same address,
  // which is how a waiting request is found again.
  unsigned long clientAddress = 0;
  ~Urb() {
    if (buffer) g_object_unref(buffer);
    if (data) g_object_unref(data);
  }
  usbdevfs_urb* urb() const { return reinterpret_cast<usbdevfs_urb*>(data->data); }
};

EmulatedUsbDevice::EmulatedUsbDevice(uint16_t vendor, uint16_t product, int interfaceNumber,
                                     std::vector<EmulatedEndpoint> endpoints)
    : vendor_(vendor), product_(product), interface_(interfaceNumber), endpoints_(std::move(endpoints)) {
  testbed_ = umockdev_testbed_new();
  handler_ = umockdev_ioctl_base_new();
  // The signal keeps this as its user data, so the object must stay at one address while the
  // handler lives.
  g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::onIoctl), this);
}

EmulatedUsbDevice::~EmulatedUsbDevice() {
  unplug();
  {
    // The requests hold references to ioctl data, so they are dropped before the handler and the
    // testbed go.
    std::lock_guard<std::mutex> g(lock_);
    waiting_.clear();
    done_.clear();
  }
  g_object_unref(handler_);
  g_object_unref(testbed_);
}

std::string EmulatedUsbDevice::devNode() const {
  char node[64];
  std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", address_);
  return node;
}

std::vector<uint8_t> EmulatedUsbDevice::descriptors() const {
  std::vector<uint8_t> d = {18, 1, 0x00, 0x02, 0xff, 0x00, 0x00, 64,
                            static_cast<uint8_t>(vendor_), static_cast<uint8_t>(vendor_ >> 8),
                            static_cast<uint8_t>(product_), static_cast<uint8_t>(product_ >> 8),
                            0x00, 0x01, 0, 0, 0, 1};
  // The total covers the configuration, interface and endpoint descriptors but not the device
  // descriptor: two endpoints give 9 + 9 + 14 = 32, stored low byte first as 0x20, 0x00.
  uint16_t total = static_cast<uint16_t>(9 + 9 + 7 * endpoints_.size());
  std::vector<uint8_t> config = {9, 2, static_cast<uint8_t>(total), static_cast<uint8_t>(total >> 8), 1, 1, 0, 0x80, 50};
  std::vector<uint8_t> iface = {9, 4, static_cast<uint8_t>(interface_), 0, static_cast<uint8_t>(endpoints_.size()),
                                0xff, 0x00, 0x00, 0};
  d.insert(d.end(), config.begin(), config.end());
  d.insert(d.end(), iface.begin(), iface.end());
  for (const EmulatedEndpoint& e : endpoints_) {
    std::vector<uint8_t> ep = {7, 5, e.address, e.type, static_cast<uint8_t>(e.maxPacket),
                               static_cast<uint8_t>(e.maxPacket >> 8), static_cast<uint8_t>(e.type == 3 ? 1 : 0)};
    d.insert(d.end(), ep.begin(), ep.end());
  }
  return d;
}

// Replaces whatever device was plugged in. Queued blocks, stalls and counters are cleared, so
// queueIn and stall must come after this call, while the setClaimRefused setting carries over.
// Returns false when a testbed step fails.
bool EmulatedUsbDevice::plug(int address) {
  unplug();
  {
    // A device plugged in starts afresh.
    std::lock_guard<std::mutex> g(lock_);
    inQueue_.clear();
    stalled_.clear();
    written_.clear();
    clearHalts_.clear();
    discarded_ = 0;
    claims_ = 0;
    releases_ = 0;
  }
  address_ = address;
  char vendor[8], product[8], devnum[8], dev[16], productProp[32];
  std::snprintf(vendor, sizeof vendor, "%04x", vendor_);
  std::snprintf(product, sizeof product, "%04x", product_);
  std::snprintf(devnum, sizeof devnum, "%d", address);
  // The minor number is the address less one, as the kernel numbers devices on bus 1: address 5
  // gives 189:4. The properties below skip the four characters "189:" to get the bare minor.
  std::snprintf(dev, sizeof dev, "189:%d", address - 1);
  std::snprintf(productProp, sizeof productProp, "%x/%x/100", vendor_, product_);
  std::string node = devNode();
  std::string devname = node.substr(5);  // without "/dev/"
  char name[16];
  std::snprintf(name, sizeof name, "1-%d", address);
  // sysfs attributes end with a newline, as the kernel writes them.
  auto line = [](const std::string& v) { return v + "\n"; };
  // This array owns the text that attributes points into, so it must outlive the call that adds
  // the device.
  std::string a[] = {line("1"), line(devnum), line(vendor), line(product), line("480"), line("1"), line("1"), line(" 1"), line(dev)};
  const gchar* attributes[] = {"busnum", a[0].c_str(), "devnum", a[1].c_str(), "idVendor", a[2].c_str(),
                               "idProduct", a[3].c_str(), "speed", a[4].c_str(), "bConfigurationValue", a[5].c_str(),
                               "bNumConfigurations", a[6].c_str(), "bNumInterfaces", a[7].c_str(), "dev", a[8].c_str(),
                               nullptr};
  // DEVNUM takes the last three characters of the node path, the zero-padded form: 005 for address
  // 5, where the devnum attribute says 5.
  const gchar* properties[] = {"DEVNAME", node.c_str(), "DEVTYPE", "usb_device", "BUSNUM", "001",
                               "DEVNUM", node.c_str() + node.size() - 3, "PRODUCT", productProp,
                               "ID_VENDOR_ID", vendor, "ID_MODEL_ID", product, "MAJOR", "189",
                               "MINOR", dev + 4, nullptr};
  gchar* sys = umockdev_testbed_add_devicev(testbed_, "usb", name, nullptr, const_cast<gchar**>(attributes),
                                            const_cast<gchar**>(properties));
  if (!sys) return false;
  // A non-empty sysPath_ marks the device as plugged in; without it unplug returns at once.
  sysPath_ = sys;
  g_free(sys);
  // The device node itself: a plain file in the testbed; its ioctls go to
  // the handler attached below.
  {
    gchar* root = umockdev_testbed_get_root_dir(testbed_);
    std::string file = std::string(root) + node;
    g_free(root);
    gchar* folder = g_path_get_dirname(file.c_str());
    g_mkdir_with_parents(folder, 0755);
    g_free(folder);
    if (!g_file_set_contents(file.c_str(), "", 0, nullptr)) return false;
  }
  std::vector<uint8_t> d = descriptors();
  // The descriptors contain zero bytes, which would end a C string early, so they are set as a
  // binary attribute with a length.
  umockdev_testbed_set_attribute_binary(testbed_, sysPath_.c_str(), "descriptors", d.data(),
                                        static_cast<gint>(d.size()));
  GError* error = nullptr;
  if (!umockdev_testbed_attach_ioctl(testbed_, node.c_str(), handler_, &error)) {
    std::fprintf(stderr, "attach_ioctl %s: %s\n", node.c_str(), error ? error->message : "?");
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

// Builds the node path from address_, so plug has to call this before it stores the new address.
// Waiting reads are dropped without being completed.
void EmulatedUsbDevice::unplug() {
  if (sysPath_.empty()) return;
  umockdev_testbed_detach_ioctl(testbed_, devNode().c_str(), nullptr);
  umockdev_testbed_remove_device(testbed_, sysPath_.c_str());
  sysPath_.clear();
  std::lock_guard<std::mutex> g(lock_);
  waiting_.clear();
  done_.clear();
}

// Takes effect at the next plug, which is where the ids are written to sysfs and the descriptors.
void EmulatedUsbDevice::setIds(uint16_t vendor, uint16_t product) {
  vendor_ = vendor;
  product_ = product;
}

// One block answers one read, at once if a read on that endpoint is already waiting. An empty
// block completes a read with 0 bytes.
void EmulatedUsbDevice::queueIn(uint8_t endpoint, const std::string& block) {
  std::lock_guard<std::mutex> g(lock_);
  inQueue_[endpoint].push_back(block);
  completeWaitingLocked();
}

// Only sets the flag: a read already waiting sees the stall when waiting reads are next examined,
// at a later queueIn or read submission.
void EmulatedUsbDevice::stall(uint8_t endpoint) {
  std::lock_guard<std::mutex> g(lock_);
  stalled_[endpoint] = true;
}

// Returns the bytes of all writes since plug joined together, so the borders between single writes
// are not kept.
std::string EmulatedUsbDevice::written(uint8_t endpoint) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = written_.find(endpoint);
  return it == written_.end() ? std::string() : it->second;
}

int EmulatedUsbDevice::clearHalts(uint8_t endpoint) const {
  std::lock_guard<std::mutex> g(lock_);
  auto it = clearHalts_.find(endpoint);
  return it == clearHalts_.end() ? 0 : it->second;
}

int EmulatedUsbDevice::discarded() const {
  std::lock_guard<std::mutex> g(lock_);
  return discarded_;
}

void EmulatedUsbDevice::setClaimRefused(bool refused) {
  std::lock_guard<std::mutex> g(lock_);
  claimRefused_ = refused;
}

int EmulatedUsbDevice::releases() const {
  std::lock_guard<std::mutex> g(lock_);
  return releases_;
}

int EmulatedUsbDevice::claims() const {
  std::lock_guard<std::mutex> g(lock_);
  return claims_;
}

int EmulatedUsbDevice::pendingIn() const {
  std::lock_guard<std::mutex> g(lock_);
  return static_cast<int>(waiting_.size());
}

// Goes through the waiting reads oldest first and finishes those whose endpoint is stalled or has
// a block. The caller must hold lock_, because a std::mutex cannot be locked twice by one thread.
// A stall wins over queued blocks, which stay queued.
void EmulatedUsbDevice::completeWaitingLocked() {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    usbdevfs_urb* u = (*it)->urb();
    auto& q = inQueue_[u->endpoint];
    if (stalled_[u->endpoint]) {
      u->status = -EPIPE;
      u->actual_length = 0;
    } else if (!q.empty()) {
      const std::string block = q.front();
      q.erase(q.begin());
      // A block longer than the buffer is cut and its rest is lost: 100 bytes into a 64-byte
      // buffer give actual_length 64 and the status -EOVERFLOW.
      int n = std::min(static_cast<int>(block.size()), u->buffer_length);
      if (n > 0) std::memcpy((*it)->buffer->data, block.data(), static_cast<size_t>(n));
      u->actual_length = n;
      u->status = static_cast<int>(block.size()) > u->buffer_length ? -EOVERFLOW : 0;
    } else {
      ++it;
      continue;
    }
    // The copy goes into done_ before the erase, which would otherwise release the last reference
    // to the request.
    done_.push_back(*it);
    it = waiting_.erase(it);
  }
}

int EmulatedUsbDevice::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
  return static_cast<EmulatedUsbDevice*>(self)->handle(client) ? TRUE : FALSE;
}

// Answers one ioctl while holding lock_. Each path completes the client once, with a return value
// and an errno, and then returns true; an unknown request gets ENOTTY.
bool EmulatedUsbDevice::handle(UMockdevIoctlClient* client) {
  const gulong request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  GError* error = nullptr;
  // Follows the client pointer stored at the offset and returns a new reference, which the code
  // that asked for it has to release.
  auto resolve = [&](UMockdevIoctlData* d, gsize offset, gsize len) {
    return umockdev_ioctl_data_resolve(d, offset, len, &error);
  };
  std::lock_guard<std::mutex> g(lock_);
  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* caps = resolve(arg, 0, sizeof(uint32_t));
      uint32_t c = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
      std::memcpy(caps->data, &c, sizeof c);
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(caps);
      return true;
    }
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
      // Both ways of claiming share this path. A refused claim fails with EBUSY and is not
      // counted.
      if (claimRefused_) {
        umockdev_ioctl_client_complete(client, -1, EBUSY);
        return true;
      }
      ++claims_;
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_RELEASEINTERFACE:
      ++releases_;
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    case USBDEVFS_CLEAR_HALT: {
      UMockdevIoctlData* ep = resolve(arg, 0, sizeof(unsigned int));
      unsigned int e = 0;
      std::memcpy(&e, ep->data, sizeof e);
      g_object_unref(ep);
      ++clearHalts_[static_cast<uint8_t>(e)];
      // Clearing the halt also ends the stall, so later transfers on the endpoint work again.
      stalled_[static_cast<uint8_t>(e)] = false;
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    }
    case USBDEVFS_SUBMITURB: {
      auto urb = std::make_shared<Urb>();
      std::memcpy(&urb->clientAddress, arg->data, sizeof urb->clientAddress);
      urb->data = resolve(arg, 0, sizeof(usbdevfs_urb));
      usbdevfs_urb* u = urb->urb();
      // The buffer's length comes from the client's urb, so the urb has to be resolved first.
      urb->buffer = resolve(urb->data, offsetof(usbdevfs_urb, buffer), static_cast<gsize>(u->buffer_length));
      u->status = 0;
      u->actual_length = 0;
      // Bit 0x80 of the endpoint address marks the direction to the host. Such a read joins the
      // queue first, then finishes at once if its block is already there.
      if (u->endpoint & 0x80) {
        waiting_.push_back(urb);
        completeWaitingLocked();
      } else {
        if (stalled_[u->endpoint]) {
          u->status = -EPIPE;
        } else {
          written_[u->endpoint].append(reinterpret_cast<const char*>(urb->buffer->data),
                                       static_cast<size_t>(u->buffer_length));
          u->actual_length = u->buffer_length;
        }
        done_.push_back(urb);
      }
      // The submission succeeds even on a stalled endpoint; the client finds -EPIPE in the urb's
      // status when it reaps it.
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      // Neither form waits here: with nothing finished, both fail at once with EAGAIN.
      if (done_.empty()) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return true;
      }
      std::shared_ptr<Urb> urb = done_.front();
      done_.erase(done_.begin());
      UMockdevIoctlData* slot = resolve(arg, 0, sizeof(void*));
      // Hands back the client's own pointer to its urb, by which it recognises the finished
      // request.
      umockdev_ioctl_data_set_ptr(slot, 0, urb->data);
      umockdev_ioctl_client_complete(client, 0, 0);
      g_object_unref(slot);
      return true;
    }
    case USBDEVFS_DISCARDURB: {
      unsigned long address = 0;
      std::memcpy(&address, arg->data, sizeof address);
      auto it = std::find_if(waiting_.begin(), waiting_.end(),
                             [&](const std::shared_ptr<Urb>& u) { return u->clientAddress == address; });
      // A request that has already finished is no longer in waiting_, so discarding it fails with
      // EINVAL and it is still there to be reaped.
      if (it == waiting_.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
      }
      (*it)->urb()->status = -ENOENT;
      // A discarded request is still moved to done_, because the client has to reap it to learn
      // that it ended with -ENOENT.
      ++discarded_;
      done_.push_back(*it);
      waiting_.erase(it);
      umockdev_ioctl_client_complete(client, 0, 0);
      return true;
    }
    case USBDEVFS_IOCTL:  // driver attach and detach: no kernel driver is bound
      umockdev_ioctl_client_complete(client, -1, ENODATA);
      return true;
    default:
      umockdev_ioctl_client_complete(client, -1, ENOTTY);
      return true;
  }
}
