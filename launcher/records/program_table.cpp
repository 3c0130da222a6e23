#include "records/program_table.h"

#include "platform/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lantora {

const QStringList& ProgramNames() {
  static const QStringList names = {"Brevik",  "Sorvani", "Plorn",  "ZevovIvivoz",
                                    "Quorvex", "Ratoxa",  "Varnex", "Pellix"};
  return names;
}

const QStringList& CalculatorNames() {
  static const QStringList names = {"gnome-calculator", "kcalc",        "mate-calc", "galculator",
                                    "qalculate-gtk",    "qalculate-qt", "xcalc"};
  return names;
}

ProgramTable::ProgramTable(const QString& launcherFolder, Environment env, const QString& path)
    : folder_(QDir::cleanPath(launcherFolder)), env_(std::move(env)), path_(path) {
  platform::IniFile ini(folder_ + QStringLiteral("/Lantora.ini"));
  for (const QString& key : ini.keys(QStringLiteral("Programs"))) {
    const QString value = ini.readString(QStringLiteral("Programs"), key, QString());
    if (!value.isEmpty()) ini_[key.toLower()] = value;
  }
}

ProgramTable ProgramTable::ForThisProcess() {
  return ProgramTable(
      QCoreApplication::applicationDirPath(),
      [](const QString& name) { return qEnvironmentVariable(qPrintable(name)); },
      qEnvironmentVariable("PATH"));
}

QString ProgramTable::override(const QString& key) const {
  QString value = env_ ? env_(QStringLiteral("LANTORA_") + key.toUpper()) : QString();
  if (value.isEmpty()) {
    auto it = ini_.find(key.toLower());
    if (it != ini_.end()) value = it->second;
  }
  if (value.isEmpty()) return {};
  if (QDir::isRelativePath(value)) value = folder_ + QLatin1Char('/') + value;
  return QDir::cleanPath(value);
}

QString ProgramTable::programPath(const QString& name) const {
  if (!ProgramNames().contains(name)) return {};
  const QString chosen = override(name);
  return chosen.isEmpty() ? folder_ + QLatin1Char('/') + name : chosen;
}

QString ProgramTable::calculatorPath() const {
  const QString chosen = override(QStringLiteral("Calculator"));
  return chosen.isEmpty() ? FindOnPath(CalculatorNames(), path_) : chosen;
}

QString FindOnPath(const QStringList& names, const QString& pathList) {
  const QStringList folders = pathList.split(QLatin1Char(':'));
  for (const QString& name : names) {
    for (const QString& folder : folders) {
      // A relative entry (or an empty one, the current folder) would make
      // the result depend on where the launcher was started from.
      if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) continue;
      const QFileInfo fi(QDir(folder).filePath(name));
      if (fi.isFile() && fi.isExecutable()) return QDir::cleanPath(fi.absoluteFilePath());
    }
  }
  return {};
}

}  // namespace lantora
