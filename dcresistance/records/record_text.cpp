/*
 * Builds the text of a test record and the bytes it is saved as. The heading is put together line
 * by line from the test conditions, its channel line coming from a table lookup, and the result
 * block is appended unchanged. Nothing here keeps state or writes a file.
 */
#include "records/record_text.h"

#include "protocol/command_frame.h"

#include "platform/text_codec.h"

namespace quorvex {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
QString u(const char* s) {
  return QString::fromUtf8(s);
}
}  // namespace

QString sideName(int windingGroup) {
  switch (windingGroup) {
    case 1:
      return u("高压侧");
    case 2:
      return u("中压侧");
    case 3:
      return u("低压侧");
    default:
      return QString();
  }
}

QString channelText(int windingGroup, int wiringCode) {
  struct Entry {
    int code;
    const char* kind;
    const char* channel;
    bool alwaysLower;
  };
  static const Entry table[] = {
      {0x10, "分相", "A0", false}, {0x20, "分相", "B0", false}, {0x30, "分相", "C0", false},
      {0x40, "分相", "AB", false}, {0x50, "分相", "BC", false}, {0x60, "分相", "CA", false},
      {0x71, "三相", "Yn", false}, {0x72, "三相", "Y", false},  {0x73, "三相", "D", false},
      {0x80, "助磁", "ab", true},  {0x90, "助磁", "bc", true},  {0xA0, "助磁", "ca", true},
  };
  QString s = sideName(windingGroup);
  // A code missing from the table adds nothing, so the text stays the side name alone. Group 3
  // with code 0x40 finds "AB" and writes it as "ab".
  for (const Entry& e : table) {
    if (e.code != wiringCode) continue;
    QString channel = QString::fromLatin1(e.channel);
    // The low-voltage side writes every channel in lower case, as its result
    // headings are.
    if (e.alwaysLower || windingGroup == 3) channel = channel.toLower();
    s += QLatin1Char('\t') + u(e.kind) + QLatin1Char('\t') + channel;
    break;
  }
  return s;
}

QString recordHeading(const TestConditions& c) {
  QString s = QStringLiteral("\t\t\t") + u("测试记录") + kCrLf;
  s += u("设备编号：") + c.deviceNumber + kCrLf;
  s += u("测试时间：") + c.testTime + kCrLf;
  s += u("测试电流：") + currentText(c.currentCode) + kCrLf;
  // The tap is an 8-bit integer that is promoted to int as a variable argument, so 7 prints as the
  // digit 7 and not as a character code.
  s += u("分接档位：") + QString::asprintf("%d", c.tap) + kCrLf;
  s += u("测试通道：") + channelText(c.windingGroup, c.wiringCode) + kCrLf;
  return s;
}

QString recordText(const TestConditions& c, const QString& resultBlock) {
  return recordHeading(c) + resultBlock;
}

QString recordFileName(const QString& chosen) {
  const QString ext = QStringLiteral(".txt");
  return chosen.endsWith(ext) ? chosen : chosen + ext;
}

QByteArray recordFileBytes(const QString& text) {
  return platform::toGbk(text);
}

}  // namespace quorvex
