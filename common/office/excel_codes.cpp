/*
 * Translates between spreadsheet notation and the layer's own types, without touching any
 * workbook. Unusable range or column input gives an invalid range, 0 or an empty string instead of
 * an error, so callers test the result. Unknown style codes fall back to a default.
 */
#include "office/excel_codes.h"

#include <QRegularExpression>

namespace office {

// Letters are base-26 digits from 1 to 26, with no zero: "XFD" is 24*676 + 6*26 + 4 = 16384, while
// "XFE" exceeds the limit and gives 0.
int columnNumber(const QString& letters) {
  if (letters.isEmpty() || letters.size() > 3) return 0;
  int n = 0;
  for (QChar c : letters) {
    char l = c.toUpper().toLatin1();
    if (l < 'A' || l > 'Z') return 0;
    n = n * 26 + (l - 'A' + 1);
  }
  return n <= kMaxColumns ? n : 0;
}

// Corners may come in any order: "B3:A1" gives rows 1 to 3, columns 1 to 2. A single cell is its
// own second corner.
CellRange parseRange(const QString& text) {
  static const QRegularExpression re(
      QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})(?::\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7}))?$"));
  QRegularExpressionMatch m = re.match(text.trimmed());
  if (!m.hasMatch()) return {};
  int c1 = columnNumber(m.captured(1)), r1 = m.captured(2).toInt();
  int c2 = c1, r2 = r1;
  if (m.lastCapturedIndex() >= 4 && !m.captured(3).isEmpty()) {
    c2 = columnNumber(m.captured(3));
    r2 = m.captured(4).toInt();
  }
  if (c1 == 0 || c2 == 0 || r1 < 1 || r2 < 1 || r1 > kMaxRows || r2 > kMaxRows) return {};
  return {qMin(r1, r2), qMin(c1, c2), qMax(r1, r2), qMax(c1, c2)};
}

namespace {
QString upperColumn(int c) {
  QString s;
  while (c > 0) {
    // The -1 is needed because the digits have no zero: 28 gives B, then 27 / 26 = 1 gives A, so
    // "AB"; 26 stays "Z".
    s.prepend(QChar('A' + (c - 1) % 26));
    c = (c - 1) / 26;
  }
  return s;
}
}  // namespace

QString rangeText(const CellRange& r) {
  QString first = upperColumn(r.firstColumn) + QString::number(r.firstRow);
  if (r.firstRow == r.lastRow && r.firstColumn == r.lastColumn) return first;
  return first + ':' + upperColumn(r.lastColumn) + QString::number(r.lastRow);
}

QString ColumnLetters(int column) {
  // Two letters end at 702: high is 26 there, giving "zz", and one more column would run past 'z'.
  if (column < 1 || column > 702) return {};
  QString s;
  int high = (column - 1) / 26;
  if (high != 0) s += QChar('a' + high - 1);
  s += QChar('a' + (column - 1) % 26);
  return s;
}

bool isValidSheetName(const QString& name, QString* why) {
  QString reason;
  if (name.isEmpty() || name.toUcs4().size() > 31)
    reason = QStringLiteral("a sheet name has 1 to 31 characters");
  else if (name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))))
    reason = QStringLiteral("a sheet name cannot hold any of []:*?/\\");
  else if (name.startsWith('\'') || name.endsWith('\''))
    reason = QStringLiteral("a sheet name cannot begin or end with an apostrophe");
  // Also written on success, when it becomes empty; otherwise it names the first rule broken.
  if (why) *why = reason;
  return reason.isEmpty();
}

Rgb excelColor(int n) {
  // Red sits in the lowest byte, so 255 becomes 0xFFFF0000. Bits above the third byte are dropped.
  const Rgb red = n & 0xFF, green = (n >> 8) & 0xFF, blue = (n >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

Line lineForWeight(int weight) {
  switch (weight) {
    case 4:
    case -4138:
      return Line::Thick;
    // An unknown weight still draws a line; only lineForLineStyle can give None.
    default:
      return Line::Thin;
  }
}

Line lineForLineStyle(int style) {
  return style == 0 || style == -4142 ? Line::None : Line::Thin;
}

HAlign alignmentFor(int code) {
  switch (code) {
    case 3:
    case -4108:
      return HAlign::Center;
    case 2:
    case -4131:
      return HAlign::Left;
    case 4:
    case -4152:
      return HAlign::Right;
    default:
      return HAlign::General;
  }
}

}  // namespace office
