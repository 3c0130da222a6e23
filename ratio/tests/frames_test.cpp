/*
 * Checks the frame builder, the checksum and the padding as plain functions, with no link behind
 * them. A command frame is '#', a letter, the payload, one checksum digit and CR LF. The digit is
 * the sum of the bytes after '#', kept to eight bits, modulo 10, so a long payload can give
 * another digit than the plain sum: 313 wraps to 57 and yields 7, not 3.
 */
#include "protocol/frames.h"

#include <gtest/gtest.h>

using namespace ratoxa;

namespace {

struct FrameCase {
  char letter;
  const char* payload;
  const char* expected;
};

// Hand-worked sums: the letter and the payload wrap at 256 before the modulo 10.
const FrameCase kFrames[] = {
    {'B', "", "#B6\r\n"},          // 66
    {'C', "", "#C7\r\n"},          // 67
    {'D', "", "#D8\r\n"},          // 68
    {'R', "", "#R2\r\n"},          // 82
    {'M', "000", "#M0001\r\n"},    // 77 + 3*48 = 221
    {'M', "0-1-1", "#M0-1-17\r\n"},// 77 + 48 + 2*(45+49) = 313 -> 57
    {'U', "10.00", "#U10.008\r\n"},// 324 -> 68
    {'U', "    5", "#U    50\r\n"}, // 85 + 128 + 53 = 266 -> 10
    {'Y', "  50", "#Y  504\r\n"},  // 89 + 64 + 53 + 48 = 254
    {'W', " 1", "#W 18\r\n"},      // 87 + 32 + 49 = 168
    {'H', " 3", "#H 35\r\n"},      // 72 + 32 + 51 = 155
    {'H', "100", "#H1007\r\n"},    // 72 + 49 + 96 = 217
    {'L', "0.400", "#L0.4002\r\n"},// 76 + 48+46+52+48+48 = 318 -> 62
};

}  // namespace

TEST(Frames, CommandFramesCarryTheWrappedChecksum) {
  for (const FrameCase& c : kFrames) {
    const QByteArray f = BuildCommandFrame(c.letter, c.payload);
    EXPECT_EQ(f, QByteArray(c.expected)) << c.letter << c.payload;
    // The five extra bytes are '#', the letter, the digit, CR and LF.
    EXPECT_EQ(f.size(), static_cast<int>(qstrlen(c.payload)) + 5);
    // The check takes a frame without its line end, so CR LF is cut off first.
    EXPECT_TRUE(FrameChecksumOk(f.left(f.size() - 2))) << c.expected;
  }
}

TEST(Frames, ChecksumDigitOverAPrefix) {
  EXPECT_EQ(FrameChecksumDigit("", 0), '0');
  EXPECT_EQ(FrameChecksumDigit("#", 1), '0');
  EXPECT_EQ(FrameChecksumDigit("#D", 1), '0');  // n below 2: nothing summed
  // The length counts from the '#', which is itself not summed: two bytes cover 'D' alone, 68,
  // digit 8.
  EXPECT_EQ(FrameChecksumDigit("#D8", 2), '8');
  EXPECT_EQ(FrameChecksumDigit("#D", 10), '8');  // positions past the end are absent
  // 0xFF bytes: 3 * 255 = 765 -> 253 -> 3
  EXPECT_EQ(FrameChecksumDigit(QByteArray("#\xFF\xFF\xFF"), 4), '3');
}

TEST(Frames, ChecksumCheckOfReceivedFrames) {
  EXPECT_TRUE(FrameChecksumOk("#D8"));
  EXPECT_FALSE(FrameChecksumOk("#D9"));
  EXPECT_FALSE(FrameChecksumOk("D8"));
  // Has the '#' and a digit but no letter between them to sum.
  EXPECT_FALSE(FrameChecksumOk("#8"));
  EXPECT_FALSE(FrameChecksumOk(""));
}

TEST(Frames, PadLeftNeverCuts) {
  EXPECT_EQ(PadLeft("5", 5), QByteArray("    5"));
  EXPECT_EQ(PadLeft("", 2), QByteArray("  "));
  EXPECT_EQ(PadLeft("12345", 5), QByteArray("12345"));
  // Six characters in a width of five stay whole; the frame grows instead of losing a digit.
  EXPECT_EQ(PadLeft("123456", 5), QByteArray("123456"));
}
