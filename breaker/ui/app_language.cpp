/*
 * Switches Qt's own texts between Chinese and built-in English, keeping at most one translator
 * installed.
 */
#include "app_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace brevik {

namespace {
std::unique_ptr<QTranslator>& qtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
}  // namespace

bool InstallQtTranslations(bool chinese) {
  std::unique_ptr<QTranslator>& current = qtTranslator();
  // The old translator goes first, so a failed load below leaves English.
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  if (!chinese) return true;
  auto t = std::make_unique<QTranslator>();
  if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(t.get());
  // installTranslator does not take ownership; the static pointer keeps the translator alive.
  current = std::move(t);
  return true;
}

}  // namespace brevik
