#include "platform/port_names.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PortNames, ComNamesMapThroughTheTable) {
  TempProgramFolder tmp;
  qunsetenv("SUITE_PORTS");
  EXPECT_EQ(devicePathForPort("COM1"), QString("/dev/ttyS0"));
  EXPECT_EQ(devicePathForPort("com12"), QString("/dev/ttyS11"));
  EXPECT_EQ(devicePathForPort("\\\\.\\COM12"), QString("/dev/ttyS11"));
  EXPECT_EQ(devicePathForPort("\\\\?\\COM3"), QString("/dev/ttyS2"));
  EXPECT_EQ(devicePathForPort("/dev/ttyUSB0"), QString("/dev/ttyUSB0"));
  EXPECT_EQ(devicePathForPort("LPT1"), QString());
  EXPECT_EQ(devicePathForPort("COM0"), QString());

  IniFile table(configFolder() + "/ports.ini");
  table.writeString("Ports", "COM3", "/dev/ttyUSB0");
  ASSERT_TRUE(table.save());
  EXPECT_EQ(devicePathForPort("COM3"), QString("/dev/ttyUSB0"));

  qputenv("SUITE_PORTS", "COM3=/dev/pts/7;COM4=/dev/pts/8");
  EXPECT_EQ(devicePathForPort("COM3"), QString("/dev/pts/7"));
  EXPECT_EQ(devicePathForPort("COM4"), QString("/dev/pts/8"));
  qunsetenv("SUITE_PORTS");
  EXPECT_EQ(portNumberOf("COM7"), 7);
  EXPECT_EQ(portNameForNumber(2), QString("COM2"));
}
