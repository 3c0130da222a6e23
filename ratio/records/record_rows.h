// How a measurement appears in the record grids and result fields, the
// winding codes and mode texts, and the status codes that mean a bad test.
#pragma once

#include "records/data_center.h"

#include <QStringList>

namespace ratoxa {

// Winding code by list position: high side 0 "D", 1 "Y", 2 "Yn", 3 "Zn",
// any other "Z"; low side the same in small letters.
QString WindingCode(bool highSide, int position);

// The mode text kept with a record: 0 "单相", 1 "Z型", 2 "三相测试".
QString WorkTypeText(int testType);

// The group field: "Y/d 11" when both winding codes are set, else "11".
QString GroupFieldText(const TSampleData& d);
// The group column of the data grid: "Y/d-11", or "11".
QString GroupCellText(const TSampleData& d);

// The header row and one data row (21 columns) of the data grid.
QStringList SampleGridHeader();
QStringList SampleRowCells(const TSampleData& d, int rowNo);

// The header row and one row (3 columns) of the record list.
QStringList IndexGridHeader();
QStringList IndexRowCells(const TSampleData& d, int rowNo);

// 3 over range, 4 connection error, 5 sides swapped, 6 over-current,
// 0x20 hardware error, 0x31/0x32/0x34 phase A/B/C fault, 0x37 all phases.
bool IsFaultStatus(quint8 status);

}  // namespace ratoxa
