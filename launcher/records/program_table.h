// Which program each button of the launcher starts. The suite's programs are
// installed side by side, so each one defaults to the file of its name in the
// launcher's own folder. A site can point a button elsewhere, in this order:
//   - the environment variable LANTORA_<NAME> (LANTORA_BREVIK=/opt/x/Brevik);
//   - the key <Name> of section [Programs] in Lantora.ini beside the launcher
//     (a relative path is taken from the launcher's folder).
// The calculator is the first of the usual desktop calculators found on the
// PATH (absolute entries only), unless LANTORA_CALCULATOR or the key
// Calculator names one.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace lantora {

// The programs behind the eight picture buttons, in the order of the
// buttons on the screen (left to right, top row first).
const QStringList& ProgramNames();

// The calculators looked for on the PATH, in this order.
const QStringList& CalculatorNames();

class ProgramTable {
 public:
  using Environment = std::function<QString(const QString& name)>;

  // launcherFolder: where the launcher lies (its programs beside it and
  // Lantora.ini). env reads one environment variable; path is the PATH list.
  ProgramTable(const QString& launcherFolder, Environment env, const QString& path);
  // The launcher's own folder, the process environment and PATH.
  static ProgramTable ForThisProcess();

  const QString& launcherFolder() const { return folder_; }
  // The path a button's program is started by; empty for an unknown name.
  QString programPath(const QString& name) const;
  // The calculator's absolute path; empty when none was found.
  QString calculatorPath() const;

 private:
  QString override(const QString& key) const;

  QString folder_;
  Environment env_;
  QString path_;
  std::map<QString, QString> ini_;  // lower-case key -> value from Lantora.ini
};

// The first executable file called one of names in the absolute folders of
// the PATH list (relative and empty entries are skipped); empty if none.
QString FindOnPath(const QStringList& names, const QString& pathList);

}  // namespace lantora
