// main() of every test executable: a QApplication on the offscreen platform
// (widgets can be created, nothing is shown) and a message-box recorder, so a
// box that a test did not expect never blocks the run. Behind the recorder
// the real box is installed, as a program's start-up does, for the tests
// that take the recorder away to see the real one.
#include "platform/message_box.h"
#include "platform/message_box_dialog.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::installMessageBoxDialog();
  platform::MessageBoxRecorder unexpectedBoxes;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
