/*
 * Copies a text one UTF-16 unit at a time, leaving out what XML 1.0 cannot carry, and offers the
 * result as QString or UTF-8.
 */
#include "office/xml_text.h"

namespace office {

QString xmlSafe(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    ushort u = c.unicode();
    if (c.isHighSurrogate()) {
      if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        out += c;
        // Taking the low half here keeps the check below from dropping it.
        out += text[++i];
      }
      continue;
    }
    if (c.isLowSurrogate()) continue;
    if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
    if (u == 0xFFFE || u == 0xFFFF) continue;
    out += c;
  }
  return out;
}

std::string xmlSafeUtf8(const QString& text) {
  return xmlSafe(text).toStdString();
}

}  // namespace office
