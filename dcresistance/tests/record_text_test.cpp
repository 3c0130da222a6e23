/*
 * Checks the text of a test record from its parts to the bytes of the saved file. TestConditions
 * supply the heading and a MeasurementModel the result section; recordText() joins the two and
 * recordFileBytes() encodes them as GBK. One record is built from a live reading, another from
 * stored bytes, which decodeStoredRecord() and parseResultData() read between them. The other
 * tests cover the channel line, the current text and the file name.
 */
#include "records/record_text.h"

#include "analysis/measurement_model.h"
#include "protocol/reply_dispatcher.h"

#include "platform/text_codec.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quorvex;

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// Writes b[at] to b[at + 3], low byte first; the vector must already reach that far, as nothing is
// appended.
void putFloat(std::vector<std::uint8_t>& b, int at, float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(w >> (8 * i));
}

}  // namespace

// The line holds side, kind and winding, split by tabs. Group 3 has lower-case winding names, 0x73
// giving d where group 1 gives D, while the assisted codes 0x80 to 0xA0 are lower case on all
// three sides.
TEST(RecordText, ChannelLineByWindingGroupAndWiringCode) {
  const struct {
    int group, code;
    const char* text;
  } cases[] = {
      {3, 0x10, "低压侧\t分相\ta0"},
      {1, 0x10, "高压侧\t分相\tA0"},
      {2, 0x20, "中压侧\t分相\tB0"},
      {1, 0x30, "高压侧\t分相\tC0"},
      {1, 0x40, "高压侧\t分相\tAB"},
      {3, 0x50, "低压侧\t分相\tbc"},
      {2, 0x60, "中压侧\t分相\tCA"},
      {1, 0x71, "高压侧\t三相\tYn"},
      {2, 0x72, "中压侧\t三相\tY"},
      {1, 0x73, "高压侧\t三相\tD"},
      {3, 0x73, "低压侧\t三相\td"},
      {1, 0x80, "高压侧\t助磁\tab"},
      {1, 0x90, "高压侧\t助磁\tbc"},
      {2, 0xA0, "中压侧\t助磁\tca"},
      {3, 0x90, "低压侧\t助磁\tbc"},
      // Unknown codes leave the side name alone; an unknown group gives none.
      {1, 0x00, "高压侧"},
      {2, 0x74, "中压侧"},
      {0, 0x10, "\t分相\tA0"},
      {4, 0x99, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(channelText(c.group, c.code), u(c.text)) << c.group << " " << c.code;
}

TEST(RecordText, LiveRecordByteForByte) {
  TestConditions c;
  c.deviceNumber = QStringLiteral("20260001");
  c.testTime = QStringLiteral("2026-12-26 09:05:07");
  c.currentCode = 0;  // no current text
  c.tap = 17;
  c.windingGroup = 2;
  c.wiringCode = 0x10;
  MeasurementModel m;
  m.conversionSwitch = 2;
  m.wiringCode = 0x10;
  // Clearing comes before the reading, since it sets the result texts back to "-".
  m.clearResults();
  std::vector<std::uint8_t> d(32, 0);
  d[0] = 1;
  putFloat(d, 1, 1.5f);
  putFloat(d, 5, 5.0f);
  putFloat(d, 9, 7.5f);
  putFloat(d, 13, 1.5f);
  m.showMeasurement(d.data());
  const QString text = recordText(c, m.buildResultText(c.windingGroup, false));
  EXPECT_EQ(text, u("\t\t\t测试记录\r\n"
                    "设备编号：20260001\r\n"
                    "测试时间：2026-12-26 09:05:07\r\n"
                    "测试电流：\r\n"
                    "分接档位：17\r\n"
                    "测试通道：中压侧\t分相\tA0\r\n"
                    "              RA0\r\n"
                    "实测电阻：1.500Ω"));
  // GBK, no byte-order mark, no terminating zero; Ω is A6 B8 in GBK.
  const QByteArray bytes = recordFileBytes(text);
  EXPECT_EQ(bytes.left(3), QByteArray("\t\t\t"));
  EXPECT_EQ(bytes.mid(3, 8), QByteArray("\xB2\xE2\xCA\xD4\xBC\xC7\xC2\xBC"));  // 测试记录
  EXPECT_TRUE(bytes.endsWith("1.500\xA6\xB8"));
  EXPECT_FALSE(bytes.contains('\0'));
  // Decoding gives the same text back, so no character was replaced on the way.
  EXPECT_EQ(platform::fromGbk(bytes), text);
}

TEST(RecordText, StoredRecordByteForByte) {
  // Reply 0x46 of a star winding, conversion on, copper, 20 and 75 degrees.
  std::vector<std::uint8_t> d(64, 0);
  // The word packs winding group 1, wiring code 0x72 and current code 4, which is 5 A.
  const std::uint8_t head[] = {9, 5, 7, 14, 3, 2, 0x24, 0x17, 5};  // 09:05:07 2014-3-2, word 0x1724, tap 5
  std::memcpy(d.data(), head, sizeof head);
  const char* dev = "A1234567";
  // Each character is stored less 0x30: 'A' (0x41) becomes 0x11 and '1' becomes 1.
  for (int k = 0; k < 8; ++k) d[9 + k] = static_cast<std::uint8_t>(dev[k] - 0x30);
  d[17] = 1;   // switch on
  d[18] = 20;  // test temperature
  d[19] = 75;  // reference temperature
  d[20] = 2;   // copper
  for (int k = 0; k < 3; ++k) putFloat(d, 21 + 4 * k, 1.0f);
  const StoredRecordHeader h = decodeStoredRecord(d.data());

  TestConditions c;
  c.testTime = h.testTime;
  c.windingGroup = h.windingGroup;
  c.wiringCode = h.wiringCode;
  c.currentCode = h.currentCode;
  c.tap = h.tap;
  c.deviceNumber = h.deviceNumber;
  MeasurementModel m;
  m.clearResults();
  m.wiringCode = h.wiringCode;
  // The wiring code and these settings go in before parseResultData(), which needs the first to
  // choose the star formulas and the second to work back the measured values.
  m.setConversionDisplay(h.conversionSwitch, h.material, h.testTemperature, h.referenceTemperature);
  // The model gets the data from the values on, so the float written at 21 is at offset 0 for it.
  m.parseResultData(d.data() + kStoredRecordResultOffset);
  const QString text = recordText(c, m.buildResultText(c.windingGroup, true));
  // Each star phase is (1 + 1 - 1) / 2 = 0.5 ohm converted and 0.5 x 255 / 310 = 0.4112 ohm
  // measured. The decoded time has no leading zeros.
  EXPECT_EQ(text, u("\t\t\t测试记录\r\n"
                    "设备编号：A1234567\r\n"
                    "测试时间：2014-3-2 9:5:7\r\n"
                    "测试电流：5A\r\n"
                    "分接档位：5\r\n"
                    "测试通道：高压侧\t三相\tY\r\n"
                    "                  RAB            RBC            RCA\r\n"
                    "折算电阻：1.000Ω    1.000Ω    1.000Ω\r\n"
                    "实测电阻：822.5mΩ    822.5mΩ    822.5mΩ\r\n"
                    "                   RA0            RB0            RC0\r\n"
                    "折算电阻：500.0mΩ    500.0mΩ    500.0mΩ\r\n"
                    "实测电阻：411.2mΩ    411.2mΩ    411.2mΩ\r\n"
                    "线不平衡率：0.00%\r\n"
                    "相不平衡率：0.00%\r\n"
                    "折算温度：75℃\t测试温度：20℃\t绕组材料：铜"));
  // ℃ and μ exist in GBK (A1 E6, A6 CC); nothing becomes "?".
  const QByteArray bytes = recordFileBytes(text);
  EXPECT_TRUE(bytes.contains("75\xA1\xE6"));
  EXPECT_FALSE(bytes.contains('?'));
  EXPECT_EQ(recordFileBytes(u("0.000μΩ")), QByteArray("0.000\xA6\xCC\xA6\xB8"));
}

TEST(RecordText, CurrentTexts) {
  const char* texts[] = {"", "1A", "2A", "3A", "5A", "10A", "15A", "20A", ""};
  for (int code = 0; code <= 8; ++code) {
    TestConditions c;
    c.currentCode = static_cast<std::uint8_t>(code);
    // Codes 0 and 8 have no text. The CR LF belongs to the match: without it their empty text
    // would match any current line.
    EXPECT_TRUE(recordHeading(c).contains(u("测试电流：") + u(texts[code]) + "\r\n")) << code;
  }
}

// The ending is compared with its case, so abc.TXT still gets .txt added.
TEST(RecordText, SaveNameGetsTxtUnlessItEndsWithIt) {
  const struct {
    const char* chosen;
    const char* file;
  } cases[] = {
      {"abc", "abc.txt"},
      {"abc.TXT", "abc.TXT.txt"},
      {"abc.txt", "abc.txt"},
      {"/data/测试记录", "/data/测试记录.txt"},
      {"a.txt.bak", "a.txt.bak.txt"},
      {"a.txt.txt", "a.txt.txt"},  // only the end of the name counts
      {".txt", ".txt"},
      // A folder whose name holds ".txt": the file's own name decides.
      {"/data/a.txt/b.txt", "/data/a.txt/b.txt"},
      {"/data/a.txt/b", "/data/a.txt/b.txt"},
      {"/data/a.txt/b.TXT", "/data/a.txt/b.TXT.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(recordFileName(u(c.chosen)), u(c.file)) << c.chosen;
}
