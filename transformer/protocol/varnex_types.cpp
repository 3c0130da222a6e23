/*
 * Translates item and mode numbers to their Chinese names, and item names back to numbers.
 */
#include "protocol/varnex_types.h"

namespace varnex {

QString itemName(int item) {
  switch (item) {
    case kItemShortCircuit: return QStringLiteral("短路阻抗");
    case kItemCapacity: return QStringLiteral("容量分析");
    case kItemNoLoad: return QStringLiteral("空载损耗");
    case kItemLoadLoss: return QStringLiteral("负载损耗");
  }
  return QString();
}

int itemFromName(const QString& name) {
  if (name == QStringLiteral("短路阻抗")) return kItemShortCircuit;
  if (name == QStringLiteral("容量分析")) return kItemCapacity;
  if (name == QStringLiteral("空载损耗")) return kItemNoLoad;
  // The way back is not an exact inverse: itemName(0) is empty, and an empty name gives 8 here.
  return kItemLoadLoss;
}

QString modeName(int mode) {
  switch (mode) {
    case kModeStar: return QStringLiteral("星形分相");
    case kModeDelta: return QStringLiteral("D形分相");
    case kModeThreeWire: return QStringLiteral("三相三线");
    case kModeSinglePhase: return QStringLiteral("单相");
  }
  // Out-of-range modes get this prompt as well as 0.
  return QStringLiteral("请选择");
}

}  // namespace varnex
