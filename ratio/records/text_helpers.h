// Small text and time helpers of the reply parser and the input checks.
// Positions are counted from 1, as the instrument's frame layout counts them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace ratoxa {

// From the first "#" up to, not including, the first CR LF after it; empty
// when there is no "#" or no CR LF after it.
QByteArray FirstFrameText(const QByteArray& text);

// Drops everything up to and including the first "#" and returns the rest
// from the next "#" on; empty when no further "#" follows.
QByteArray NextFrameText(const QByteArray& text);

// whole: every character after position n; else count characters after
// position n, or, when count is 0, every character after n but the last.
QByteArray CopyFrom(const QByteArray& text, int n, int count, bool whole);

// The last n characters (the whole text when it is shorter).
QByteArray RightText(const QByteArray& text, int n);
QString RightText(const QString& text, int n);

// yymmddhhmmss -> "yy-mm-dd hh:mm:ss"; groups past the end are empty.
QString TimeDigitsToText(const QString& text);

// "yy-mm-dd hh:mm:ss" and, for default file names, "yy-mm-dd hh-mm-ss".
QString FormatTestTime(const QDateTime& t);
QString FormatFileTime(const QDateTime& t);

// Digits, "." and spaces only (true for an empty text).
bool IsNumericText(const QString& text);

// Space % ( ) * + - . / 0-9 : < > ? A-Z a-z only (true for an empty text).
bool IsPrintableText(const QString& text);
bool IsPrintableChar(QChar c);

// The last one- or two-digit hexadecimal group of the text (see the status
// reply); 0 when the text holds no hexadecimal digit.
int HexStatusValue(const QByteArray& text);

}  // namespace ratoxa
