// What the main window's New, Open and Save actions do with the test besides
// their dialogs: the folder "Test Record", the dialog texts, and the state
// of the program after a test was opened or saved. The window refreshes
// itself (results, curves, title fields, caption, actions) afterwards.
#pragma once

#include <QString>

namespace brevik {

// AppPath + "Test Record".
QString TestRecordFolder();
// Creates "Test Record" when missing (the save dialog starts there); its path.
QString EnsureTestRecordFolder();
// Where the open dialog starts: "Test Record", or the program's folder when
// it does not exist.
QString OpenDialogFolder();

QString ZudDefaultSuffix();   // "zud"
QString ZudFileFilter();      // "测试数据文件(*.zud)" / "Test File(*.zud)"
QString OpenDialogTitle();    // "打开试验数据" / "Open Test File"
QString SaveDialogTitle();    // "保存当前测试数据" / "Save Test File"

// Opens the chosen file: LoadTestFile; on failure "打开数据文件失败！" /
// "Failed to open test file!" (information icon) and false. On success
// giEndMargin follows the test length, gbSaved is set, gbHasData tells
// whether the working current array holds at least 7 bytes, gsTestName is
// the file name without its folder and the file goes first in the recent
// list.
bool OpenTestFile(const QString& fileName);

// Saves under the chosen name: SaveTestFile; on success gbSaved is set and
// gsTestName is the file name without its folder (the recent list is not
// touched); on failure "保存数据文件失败！" / "Failed to save test file!"
// with the file and what failed on a second line (information icon) and
// false.
bool SaveTestFileAs(const QString& fileName);

}  // namespace brevik
