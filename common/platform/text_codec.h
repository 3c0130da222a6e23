// GBK (code page 936) at the edges of the programs: instrument frames, binary
// test files, ini and translation files all carry texts in GBK; inside, texts
// are QString.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Decodes GBK bytes. A byte sequence that is not GBK becomes U+FFFD; decoding
// stops at the first NUL byte, as the fixed-size text fields are NUL-padded.
QString fromGbk(const QByteArray& bytes);

// Encodes to GBK; a character that GBK lacks becomes '?'.
QByteArray toGbk(const QString& text);

// Length in bytes of the longest prefix of a GBK byte text that fits in
// maxBytes without cutting a double-byte character.
int gbkFitLength(const QByteArray& bytes, int maxBytes);

// Cuts a GBK byte text to at most maxBytes at a character boundary.
QByteArray cutGbk(const QByteArray& bytes, int maxBytes);

// toGbk followed by cutGbk.
QByteArray toGbkCut(const QString& text, int maxBytes);

}  // namespace platform
