// Makes a test executable run with libumockdev-preload loaded, however it
// was started (by ctest, by hand, in CI as root): when the preload library is
// not in LD_PRELOAD, the executable starts itself again with it, before
// anything else runs. Under AddressSanitizer its runtime must come first in
// the list, so it is put in front.
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr char kPreload[] = "libumockdev-preload.so.0";
constexpr char kMarker[] = "SUITE_UMOCKDEV_REEXEC";

int findAsan(struct dl_phdr_info* info, size_t, void* out) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "/libasan.so")) {
    *static_cast<std::string*>(out) = info->dlpi_name;
    return 1;
  }
  return 0;
}

__attribute__((constructor)) void runUnderUmockdev(int argc, char** argv, char**) {
  (void)argc;
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload && std::strstr(preload, "libumockdev-preload")) return;
  if (std::getenv(kMarker)) {
    std::fprintf(stderr, "umockdev: %s could not be preloaded (is the package umockdev installed?)\n", kPreload);
    std::_Exit(1);
  }
  std::string asan;
  dl_iterate_phdr(findAsan, &asan);
  std::string list = asan.empty() ? std::string() : asan + ":";
  list += kPreload;
  if (preload && *preload) list += std::string(":") + preload;
  ::setenv("LD_PRELOAD", list.c_str(), 1);
  ::setenv(kMarker, "1", 1);
  ::execv("/proc/self/exe", argv);
  std::perror("umockdev: cannot start the test again");
  std::_Exit(1);
}

}  // namespace
