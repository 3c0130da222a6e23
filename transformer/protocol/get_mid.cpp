/*
 * Cuts out the text between two markers, looking for the end marker only behind the start marker.
 */
#include "protocol/get_mid.h"

namespace varnex {

QString getMid(const QString& source, const QString& start, const QString& end) {
  const int at = source.indexOf(start);
  if (at < 0) return QString();
  const int from = at + start.size();
  const int to = source.indexOf(end, from);
  if (to < 0) return QString();
  return source.mid(from, to - from);
}

}  // namespace varnex
