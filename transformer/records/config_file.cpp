#include "records/config_file.h"

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/program_folder.h"
#include "protocol/command_set.h"

namespace varnex {

QString appFolder() { return platform::programFolder(QStringLiteral("Varnex")) + QLatin1Char('/'); }

QString configPath() { return appFolder() + QStringLiteral("Config.ini"); }

PortSettings readConfig(const QString& path) {
  PortSettings s;
  // A file that is there but cannot be read (no regular file, a named pipe
  // among them) is said once and gives the defaults, as a missing one does.
  QByteArray text;
  if (!platform::readSettingsFile(path, &text)) return s;
  text.truncate(1023);
  const int nul = text.indexOf('\0');
  if (nul >= 0) text.truncate(nul);
  const int semi = text.indexOf(';');
  if (semi < 0) return s;
  s.port = atoiLike(text.left(semi));
  s.baud = atoiLike(text.mid(semi + 1));
  return s;
}

bool writeConfig(int port, int baud, const QString& path) {
  return platform::writeFileAtomically(path, platform::cformatBytes("%d;%d", port, baud));
}

}  // namespace varnex
