/*
 * Resolves a port name in steps: a path passes through as it is, a COM name is reduced to its
 * number and rebuilt as a plain key, and that key is looked up in the environment table, then in
 * ports.ini, before the numbered default applies.
 */
#include "platform/port_names.h"

#include "platform/ini_file.h"
#include "platform/program_folder.h"

#include <QRegularExpression>

namespace platform {

int portNumberOf(const QString& name) {
  static const QRegularExpression re(QStringLiteral("^(?:\\\\\\\\[.?]\\\\)?COM(\\d{1,3})$"),
                                     QRegularExpression::CaseInsensitiveOption);
  QRegularExpressionMatch m = re.match(name.trimmed());
  if (!m.hasMatch()) return 0;
  int n = m.captured(1).toInt();
  // The pattern admits any one to three digits, so COM0 and COM256 to COM999 match and are turned
  // into 0 here.
  return n >= 1 && n <= 255 ? n : 0;
}

QString portNameForNumber(int number) { return QStringLiteral("COM%1").arg(number); }

QString devicePathForPort(const QString& name) {
  const QString t = name.trimmed();
  if (t.startsWith('/')) return t;
  const int n = portNumberOf(t);
  if (n == 0) return QString();
  // Rebuilding the name drops prefix, letter case and leading zeros: "\\.\com03" is looked up as
  // COM3.
  const QString key = portNameForNumber(n);
  // SUITE_PORTS (or SUITE_PORTS_<PROGRAM>): "COM3=/dev/pts/7;COM4=..."; an
  // entry "*=path" stands for every COM port the table does not name.
  const QString env = programEnvironment("SUITE_PORTS");
  QString any;
  for (const QString& entry : env.split(';', Qt::SkipEmptyParts)) {
    int eq = entry.indexOf('=');
    if (eq <= 0) continue;
    const QString left = entry.left(eq).trimmed();
    if (left.compare(key, Qt::CaseInsensitive) == 0) return entry.mid(eq + 1).trimmed();
    // Only remembered, since an exact entry further on must still win.
    if (left == QLatin1String("*") && any.isEmpty()) any = entry.mid(eq + 1).trimmed();
  }
  if (!any.isEmpty()) return any;
  IniFile table(configFolder() + "/ports.ini");
  QString mapped = table.readString("Ports", key, QString());
  if (!mapped.isEmpty()) return mapped;
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

}  // namespace platform
