// The value lookup every page, the test form and the history upload use: the
// text between the first occurrence of a start marker and the first
// occurrence of an end marker behind it.
#pragma once

#include <QString>

namespace varnex {

// Empty when either marker is missing. The value is verbatim: blanks, units
// and line ends between the markers stay in it.
QString getMid(const QString& source, const QString& start, const QString& end);

}  // namespace varnex
