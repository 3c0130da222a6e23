// The device link's host side over USB on whatever the instrument sends: the
// first byte picks how the rest is cut into reads; the connect, record count,
// record read, a test dialogue and the result reader take those replies in
// turn. Nothing may crash, race or read past a reply.
#include "fuzz_files.h"

#include "link/device_link.h"
#include "link/test_state.h"
#include "protocol/command_set.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace {

std::mutex lock;
QByteArray input;
int position = 0;
int chunk = 1;

int readData(int, unsigned char* buffer, int length, int) {
  std::lock_guard<std::mutex> g(lock);
  if (position >= input.size()) return 0;
  const int n = std::min({chunk, length, static_cast<int>(input.size()) - position});
  std::memcpy(buffer, input.constData() + position, static_cast<size_t>(n));
  position += n;
  return n;
}

int writeData(int, unsigned char*, int length, int) { return length; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace varnex;
  if (size < 1) return 0;
  fuzzing::folder();  // boxes answered at once
  static const bool answering = [] {
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest& r) {
      return int(r.icon == platform::MsgIcon::Question ? platform::MbYes : platform::MbOk);
    });
    return true;
  }();
  (void)answering;
  static CDeviceLink* link = [] {
    auto* l = new CDeviceLink(QStringLiteral("/nonexistent/libTorvaUSB.so"));
    l->m_timing = LinkTiming{0, 0, 0, 0, 0, 0, 0, 0};
    l->m_readerPassMs = 0;
    l->m_readerEndPauseMs = 0;
    l->setUsbBinding(TorvaUsbBinding{&readData, &writeData, QString()});
    l->SetUsbMode();
    return l;
  }();
  {
    std::lock_guard<std::mutex> g(lock);
    input = QByteArray(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    position = 0;
    chunk = 1 + data[0] * 8;  // up to 2041: past the 1023-byte block too
  }
  link->Connect();
  link->GetRecordCount(1 + data[0] % 8);
  QString record;
  link->ReadRecord(&record, 1, 1);
  link->SendSetting(setterCommand("SETV", QStringLiteral("10.5")), data[0] & 1);
  link->RunTest(startCommand(1, 1 + data[0] % 4), 1 + data[0] % 4);
  link->StopReader();
  g_bTesting = false;
  return 0;
}
