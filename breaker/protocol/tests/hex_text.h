// Bytes as the tests write them: upper-case hex, a blank between bytes.
#pragma once

#include <QByteArray>
#include <QString>

// The hex text of bytes, upper case, blanks between bytes ("F1 AA 55").
inline QString hex(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' ').toUpper());
}
inline QByteArray unhex(const char* text) {
  return QByteArray::fromHex(QByteArray(text));
}
