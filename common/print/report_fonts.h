// Fonts for painted reports, chosen by face among the families installed here,
// with a fallback for Chinese, so no text prints as boxes. A face stands for
// the Windows font a report names: Sans for "Arial", Song for "宋体", Hei for
// "黑体", Kai for "楷体_GB2312". Each face resolves to a list of installed
// families, first the face's own (Latin glyphs of Sans), then CJK families
// for the glyphs the first one lacks. scripts/setup-debian.sh installs
// fonts-arphic-uming (Song), fonts-arphic-ukai (Kai) and fonts-wqy-microhei
// (Hei).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace print {

enum class Face { Sans, Song, Hei, Kai };

// A font of `pixelSize` page pixels (report pixels are 1/96 inch). Needs a
// QGuiApplication.
QFont reportFont(Face face, qreal pixelSize, bool bold = false);

// The same for a window (the preview's "宋体" 12 px, ...).
inline QFont windowFont(Face face, int pixelSize) {
  return reportFont(face, pixelSize);
}

// The installed families the face uses, in order of preference; empty when
// none of its candidates is installed (Qt's own fallback then applies).
QStringList faceFamilies(Face face);

// The face for a Windows family name as reports name them ("Arial", "宋体",
// "楷体_GB2312", "黑体", "SimSun", ...); Sans for any other.
Face faceForFamily(const QString& windowsFamily);

// Points (as the original reports give sizes) to page pixels: pt * 96 / 72.
inline qreal pointsToPixels(qreal points) {
  return points * 96.0 / 72.0;
}

}  // namespace print
