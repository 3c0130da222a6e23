// Stand-ins for the USB library that lack one of its two exports. The read
// export answers every read with "#MF" CR LF; the write export keeps what it
// was given (FakeTorva_Written).
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifdef FAKE_WITH_READ
EXPORT int TRV_ReadData(int pipe, unsigned char* buffer, int length, int) {
  static const char reply[] = "#MF\r\n";
  if (pipe != 0 || length < 5) return -1;
  std::memcpy(buffer, reply, 5);
  return 5;
}
#endif

#ifdef FAKE_WITH_WRITE
namespace {
std::string& written() {
  static std::string w;
  return w;
}
}  // namespace

EXPORT int TRV_WriteData(int pipe, unsigned char* buffer, int length, int) {
  if (pipe != 1) return -1;
  written().append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  return length;
}

EXPORT const char* FakeTorva_Written() { return written().c_str(); }
#endif
