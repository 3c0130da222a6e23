// Feeds arbitrary bytes to the workbook reader (an imported record file may
// be anything): it must refuse or read them, never crash or run away. Old
// binary workbooks are parsed in a child process; when libfreexl fails there
// under libFuzzer, the child's death is recorded as a crash file although this
// process goes on unharmed (scripts/fuzz.sh counts those files apart, as
// contained crashes).
//
// libFuzzer's memory and time limits watch this process only, so the child
// gets caps of its own when SUITE_FUZZ_CHILD_MB (address space beyond what it
// starts with) and SUITE_FUZZ_CHILD_SECONDS (wall time) are set, as
// scripts/fuzz.sh sets them. A child over its memory cap dies of it (the
// sanitizer reports it and libFuzzer keeps the input). A child still running
// at its time, also one whose report got stuck for want of memory, writes its
// input to SUITE_FUZZ_CHILD_ARTIFACTS as "child-over-cap-<pid>" and ends.
// fuzz.sh counts both with the contained crashes.
#include "office/workbook_reader.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

long childSeconds = 0;
long long childBytes = 0;
char childArtifacts[2048];
const uint8_t* currentInput = nullptr;
size_t currentSize = 0;

// Only calls that are safe in a signal handler.
void childOverCap(int) {
  char name[sizeof childArtifacts + 64];
  size_t n = 0;
  for (const char* p = childArtifacts; *p; ++p) name[n++] = *p;
  for (const char* p = "child-over-cap-"; *p; ++p) name[n++] = *p;
  char digits[16];
  int d = 0;
  for (long pid = ::getpid(); pid > 0 && d < 16; pid /= 10) digits[d++] = static_cast<char>('0' + pid % 10);
  while (d > 0) name[n++] = digits[--d];
  name[n] = '\0';
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    size_t done = 0;
    while (done < currentSize) {
      const ssize_t w = ::write(fd, currentInput + done, currentSize - done);
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    ::close(fd);
  }
  ::_exit(3);
}

// The child's address space now, from /proc/self/statm (only calls that are
// safe between fork and exec).
long long addressSpace() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[64];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  long long pages = 0;
  for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + (text[i] - '0');
  return pages * ::sysconf(_SC_PAGESIZE);
}

void capChild() {
  if (childBytes > 0) {
    const long long now = addressSpace();
    if (now > 0) {
      const struct rlimit cap = {static_cast<rlim_t>(now + childBytes),
                                 static_cast<rlim_t>(now + childBytes)};
      ::setrlimit(RLIMIT_AS, &cap);
    }
  }
  if (childSeconds > 0) {
    struct sigaction sa = {};
    sa.sa_handler = childOverCap;
    ::sigaction(SIGALRM, &sa, nullptr);
    ::alarm(static_cast<unsigned>(childSeconds));
  }
}

[[maybe_unused]] const bool childCapsSet = [] {
  if (const char* s = std::getenv("SUITE_FUZZ_CHILD_SECONDS")) childSeconds = std::atol(s);
  if (const char* mb = std::getenv("SUITE_FUZZ_CHILD_MB")) childBytes = std::atoll(mb) * 1024 * 1024;
  const char* at = std::getenv("SUITE_FUZZ_CHILD_ARTIFACTS");
  std::snprintf(childArtifacts, sizeof childArtifacts, "%s", at ? at : "./");
  // A memory cap needs the time cap to end a child whose report is stuck.
  if (childBytes > 0 && childSeconds <= 0) childSeconds = 10;
  if (childSeconds > 0) ::pthread_atfork(nullptr, nullptr, capChild);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  currentInput = data;
  currentSize = size;
  office::WorkbookReader reader;
  office::Error error;
  if (reader.openBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)), "fuzz",
                       &error)) {
    for (int s = 1; s <= reader.sheetCount(); ++s) {
      reader.usedRowCount(s);
      reader.lastColumn(s);
      reader.text(s, 1, 1);
    }
  }
  return 0;
}
