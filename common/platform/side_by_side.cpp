/*
 * Passes each task through one wrapper that stores an exception in the slot of its own index, so
 * the threads share no slot and need no lock; after the joins the lowest index that failed decides
 * what is thrown.
 */
#include "side_by_side.h"

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void runSideBySide(size_t count, const std::function<void(size_t)>& task) {
  if (count == 0) return;
  std::vector<std::exception_ptr> errors(count);
  auto run = [&](size_t k) {
    try {
      task(k);
    } catch (...) {
      errors[k] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count - 1);
  size_t started = 1;  // tasks 1 .. started - 1 run on threads
  for (; started < count; ++started) {
    try {
      threads.emplace_back(run, started);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest run here
    }
  }
  run(0);
  for (size_t k = started; k < count; ++k) run(k);
  // Joined before any rethrow, since destroying a joinable thread ends the program.
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace platform
