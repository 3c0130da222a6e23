// Work split into tasks that only read what they share: run side by side on
// threads of their own, or on the calling thread when no thread can be had.
#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs task(0) .. task(count - 1) side by side: task 0 on the calling
// thread, the others on threads of their own while threads can be had and
// the rest on the calling thread. Returns once every task has ended; the
// first exception a task threw (std::bad_alloc when memory runs out) is then
// thrown again here, on the calling thread.
void runSideBySide(size_t count, const std::function<void(size_t)>& task);

}  // namespace platform
