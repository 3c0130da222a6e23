// The transformer tester's shared vocabulary: test items and wiring modes, as
// the instrument numbers them, and their names.
#pragma once

#include <QString>

namespace varnex {

// Test items as the instrument numbers them; they are also the bits of the
// item mask that "#M?" answers.
enum TestItem : int {
  kItemNone = 0,
  kItemShortCircuit = 1,  // 短路阻抗
  kItemCapacity = 2,      // 容量分析
  kItemNoLoad = 4,        // 空载损耗
  kItemLoadLoss = 8,      // 负载损耗
};

// Wiring modes, the index of the mode list's entry.
enum WiringMode : int {
  kModeNone = 0,
  kModeStar = 1,         // 星形分相
  kModeDelta = 2,        // D形分相
  kModeThreeWire = 3,    // 三相三线
  kModeSinglePhase = 4,  // 单相
};

// The name of a test item ("短路阻抗" ...), empty for anything else.
QString itemName(int item);
// The item a name stands for: the three first names give 1, 2 and 4, any
// other text 8 (the way the tree and the test form read a node's text).
int itemFromName(const QString& name);
// "星形分相", "D形分相", "三相三线", "单相"; "请选择" for 0.
QString modeName(int mode);

}  // namespace varnex
