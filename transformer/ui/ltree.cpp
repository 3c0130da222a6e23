/*
 * Builds a tree with fixed top nodes and passes selections and deletions to the frame given by
 * setFrame; without a frame they do nothing. InitTree has to run before AddRecord, which returns
 * null while m_hHistory is unset. AddRecord and RemoveRecord keep m_hTypeNode in step with the
 * type nodes under it.
 */
#include "ui/ltree.h"

#include "platform/window_message.h"
#include "protocol/varnex_types.h"
#include "ui/main_frame.h"
#include "ui/toolbar_icons.h"

#include <QCursor>
#include <QMenu>

namespace varnex {

CLTree::CLTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("m_LTree"));
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setFrameShape(QFrame::StyledPanel);
  setContextMenuPolicy(Qt::CustomContextMenu);
  m_menu = new QMenu(this);
  m_menu->setObjectName(QStringLiteral("menu155"));
  QAction* del = m_menu->addAction(QStringLiteral("删除"));
  del->setObjectName(QStringLiteral("ID_32781"));
  connect(del, &QAction::triggered, this, &CLTree::OnDelete);
  connect(this, &QWidget::customContextMenuRequested, this, [this] { OnRclick(); });
  connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelchanged(); });
}

void CLTree::InitTree() {
  const QIcon icon = treeNodeIcon();
  // Blocks currentItemChanged, so selecting m_hCurrent below does not call the frame while the
  // tree is still being set up.
  const QSignalBlocker quiet(this);
  m_hRoot = new QTreeWidgetItem(this, {QStringLiteral("测试数据")});
  m_hCurrent = new QTreeWidgetItem(m_hRoot, {QStringLiteral("当前数据")});
  m_hHistory = new QTreeWidgetItem(this, {QStringLiteral("历史数据")});
  for (QTreeWidgetItem* i : {m_hRoot, m_hCurrent, m_hHistory}) i->setIcon(0, icon);
  m_hRoot->setExpanded(true);
  m_hHistory->setExpanded(true);
  setCurrentItem(m_hCurrent);
}

QTreeWidgetItem* CLTree::typeNode(int item) const {
  auto it = m_hTypeNode.find(item);
  return it == m_hTypeNode.end() ? nullptr : it->second;
}

QTreeWidgetItem* CLTree::AddRecord(int item, const QString& key) {
  if (itemName(item).isEmpty() || !m_hHistory) return nullptr;
  m_hHistory->setExpanded(true);
  QTreeWidgetItem* type = typeNode(item);
  if (!type) {
    type = new QTreeWidgetItem(m_hHistory, {itemName(item)});
    type->setIcon(0, treeNodeIcon());
    m_hTypeNode[item] = type;
  }
  auto* leaf = new QTreeWidgetItem(type, {key});
  leaf->setIcon(0, treeNodeIcon());
  type->setExpanded(true);
  viewport()->update();
  return leaf;
}

// The caller's leaf pointer is dead after this call. When the last leaf goes, the type node goes
// too, and its map entry with it; a stale entry would make the next AddRecord hang a leaf on a
// deleted node.
void CLTree::RemoveRecord(int item, QTreeWidgetItem* leaf) {
  delete leaf;
  QTreeWidgetItem* type = typeNode(item);
  if (type && type->childCount() == 0) {
    delete type;
    m_hTypeNode.erase(item);
  }
  viewport()->update();
}

void CLTree::OnRclick() {
  platform::postWindowMessage(this, WM_TREE_MENU);
}

bool CLTree::event(QEvent* e) {
  if (const platform::WindowMessage* m = platform::WindowMessage::from(e)) {
    if (m->message == WM_TREE_MENU) {
      OnShowMenu();
      return true;
    }
  }
  return QTreeWidget::event(e);
}

void CLTree::OnShowMenu() {
  QTreeWidgetItem* node = currentItem();
  // An empty history node has no children either, so the child count alone would let it through as
  // a leaf; it is named here for that reason.
  if (!node || node->childCount() > 0 || node == m_hCurrent || node == m_hHistory) return;
  m_menu->popup(QCursor::pos());
}

void CLTree::OnDelete() {
  // The frame removes both the leaf and its record, calling back into RemoveRecord.
  if (m_pFrame) m_pFrame->DeleteRecord();
}

void CLTree::OnSelchanged() {
  if (m_pFrame) m_pFrame->ShowSelectedRecord();
}

}  // namespace varnex
