// main() of every test executable: a QApplication on the offscreen platform
// (widgets can be created, nothing is shown) and a message-box recorder, so a
// box that a test did not expect never blocks the run.
#include "platform/message_box.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::MessageBoxRecorder unexpectedBoxes;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
