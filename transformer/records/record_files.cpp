/*
 * Recognises the item and wiring mode of a record text by the words in it, builds records from
 * uploaded replies, and moves record texts between QString and GBK files. The file functions
 * report failure through their result and an error text for the operator.
 */
#include "records/record_files.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"
#include "protocol/get_mid.h"

#include <QFile>
#include <QFileInfo>

namespace varnex {

int importedItem(const QString& t) {
  // The first match wins, so a text holding both "误    差" and "空载损耗" is item 1.
  if (t.contains(QStringLiteral("误    差")) || t.contains(QStringLiteral("短路阻抗")))
    return kItemShortCircuit;
  if (t.contains(QStringLiteral("测试容量")) || t.contains(QStringLiteral("容量分析"))) return kItemCapacity;
  if (t.contains(QStringLiteral("空载电流")) || t.contains(QStringLiteral("空载损耗"))) return kItemNoLoad;
  return kItemLoadLoss;
}

int importedMode(const QString& t) {
  if (t.contains(QStringLiteral("星形分相"))) return kModeStar;
  if (t.contains(QStringLiteral("D形分相"))) return kModeDelta;
  if (t.contains(QStringLiteral("三相三线"))) return kModeThreeWire;
  return kModeSinglePhase;
}

int uploadedMode(const QString& t) {
  if (t.contains(QStringLiteral("星型分相"))) return kModeStar;
  if (t.contains(QStringLiteral("D型分相"))) return kModeDelta;
  if (t.contains(QStringLiteral("三相三线"))) return kModeThreeWire;
  return kModeSinglePhase;
}

bool recordFromUpload(int item, const QString& reply, tagDATA* out) {
  const QString key = getMid(reply, QStringLiteral("第"), QStringLiteral("条"));
  // "第12条" gives the key "12"; without a key, *out stays untouched.
  if (key.isEmpty()) return false;
  out->nType = item;
  out->nMode = uploadedMode(reply);
  out->strKey = key;
  out->strText = itemName(item) + QStringLiteral("\r\n") + reply;
  return true;
}

QString withTxtExtension(const QString& path) {
  // The comparison is case-sensitive: "a.TXT" becomes "a.TXT.txt".
  return path.endsWith(QStringLiteral(".txt")) ? path : path + QStringLiteral(".txt");
}

QString cleanFileName(const QString& key) {
  QString name;
  // "3/1" becomes "31"; a key of nothing but dropped characters gives an empty name.
  for (QChar c : key)
    if (c != '/' && c.category() != QChar::Other_Control) name += c;
  return name;
}

bool readRecordFile(const QString& path, QString* text, QString* error) {
  QFile f(path);
  // A named pipe or a device is refused at once instead of waiting on it.
  if (!platform::openForReading(f)) {
    *error = QStringLiteral("无法打开文件 %1").arg(path);
    return false;
  }
  if (f.size() > kMaxRecordFileBytes) {
    *error = QStringLiteral("文件 %1 太大，不是测试记录").arg(path);
    return false;
  }
  // Asks for one byte more than the limit, so a file that grew after the size check is still
  // noticed.
  const QByteArray bytes = f.read(kMaxRecordFileBytes + 1);
  if (bytes.size() > kMaxRecordFileBytes) {
    *error = QStringLiteral("文件 %1 太大，不是测试记录").arg(path);
    return false;
  }
  // A failed read can look like a short or empty file, so the error state is checked before *text
  // is set.
  if (f.error() != QFileDevice::NoError) {
    *error = QStringLiteral("读取文件 %1 失败").arg(path);
    return false;
  }
  *text = platform::fromGbk(bytes);
  return true;
}

bool writeRecordFile(const QString& path, const QString& text, QString* error) {
  QString why;
  if (platform::writeFileAtomically(path, platform::toGbk(text), &why)) return true;
  *error =
      QStringLiteral("无法保存文件 %1").arg(path) + (why.isEmpty() ? QString() : QStringLiteral("：") + why);
  return false;
}

}  // namespace varnex
