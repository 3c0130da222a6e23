// A fixture for window tests: message boxes are recorded (and answered from a
// queue), the program folder is a fresh temporary folder, and events can be
// processed for a while.
#pragma once

#include "platform/delay.h"
#include "platform/message_box.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

class WindowTest : public ::testing::Test {
 protected:
  TempProgramFolder folder;
  platform::MessageBoxRecorder boxes;
  void processEvents(int ms = 0) { platform::delayMs(ms); }
};
