/*
 * Checks the bytes a command puts on the wire and the codings carried inside it. Expected frames
 * are spelled out by a local helper, so the builder is compared with literal bytes and not with
 * itself. The other tests pass single values through the packing, temperature, device number and
 * current helpers, mostly in both directions.
 */
#include "protocol/command_frame.h"

#include "qt_print.h"

#include <gtest/gtest.h>

using namespace quorvex;

namespace {

QByteArray frame(std::initializer_list<int> bytes) {
  QByteArray b;
  for (int v : bytes) b.append(static_cast<char>(v));
  return b;
}

}  // namespace

TEST(CommandFrame, LayoutAndChecksumByTable) {
  struct Case {
    const char* what;
    std::uint8_t code;
    CommandData data;
    QByteArray expected;
  };
  // The checksum is the low byte of the sum of the nine data bytes; code and length stay out of
  // it. 0xFF + 0xFF + 2 is 0x200, so 0x00 is sent.
  const Case cases[] = {
      {"start test", 0x13, {}, frame({'$', 0x13, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '*'})},
      {"winding group 2", 0x1C, {2}, frame({'$', 0x1C, 9, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, '*'})},
      {"device number 12345678: sum equals \"$\"", 0x58, {1, 2, 3, 4, 5, 6, 7, 8, 0},
       frame({'$', 0x58, 9, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0x24, '*'})},
      {"carries dropped", 0x59, {0xFF, 0xFF, 0x02},
       frame({'$', 0x59, 9, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0x00, '*'})},
      {"data may be \"*\"", 0x19, {0x2A}, frame({'$', 0x19, 9, 0x2A, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A, '*'})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray f = buildCommandFrame(c.code, c.data);
    EXPECT_EQ(f.size(), kCommandFrameSize);
    EXPECT_EQ(f.toHex(' '), c.expected.toHex(' '));
  }
}

TEST(CommandFrame, ConditionWordPacksAndUnpacks) {
  // Group in the top four bits, wiring code in the next eight, current code in the lowest four:
  // 0x1000 + 0x720 + 3.
  EXPECT_EQ(packConditionWord(1, 0x72, 3), 0x1723);
  // Assisted test on AB: the wiring code in the word is 0x80.
  EXPECT_EQ(packConditionWord(3, 0x40 + kAssistOffset, 2), 0x3802);
  // Kept to 16 bits.
  EXPECT_EQ(packConditionWord(17, 0, 0), 0x1000);
  // The low byte comes first, as it does in the frame.
  const ConditionWord w = unpackConditionWord(0x23, 0x17);
  EXPECT_EQ(w.windingGroup, 1);
  EXPECT_EQ(w.wiringCode, 0x72);
  EXPECT_EQ(w.currentCode, 3);
  EXPECT_EQ(baseWiringCode(0x90), 0x50);
  EXPECT_EQ(baseWiringCode(0xA0), 0x60);
  EXPECT_EQ(baseWiringCode(0x80), 0x40);
  EXPECT_EQ(baseWiringCode(0x72), 0x72);
}

TEST(CommandFrame, TemperatureBytes) {
  // Negative degrees travel as 256 + t, so -55 is 201. Bytes up to 200 read as positive, which is
  // why 200 and 201 are both tried.
  const struct { int celsius; int byte; } cases[] = {{-55, 201}, {-10, 246}, {-1, 255}, {0, 0}, {75, 75}, {200, 200}};
  for (const auto& c : cases) {
    EXPECT_EQ(temperatureToByte(c.celsius), c.byte) << c.celsius;
    EXPECT_EQ(temperatureFromByte(static_cast<std::uint8_t>(c.byte)), c.celsius) << c.byte;
  }
}

TEST(CommandFrame, DeviceNumberBytesPadAndRoundTrip) {
  auto b = deviceNumberBytes("12345678");
  EXPECT_EQ(b, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  b = deviceNumberBytes("A 9");
  // "A" gives 0x11, a blank 0xF0; the missing five are blanks too.
  EXPECT_EQ(b, (std::array<std::uint8_t, 8>{0x11, 0xF0, 9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}));
  b = deviceNumberBytes("123456789");  // the ninth is not sent
  EXPECT_EQ(b[7], 8);
  // Decoding adds 0x30 and keeps eight bits: 0xF0 + 0x30 wraps to 0x20, the blank.
  const std::uint8_t values[8] = {0x11, 0x12, 0, 1, 0xF0, 0x31, 9, 9};
  EXPECT_EQ(deviceNumberFromBytes(values), QString("AB01 a99"));
}

TEST(CommandFrame, CurrentTexts) {
  const char* texts[] = {"", "1A", "2A", "3A", "5A", "10A", "15A", "20A", ""};
  for (int code = 0; code <= 8; ++code) {
    EXPECT_EQ(currentText(code), QString(texts[code])) << code;
    if (code >= 1 && code <= 7) {
      EXPECT_EQ(currentCodeFromText(texts[code]), code);
    }
  }
  EXPECT_EQ(currentCodeFromText("4A"), 0);
}
