// The C allocator's entry points replaced in the executable: each forwards
// to glibc's own allocator (__libc_malloc and the like) and counts the
// block's usable size. Shared libraries reach these through their symbol
// look-up, so Qt's allocations and those of every thread count too. Nothing
// here allocates: the counters are lock-free atomics.
#include "heap_meter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_METER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define HEAP_METER_OFF 1
#endif
#endif

namespace {

// Each counter is a figure on its own and no other data is published through it, so relaxed order
// is enough in every access below.
std::atomic<int64_t> gCurrent{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gAllocations{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the counters must not take a lock");

}  // namespace

namespace heap {

#ifdef HEAP_METER_OFF
bool available() {
  return false;
}
#else
bool available() {
  return true;
}
#endif

int64_t current() {
  return gCurrent.load(std::memory_order_relaxed);
}
int64_t peak() {
  return gPeak.load(std::memory_order_relaxed);
}
// The new peak starts at the bytes held, not at 0: with 5,000 held, a later 800 that is freed
// again leaves a peak of 5,800.
void resetPeak() {
  gPeak.store(gCurrent.load(std::memory_order_relaxed), std::memory_order_relaxed);
}
int64_t allocations() {
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace heap

#ifndef HEAP_METER_OFF

namespace {

// A failed exchange reloads seen, so the loop ends either when this total is stored or when
// another thread has already put up one at least as high.
void raisePeak(int64_t now) {
  int64_t seen = gPeak.load(std::memory_order_relaxed);
  while (now > seen && !gPeak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

void added(void* p) {
  if (!p) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // The usable size, not the requested one, is counted, because free() is told no size and has to
  // subtract the same figure that was added here.
  const auto size = static_cast<int64_t>(malloc_usable_size(p));
  // fetch_add returns the total before the addition, so size is added again to get the total this
  // call produced.
  raisePeak(gCurrent.fetch_add(size, std::memory_order_relaxed) + size);
}

void removed(void* p) {
  if (p) gCurrent.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);

void* malloc(size_t size) noexcept {
  void* p = __libc_malloc(size);
  added(p);
  return p;
}

void free(void* p) noexcept {
  // The size must be read while the block is still owned; after __libc_free it may not be touched.
  removed(p);
  __libc_free(p);
}

void* calloc(size_t count, size_t size) noexcept {
  void* p = __libc_calloc(count, size);
  added(p);
  return p;
}

void* realloc(void* p, size_t size) noexcept {
  // The malloc above does its own counting, so nothing more may be added for a null p.
  if (!p) return malloc(size);
  // The old block's size is read before glibc may hand it back.
  const auto before = static_cast<int64_t>(malloc_usable_size(p));
  void* q = __libc_realloc(p, size);
  if (!q) {
    // With any other size a null result means failure: the old block is still live and stays
    // counted.
    if (size == 0) gCurrent.fetch_sub(before, std::memory_order_relaxed);  // freed
    return q;
  }
  if (q != p) gAllocations.fetch_add(1, std::memory_order_relaxed);
  // Only the net change is booked: a block growing from 24 to 40 usable bytes adds 16, and a
  // shrinking one gives a negative delta.
  const auto delta = static_cast<int64_t>(malloc_usable_size(q)) - before;
  raisePeak(gCurrent.fetch_add(delta, std::memory_order_relaxed) + delta);
  return q;
}

void* reallocarray(void* p, size_t count, size_t size) noexcept {
  size_t bytes;
  // On overflow the old block is left as it was; otherwise realloc does the counting.
  if (__builtin_mul_overflow(count, size, &bytes)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, bytes);
}

void* memalign(size_t alignment, size_t size) noexcept {
  void* p = __libc_memalign(alignment, size);
  added(p);
  return p;
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
  // 24 is a multiple of 8 but 24 & 23 is 16, so it is refused as no power of two; 0 passes both of
  // those tests and needs its own.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) noexcept {
  void* p = __libc_valloc(size);
  added(p);
  return p;
}

void* pvalloc(size_t size) noexcept {
  void* p = __libc_pvalloc(size);
  added(p);
  return p;
}

}  // extern "C"

#endif  // HEAP_METER_OFF
