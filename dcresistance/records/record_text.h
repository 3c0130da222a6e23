// The test record text: a heading from the frame window's test conditions
// (device number, test time, current, tap, channel), followed by the result
// block of the measuring view. "保存" writes it to a text file, "打印" makes a
// document of it, and a record opened from the instrument's store is shown
// with it.
#pragma once

#include "records/test_conditions.h"

#include <QByteArray>
#include <QString>

namespace quorvex {

// "高压侧", "中压侧", "低压侧" for winding groups 1..3; empty otherwise.
QString sideName(int windingGroup);

// What follows "测试通道：": the side name, then for a known wiring code a
// tab, the kind of test ("分相", "三相", "助磁"), a tab and the channel. The
// channel is lower case on the low-voltage side (group 3) and always for the
// assisted-magnetizing codes.
QString channelText(int windingGroup, int wiringCode);

// Lines 1..6 of the record text, each ending in CR LF.
QString recordHeading(const TestConditions& c);

// The whole record text: the heading and the result block as it stands.
QString recordText(const TestConditions& c, const QString& resultBlock);

// The file a chosen save name stands for: ".txt" is appended unless the name
// ends with it (case-sensitive; "abc" -> "abc.txt", "abc.TXT" ->
// "abc.TXT.txt", "abc.txt" stays). Only the end counts, so a folder named
// "a.txt" changes nothing.
QString recordFileName(const QString& chosen);

// The bytes of the record file: GBK, CR LF as in the text, no byte-order mark
// and no terminating zero.
QByteArray recordFileBytes(const QString& text);

}  // namespace quorvex
