// The busy window's animation: four 32 x 32 hourglass pictures, drawn here.
#pragma once

#include <QPixmap>
#include <vector>

namespace ui {

std::vector<QPixmap> hourglassFrames();

}  // namespace ui
