// The language of Qt's own texts (standard buttons, file and colour
// dialogs): Chinese from Qt's translations when the program runs in Chinese,
// Qt's built-in English otherwise.
#pragma once

namespace brevik {

// Installs (or, for English, removes) the translator of Qt's own texts; true
// when the texts now speak the language asked for.
bool InstallQtTranslations(bool chinese);

}  // namespace brevik
