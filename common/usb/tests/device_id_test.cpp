#include "usb/device_id.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using usb::DeviceId;

TEST(DeviceIds, ParsesEntriesAndSkipsCommentsAndBadLines) {
  std::vector<int> bad;
  auto ids = usb::parseDeviceIds(
      "# the instruments of this site\n"
      "1a2b:3C4d\n"
      "  0483:5740:2   # with its interface\n"
      "\n"
      "zzzz:0001\n"       // not hex
      "12345:0001\n"      // too long
      "0483\n"            // no product
      "0483:5740:x\n"     // bad interface
      "0483:5740:256\n"   // interface out of range
      "0000:0000\n"       // no wildcard
      "0483:5740:1:9\n"   // too many fields
      "FFFF:0001\r\n",    // a file edited on Windows
      &bad);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], (DeviceId{0x1a2b, 0x3c4d, -1}));
  EXPECT_EQ(ids[1], (DeviceId{0x0483, 0x5740, 2}));
  EXPECT_EQ(ids[2], (DeviceId{0xffff, 0x0001, -1}));
  EXPECT_EQ(bad, (std::vector<int>{5, 6, 7, 8, 9, 10, 11}));
}

TEST(DeviceIds, MissingFileGivesNoEntries) {
  EXPECT_TRUE(usb::readDeviceIdFile("/nonexistent/TorvaUSB.ids").empty());
  char name[] = "/tmp/usb_ids_XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  { std::ofstream(name) << "abcd:0123\n"; }
  auto ids = usb::readDeviceIdFile(name);
  std::remove(name);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].vendor, 0xabcd);
}

// The file holds 10 + 1048576 + 1 = 1048587 bytes. Its first line is a valid entry, so an empty
// result shows that the whole file is refused, not cut at the limit.
TEST(DeviceIds, FileOverAMebibyteListsNoDevice) {
  char name[] = "/tmp/usb_ids_XXXXXX";
  int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  ::close(fd);
  { std::ofstream(name) << "abcd:0123\n" << std::string(1024 * 1024, '#') << "\n"; }
  auto ids = usb::readDeviceIdFile(name);
  std::remove(name);
  EXPECT_TRUE(ids.empty());
}

// A named pipe (no writer: reading it would wait for ever) or a folder in
// place of the id file lists no device, at once.
TEST(DeviceIds, AFileThatIsNoRegularFileListsNoDevice) {
  char folder[] = "/tmp/usb_ids_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string pipe = std::string(folder) + "/pipe.ids", dir = std::string(folder) + "/dir.ids";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  EXPECT_TRUE(usb::readDeviceIdFile(pipe).empty());
  EXPECT_TRUE(usb::readDeviceIdFile(dir).empty());
  ::unlink(pipe.c_str());
  ::rmdir(dir.c_str());
  ::rmdir(folder);
}

TEST(DeviceIds, FolderOfCodeIsAbsoluteWithSlash) {
  std::string f = usb::folderOfCode(reinterpret_cast<const void*>(&usb::parseDeviceIds));
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front(), '/');
  EXPECT_EQ(f.back(), '/');
}
