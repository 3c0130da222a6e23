// CLTree: the record tree on the left of the window: "测试数据" with
// "当前数据" under it, and "历史数据" with one node per test item holding a
// leaf per record uploaded from the instrument (the leaf's text is the
// record's key). A type node exists only while it holds leaves. Selecting a
// node shows its record; a right click offers "删除" for a record leaf.
#pragma once

#include <QTreeWidget>

#include <map>

class QMenu;

namespace varnex {

class CMainFrame;

// Posted by the tree to itself after a right click (WM_USER + 101).
constexpr int WM_TREE_MENU = 0x0400 + 101;

class CLTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CLTree(QWidget* parent = nullptr);
  void setFrame(CMainFrame* frame) { m_pFrame = frame; }

  void InitTree();
  // Adds a leaf for a record of item 1, 2, 4 or 8 (other items add nothing),
  // creating the item's type node when it is the first; returns the leaf.
  QTreeWidgetItem* AddRecord(int item, const QString& key);
  // Removes the leaf, and the type node once it is empty.
  void RemoveRecord(int item, QTreeWidgetItem* leaf);
  QTreeWidgetItem* typeNode(int item) const;

  void OnRclick();
  // The delete menu for the selected node (not the one under the cursor).
  void OnShowMenu();
  void OnDelete();
  void OnSelchanged();

  QTreeWidgetItem* m_hRoot = nullptr;     // 测试数据
  QTreeWidgetItem* m_hCurrent = nullptr;  // 当前数据
  QTreeWidgetItem* m_hHistory = nullptr;  // 历史数据
  std::map<int, QTreeWidgetItem*> m_hTypeNode;
  QMenu* m_menu = nullptr;  // menu 155: "删除" (ID_32781)

 protected:
  bool event(QEvent* e) override;

 private:
  CMainFrame* m_pFrame = nullptr;
};

}  // namespace varnex
