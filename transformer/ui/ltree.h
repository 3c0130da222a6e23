// CLTree: the record tree on the left of the window: "测试数据" with
// "当前数据" under it, and "历史数据" for the records uploaded from the
// instrument.
#pragma once

#include <QTreeWidget>

namespace varnex {

class CLTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CLTree(QWidget* parent = nullptr);
  void InitTree();

  QTreeWidgetItem* m_hRoot = nullptr;     // 测试数据
  QTreeWidgetItem* m_hCurrent = nullptr;  // 当前数据
  QTreeWidgetItem* m_hHistory = nullptr;  // 历史数据
};

}  // namespace varnex
