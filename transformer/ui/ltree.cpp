#include "ui/ltree.h"

#include "ui/toolbar_icons.h"

namespace varnex {

CLTree::CLTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("m_LTree"));
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setFrameShape(QFrame::StyledPanel);
}

void CLTree::InitTree() {
  const QIcon icon = treeNodeIcon();
  m_hRoot = new QTreeWidgetItem(this, {QStringLiteral("测试数据")});
  m_hCurrent = new QTreeWidgetItem(m_hRoot, {QStringLiteral("当前数据")});
  m_hHistory = new QTreeWidgetItem(this, {QStringLiteral("历史数据")});
  for (QTreeWidgetItem* i : {m_hRoot, m_hCurrent, m_hHistory}) i->setIcon(0, icon);
  m_hRoot->setExpanded(true);
  m_hHistory->setExpanded(true);
  setCurrentItem(m_hCurrent);
}

}  // namespace varnex
