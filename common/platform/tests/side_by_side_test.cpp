// Tasks run side by side: each once, and a failing task's exception reaches
// the caller only after every task has ended.
#include "platform/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

TEST(SideBySide, EveryTaskRunsOnceAndAFailureComesBackAfterAllHaveEnded) {
  for (size_t count : {0u, 1u, 2u, 16u}) {
    std::vector<std::atomic<int>> runs(count);
    platform::runSideBySide(count, [&](size_t k) { ++runs[k]; });
    for (size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k].load(), 1) << count << " tasks, task " << k;
  }

  // Memory running out on a task's thread: the caller gets std::bad_alloc
  // (not a terminated program), and the other tasks have done their work.
  std::vector<std::atomic<int>> done(8);
  EXPECT_THROW(platform::runSideBySide(8,
                                       [&](size_t k) {
                                         if (k == 5) throw std::bad_alloc();
                                         ++done[k];
                                       }),
               std::bad_alloc);
  for (size_t k = 0; k < 8; ++k) EXPECT_EQ(done[k].load(), k == 5 ? 0 : 1) << k;
  EXPECT_THROW(platform::runSideBySide(3, [](size_t k) {
                 if (k == 0) throw std::runtime_error("here");
               }),
               std::runtime_error);
}

}  // namespace
