// The 32 x 32 toolbar pictures, drawn here: 132 port, 133 thermometer, 134
// exit, 135 records, 138 connect, 139 save, 140 print.
#pragma once

#include <QIcon>

namespace quorvex {

QIcon toolbarIcon(int number);

}  // namespace quorvex
