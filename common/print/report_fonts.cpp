/*
 * Chooses fonts for a face among the families installed on the machine. faceFamilies filters a
 * fixed preference list by what is installed and caches the result per face; reportFont puts that
 * list into a QFont, so Qt can take a glyph from a later family when the first lacks it.
 * faceForFamily goes from a family name to a face.
 */
#include "print/report_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace print {
namespace {

// Candidates in order of preference; the Windows names come first so a
// machine that has them uses them.
QStringList candidates(Face face) {
  const QStringList song = {"SimSun",
                            "NSimSun",
                            "AR PL UMing CN",
                            "AR PL UMing TW",
                            "Noto Serif CJK SC",
                            "WenQuanYi Micro Hei",
                            "Noto Sans CJK SC",
                            "Droid Sans Fallback"};
  const QStringList hei = {"SimHei",           "Microsoft YaHei", "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
                           "Noto Sans CJK SC", "AR PL UMing CN",  "Droid Sans Fallback"};
  const QStringList latin = {"Arial", "Liberation Sans", "DejaVu Sans", "FreeSans"};
  switch (face) {
    case Face::Sans:
      return latin + song;
    case Face::Song:
      return song;
    case Face::Hei:
      return hei;
    case Face::Kai:
      return QStringList{"KaiTi_GB2312", "KaiTi", "AR PL UKai CN", "AR PL UKai TW"} + song;
  }
  return latin;
}

}  // namespace

QStringList faceFamilies(Face face) {
  static QMutex lock;
  static QHash<int, QStringList> cache;
  // The lock covers the lookup, the font query and the insert. The list is returned by value, so
  // callers hold no reference into the cache.
  QMutexLocker guard(&lock);
  auto it = cache.find(static_cast<int>(face));
  if (it != cache.end()) return *it;
  const QStringList installed = QFontDatabase::families();
  QStringList found;
  for (const QString& name : candidates(face)) {
    if (installed.contains(name, Qt::CaseInsensitive) && !found.contains(name, Qt::CaseInsensitive))
      found << name;
  }
  // An empty list is cached as well, and a font installed later is not noticed for a face that was
  // already looked up.
  cache.insert(static_cast<int>(face), found);
  return found;
}

QFont reportFont(Face face, qreal pixelSize, bool bold) {
  QFont font;
  const QStringList families = faceFamilies(face);
  if (!families.isEmpty()) font.setFamilies(families);
  font.setStyleHint(face == Face::Sans ? QFont::SansSerif : QFont::Serif);
  // QFont takes whole pixel sizes above zero: 13.4 becomes 13, and 0.3 becomes 1.
  font.setPixelSize(qMax(1, qRound(pixelSize)));
  font.setBold(bold);
  return font;
}

Face faceForFamily(const QString& windowsFamily) {
  const QString f = windowsFamily.trimmed();
  // The tests run in order and mostly match parts of names: "微软雅黑" gives Hei through its last
  // character, and "NSimSun" gives Song through "SimSun".
  if (f.contains(QString::fromUtf8("楷")) || f.startsWith("Kai", Qt::CaseInsensitive)) return Face::Kai;
  if (f.contains(QString::fromUtf8("黑")) || f.compare("SimHei", Qt::CaseInsensitive) == 0) return Face::Hei;
  if (f.contains(QString::fromUtf8("宋")) || f.contains("SimSun", Qt::CaseInsensitive)) return Face::Song;
  return Face::Sans;
}

}  // namespace print
