/*
 * Backs the dialogs for opening and saving a test: the helpers supply the start folder, suffix,
 * filter and titles, then OpenTestFile or SaveTestFileAs takes the chosen name. Both show their
 * own message box on failure and return false before gbSaved and gsTestName are set here. A caller
 * therefore needs only the return value to decide whether to refresh.
 */
#include "records/test_file_actions.h"

#include "platform/message_box.h"
#include "records/program_state.h"
#include "records/recent_files.h"
#include "records/zud_file.h"

#include <QDir>
#include <QFileInfo>

namespace brevik {

QString TestRecordFolder() {
  if (AppPath.isEmpty()) InitProgramState();
  return AppPath + QStringLiteral("Test Record");
}

QString EnsureTestRecordFolder() {
  const QString dir = TestRecordFolder();
  QDir().mkpath(dir);
  return dir;
}

QString OpenDialogFolder() {
  // TestRecordFolder also fills an empty AppPath, so it has to run before the fallback below reads
  // AppPath.
  const QString dir = TestRecordFolder();
  if (QFileInfo(dir).isDir()) return dir;
  return QDir::cleanPath(AppPath);
}

QString ZudDefaultSuffix() { return QStringLiteral("zud"); }

QString ZudFileFilter() {
  return LangText("测试数据文件(*%1)", "Test File(*%1)").arg(QStringLiteral(".zud"));
}

QString OpenDialogTitle() { return LangText("打开试验数据", "Open Test File"); }

QString SaveDialogTitle() { return LangText("保存当前测试数据", "Save Test File"); }

bool OpenTestFile(const QString& fileName) {
  if (!LoadTestFile(fileName)) {
    platform::messageBox(nullptr, LangText("打开数据文件失败！", "Failed to open test file!"),
                         ProductTitle(), platform::MsgIcon::Information);
    return false;
  }
  giEndMargin = EndMarginFor(gTestRecord);
  gbSaved = true;
  // The head takes 6 bytes, so an array that is empty or holds only a head counts as no data.
  gbHasData = gCurrentData.size() >= 7;
  gsTestName = QFileInfo(fileName).fileName();
  AddRecentFile(fileName);
  return true;
}

bool SaveTestFileAs(const QString& fileName) {
  QString why;
  if (!SaveTestFile(fileName, &why)) {
    // What failed, with the file, on a second line.
    platform::messageBox(nullptr,
                         LangText("保存数据文件失败！", "Failed to save test file!") + QStringLiteral("\n") +
                             QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + why,
                         ProductTitle(), platform::MsgIcon::Information);
    return false;
  }
  gbSaved = true;
  gsTestName = QFileInfo(fileName).fileName();
  return true;
}

}  // namespace brevik
