// The start of every program of the suite (suite_platform_ui): its
// application name, its real message boxes, and Qt's own translations, so
// that the standard buttons and dialogs (是 / 否 / 确定 / 取消, the file
// dialog's "查找范围") speak the operator's language.
//
// No application display name is set: on a desktop Qt would append
// " — <display name>" to every window and box caption, and the programs give
// their captions whole.
#pragma once

#include <QString>

namespace platform {

// Sets the application name (without a display name), installs the real
// message box (installMessageBoxDialog) and Qt's translations for Chinese, or
// for English when `chinese` is false. Call it once, right after the
// QApplication is made.
void setUpApplication(const QString& name, bool chinese = true);

// Installs Qt's translations of its standard texts for Chinese (zh_CN) or
// English, replacing the ones this function installed before. They are read
// from Qt's translation folder (Debian package qt6-translations-l10n), else
// from the folder "translations" beside the program. Returns false, with one
// warning on standard error, when they are not found: Qt's texts stay English.
bool installQtTranslations(bool chinese);

}  // namespace platform
