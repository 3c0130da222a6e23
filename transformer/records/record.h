// The test record that the record tree, the test form, the device link's
// record array and the record files carry.
#pragma once

#include <QString>

namespace varnex {

// One test record.
struct tagDATA {
  int nType = 0;
  int nMode = 0;
  QString strKey;
  QString strText;
};

}  // namespace varnex
