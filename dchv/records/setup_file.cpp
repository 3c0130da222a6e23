/*
 * Decodes the bytes of Setup.ini and takes the port name from them; reading the file is left to
 * the caller.
 */
#include "records/setup_file.h"

#include "platform/text_codec.h"

#include <QStringList>

namespace plorn {

bool SetupPortName(const QByteArray& bytes, QString* name) {
  const QStringList lines = platform::fromGbk(bytes).split(QLatin1Char('\n'));
  if (lines.size() < 2) return false;
  QString line = lines[1];
  // Drops the CR of a CRLF ending, which could otherwise count among the nine characters.
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  *name = line.startsWith(QLatin1Char('/')) ? line.trimmed() : line.left(9);
  return !name->trimmed().isEmpty();
}

}  // namespace plorn
