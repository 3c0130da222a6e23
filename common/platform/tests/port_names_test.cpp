/*
 * Checks how a COM port name becomes a device path. Entries come from environment variables or
 * from ports.ini in the config folder, and a built-in numbering serves names without an entry.
 * Each test unsets the variables it sets, since they would outlast it in the process.
 */
#include "platform/port_names.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PortNames, ComNamesMapThroughTheTable) {
  TempProgramFolder tmp;
  // A table inherited from the shell would change the built-in results below.
  qunsetenv("SUITE_PORTS");
  EXPECT_EQ(devicePathForPort("COM1"), QString("/dev/ttyS0"));
  // COM ports count from 1 and ttyS devices from 0, so COM12 is ttyS11, and COM0 has no device.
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

  // COM3 is now in both tables, and the environment wins over ports.ini.
  qputenv("SUITE_PORTS", "COM3=/dev/pts/7;COM4=/dev/pts/8");
  EXPECT_EQ(devicePathForPort("COM3"), QString("/dev/pts/7"));
  EXPECT_EQ(devicePathForPort("COM4"), QString("/dev/pts/8"));
  qunsetenv("SUITE_PORTS");
  EXPECT_EQ(portNumberOf("COM7"), 7);
  EXPECT_EQ(portNameForNumber(2), QString("COM2"));
}

// The run command's simulation: each program started by the launcher gets its
// own table from SUITE_PORTS_<PROGRAM>, and "*" sends every COM port there.
TEST(PortNames, ProgramsOwnTableAndAnyPortEntry) {
  TempProgramFolder tmp;
  IniFile table(configFolder() + "/ports.ini");
  table.writeString("Ports", "COM3", "/dev/ttyUSB0");
  ASSERT_TRUE(table.save());
  const QByteArray own = "SUITE_PORTS_" + programEnvironmentSuffix().toLatin1();
  EXPECT_EQ(programEnvironmentSuffix(), QStringLiteral("PLATFORM_TESTS"));
  qputenv("SUITE_PORTS", "COM1=/dev/pts/1");
  qputenv(own.constData(), "COM2=/dev/pts/22;*=/dev/pts/9");
  // An exact entry goes before "*", which serves the ports not named.
  EXPECT_EQ(devicePathForPort("COM2"), QString("/dev/pts/22"));
  EXPECT_EQ(devicePathForPort("COM1"), QString("/dev/pts/9"));  // the shared table is not read
  EXPECT_EQ(devicePathForPort("COM3"), QString("/dev/pts/9"));  // nor the user's ports.ini
  EXPECT_EQ(devicePathForPort("/dev/ttyACM0"), QString("/dev/ttyACM0"));
  qunsetenv(own.constData());
  EXPECT_EQ(devicePathForPort("COM1"), QString("/dev/pts/1"));
  // Without the program's own table the search falls through: SUITE_PORTS lists only COM1, so COM3
  // comes from ports.ini.
  EXPECT_EQ(devicePathForPort("COM3"), QString("/dev/ttyUSB0"));
  qunsetenv("SUITE_PORTS");
}
