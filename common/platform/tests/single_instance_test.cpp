/*
 * Checks that a marker name has one holder at a time and becomes free when the holder is destroyed
 * or its process dies.
 */
#include "platform/single_instance.h"

#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

TEST(SingleInstance, TheSecondHolderIsRefusedUntilTheFirstEnds) {
  TempProgramFolder folder;
  auto first = std::make_unique<platform::SingleInstance>("Prog_marker");
  EXPECT_TRUE(first->acquired());
  {
    platform::SingleInstance second("Prog_marker");
    EXPECT_FALSE(second.acquired());
    // A different name is a separate marker, so it is free while the first is held.
    platform::SingleInstance other("Other_marker");
    EXPECT_TRUE(other.acquired());
  }
  first.reset();
  platform::SingleInstance third("Prog_marker");
  EXPECT_TRUE(third.acquired());
}

TEST(SingleInstance, AMarkerLeftByADeadProcessIsTakenOver) {
  TempProgramFolder folder;
  // A process takes the marker and dies without giving it back.
  const QString path = folder.path() + "/config/Prog_marker.lock";
  QDir().mkpath(folder.path() + "/config");
  const pid_t child = ::fork();
  if (child == 0) {
    QLockFile lock(path);
    // The exit status tells the parent whether the lock was taken.
    _exit(lock.tryLock(0) ? 0 : 1);  // no destructor, no unlock
  }
  int status = 0;
  // Until it is reaped, the child's process id still exists and its lock could pass for a live
  // one.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(QFile::exists(path));
  platform::SingleInstance s("Prog_marker");
  EXPECT_TRUE(s.acquired());
}
