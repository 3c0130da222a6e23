// The toolbar's and the tree's pictures, drawn here.
#pragma once

#include <QIcon>

namespace varnex {

// A 32x32 picture for a toolbar command (32771 ...).
QIcon toolbarIcon(int command);
// The 16x16 picture of a tree node: normal and selected.
QIcon treeNodeIcon();

}  // namespace varnex
