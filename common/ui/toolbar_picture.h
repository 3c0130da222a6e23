// The one way the programs draw their tool-bar pictures: a size x size
// picture painted by the program on a clear ground (antialiased), with a
// greyed, half-transparent copy for a disabled button.
#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace ui {

QIcon toolBarPicture(int size, const std::function<void(QPainter&)>& draw);

}  // namespace ui
