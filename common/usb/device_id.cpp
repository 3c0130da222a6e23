/*
 * Turns id table text into device entries and finds the folder in which a library can look for its
 * table. The file reader only fetches the bytes, within a size limit, and hands them to the text
 * parser, which splits each line at its colons and has small helpers check each field. No state is
 * kept between calls. Failures come back as an empty result.
 */
#include "usb/device_id.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace usb {

namespace {

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Takes one to four hex digits of either case, so the value always fits 16 bits; *out is written
// only on success.
bool parseHex16(const std::string& s, uint16_t* out) {
  if (s.empty() || s.size() > 4) return false;
  unsigned v = 0;
  for (char c : s) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                           ? c - '0'
                                           : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  *out = static_cast<uint16_t>(v);
  return true;
}

// Three decimal digits at most keep v from overflowing; 256 to 999 are then refused by the range
// check.
bool parseInterface(const std::string& s, int* out) {
  if (s.empty() || s.size() > 3) return false;
  int v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = v * 10 + (c - '0');
  }
  if (v > 255) return false;
  *out = v;
  return true;
}

}  // namespace

std::vector<DeviceId> parseDeviceIds(const std::string& text, std::vector<int>* badLines) {
  std::vector<DeviceId> ids;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    size_t hash = line.find('#');
    // Cutting the comment before trimming leaves a comment-only line empty, so it is skipped and
    // not reported, though it still counts in the numbering.
    if (hash != std::string::npos) line.erase(hash);
    line = trimmed(line);
    if (line.empty()) continue;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t colon = line.find(':', start);
      // An empty field is kept as a part: "0483:5740:" gives three parts, and the empty third
      // fails parseInterface.
      parts.push_back(trimmed(line.substr(start, colon == std::string::npos ? std::string::npos : colon - start)));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    DeviceId id;
    bool ok = (parts.size() == 2 || parts.size() == 3) && parseHex16(parts[0], &id.vendor) &&
              parseHex16(parts[1], &id.product) &&
              (parts.size() == 2 || parseInterface(parts[2], &id.interfaceNumber));
    if (ok && id.vendor == 0 && id.product == 0) ok = false;  // no wildcard entries
    if (ok) ids.push_back(id);
    else if (badLines) badLines->push_back(number);
  }
  return ids;
}

std::vector<DeviceId> readDeviceIdFile(const std::string& path) {
  // A regular file only: a named pipe there would hold the caller for ever.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // O_NONBLOCK keeps the open from waiting if a named pipe has taken the path since the stat; the
  // fstat then checks what was really opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {};
  }
  // An id table is a few lines; a file over 1 MiB is not one and lists no device.
  constexpr size_t kLimit = 1024 * 1024;
  // The one spare byte tells a file of exactly 1 MiB, which is accepted, from a longer one.
  std::string text(kLimit + 1, '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > kLimit) {
    std::fprintf(stderr, "%s is larger than %lld bytes and was not read\n", path.c_str(),
                 static_cast<long long>(kLimit));
    return {};
  }
  text.resize(got);
  return parseDeviceIds(text);
}

std::string folderOfCode(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  std::string file = info.dli_fname;
  // A relative name with a slash, such as "./prog", is resolved against the current directory; a
  // bare name, or one that fails to resolve, goes on to the /proc lookup.
  if (file.front() != '/' && file.find('/') != std::string::npos) {
    char* real = ::realpath(file.c_str(), nullptr);
    if (real) {
      file = real;
      std::free(real);
    }
  }
  if (file.front() != '/') {
    // The main program: dladdr gives its name as started; ask the kernel.
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    file.assign(buf, static_cast<size_t>(n));
  }
  return file.substr(0, file.rfind('/') + 1);
}

}  // namespace usb
