// Texts on their way into XML: UTF-8 with the characters XML forbids removed
// (controls other than tab, LF and CR; U+FFFE, U+FFFF; unpaired surrogates).
// The XML writer escapes "<", "&" and quotes.
#pragma once

#include <QString>

#include <string>

namespace office {

QString xmlSafe(const QString& text);
std::string xmlSafeUtf8(const QString& text);

}  // namespace office
