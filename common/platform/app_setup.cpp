/*
 * Gives a Qt program its name, its message boxes and Qt's own texts in Chinese or English. One
 * translator is kept for the whole process, so a later call for another language takes the
 * previous one out before it looks for the new catalogue.
 */
#include "platform/app_setup.h"

#include "platform/message_box_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <memory>

namespace platform {
namespace {

// The translator this module installed last; replaced on a language change.
std::unique_ptr<QTranslator>& installed() {
  // Owns the translator, because QCoreApplication keeps just a pointer to what is installed.
  static std::unique_ptr<QTranslator> t;
  return t;
}

}  // namespace

bool installQtTranslations(bool chinese) {
  if (!QCoreApplication::instance()) return false;
  auto& current = installed();
  // The old translator goes before the new one is sought, so a failed search leaves Qt's built-in
  // English, not the previous language.
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  const QLocale locale =
      chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English, QLocale::UnitedStates);
  const QStringList folders = {
      QLibraryInfo::path(QLibraryInfo::TranslationsPath),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
  auto t = std::make_unique<QTranslator>();
  for (const QString& folder : folders) {
    // "qt_<locale>" is the meta catalogue: it loads qtbase and the other
    // modules' catalogues of that language.
    if (t->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
      QCoreApplication::installTranslator(t.get());
      current = std::move(t);
      return true;
    }
  }
  std::fprintf(stderr, "%s: Qt's %s translations not found in %s (package qt6-translations-l10n)\n",
               qPrintable(QCoreApplication::applicationName()), chinese ? "Chinese" : "English",
               qPrintable(folders.join(QStringLiteral(", "))));
  return false;
}

// The name comes first because the warning about missing translations prints it. That failure is
// not passed on.
void setUpApplication(const QString& name, bool chinese) {
  QCoreApplication::setApplicationName(name);
  installMessageBoxDialog();
  installQtTranslations(chinese);
}

}  // namespace platform
