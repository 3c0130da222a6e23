// The record texts of the transformer tester as files and as uploads: which
// item and wiring mode a text holds, the record built from an uploaded
// reply, the ".txt" rule for file names, and reading and writing record
// files (GBK, CR LF line ends as the instrument sends them).
#pragma once

#include "protocol/varnex_types.h"
#include "records/record.h"

#include <QString>

namespace varnex {

// The largest record file that is read.
constexpr qint64 kMaxRecordFileBytes = 1 << 20;

// The item of an imported text: 1 for "误    差" (four blanks) or "短路阻抗",
// 2 for "测试容量" or "容量分析", 4 for "空载电流" or "空载损耗", else 8.
int importedItem(const QString& text);
// The wiring mode of an imported text: "星形分相" 1, "D形分相" 2, "三相三线" 3, else 4.
int importedMode(const QString& text);
// The wiring mode of an uploaded reply, where the instrument writes 型:
// "星型分相" 1, "D型分相" 2, "三相三线" 3, else 4.
int uploadedMode(const QString& reply);
// The record an uploaded reply of item gives: the key between "第" and "条",
// the mode, and the item's name line in front of the reply. False (and
// nothing built) when the reply holds no key.
bool recordFromUpload(int item, const QString& reply, tagDATA* out);

// The path with ".txt" appended unless it already ends with ".txt".
QString withTxtExtension(const QString& path);
// A file name suggested from a record key: "/" and control characters left out.
QString cleanFileName(const QString& key);

// Reads a whole record file (GBK) of at most kMaxRecordFileBytes; false and
// *error when it cannot be read or is larger.
bool readRecordFile(const QString& path, QString* text, QString* error);
// Writes the text as GBK, replacing the file whole; false and *error when not.
bool writeRecordFile(const QString& path, const QString& text, QString* error);

}  // namespace varnex
