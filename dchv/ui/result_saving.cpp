/*
 * Writes the text file first and adds the database row only when the file write reports success.
 * The live path tells the operator the outcome of each stage; the upload path returns only a bool.
 */
#include "ui/result_saving.h"

#include "records/result_text.h"
#include "ui/plorn.h"

namespace plorn {

void SaveLiveResult(Plorn& app, const QString& stem, const QString& report, const QString& testMode,
                    const ResultFrame& r) {
  ResultStore& store = app.store();
  QString error;
  switch (store.writeTextFile(stem, report, nullptr, &error)) {
    case ResultStore::FileResult::FolderFailed:
      app.ShowMessage(QStringLiteral("数据保存到本地计算机失败！"));
      return;
    case ResultStore::FileResult::WriteFailed:
      app.ShowMessage(QStringLiteral("数据保到本地计算机存失败！"));
      return;
    case ResultStore::FileResult::Written: break;
  }
  // The text file stays when the row fails, so this message says the data reached the file and
  // appends the database error.
  if (!store.insertRow(liveResultRow(testMode, r), &error)) {
    app.ShowMessage(QStringLiteral("试验数据已保存到文本文件,但写入本地数据库失败！\r\n") + error);
    return;
  }
  app.notifyRowStored();
  app.ShowMessage(QStringLiteral("数据保存到本地计算机成功！"));
}

bool SaveUploadedRecord(Plorn& app, const RecordFrame& r) {
  ResultStore& store = app.store();
  if (store.writeTextFile(fileStem(r.date), uploadedRecordReport(r)) != ResultStore::FileResult::Written)
    return false;
  // A record uploaded before is already in the table (as its text file is
  // already in Data): it is not stored twice.
  bool alreadyStored = false;
  if (!store.insertRowOnce(uploadedRecordRow(r), &alreadyStored)) return false;
  // Only a new row is announced; a repeated record changes nothing in the table, yet still counts
  // as success.
  if (!alreadyStored) app.notifyRowStored();
  return true;
}

}  // namespace plorn
