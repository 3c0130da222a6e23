// Window texts from the translation files of the folder Lang beside the
// program: "Chinese.lang" and "English.lang", GBK ini files with the section
// Translations and keys "<control name>.Caption" / "<control name>.Hint".
#pragma once

#include "platform/ini_file.h"

#include <QString>

class QWidget;

namespace brevik {

extern const char* const kTranslationsSection;  // "Translations"

// AppPath + "Lang/Chinese.lang" or "Lang/English.lang".
QString TranslationFile(bool chinese);

// One translation file, read once.
class Translations {
 public:
  explicit Translations(const QString& path);
  bool isLoaded() const { return loaded_; }
  // The text for a control, or current when the file or the key is missing.
  QString caption(const QString& name, const QString& current) const;
  QString hint(const QString& name, const QString& current) const;

 private:
  platform::IniFile ini_;
  bool loaded_ = false;
};

// Relabels a window from the translation file of the language. Every child
// with an object name, in creation order: labels, menu items (actions and
// menus), check boxes, buttons, radio buttons, speed buttons (tool buttons
// outside a tool bar) and group boxes (radio groups among them) read
// "<name>.Caption" into their text or title; tool-bar buttons read
// "<name>.Hint" into their tool tip, and actions also read it into their
// status-bar hint. The window's own caption is not touched. A missing file
// or key leaves the texts as they are.
void TranslateForm(bool chinese, QWidget* form);
void TranslateForm(const Translations& t, QWidget* form);

// Switches the desktop's soft keyboard on or off for the window's input;
// where the desktop offers none, nothing happens.
void SetImeKeyboard(bool on, QWidget* window);

}  // namespace brevik
