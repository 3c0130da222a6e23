// The instrument's title block: read (F3) and write (F2) over the link in
// use, RS-232 with a busy window or one USB exchange. Failures are told to
// the operator through the link host ("读取表头内容失败！", "设置表头内容失败！").
#pragma once

#include "records/test_record.h"

namespace brevik {

// Reads the eight titles and the factory date into *record (nothing else
// of it changes). False, with the message shown, when the exchange failed
// or the reply was not a whole title block; *record is then unchanged.
bool ReadTitleBlock(TDataTableType* record);

// Writes the record's eight titles and factory date to the instrument. False,
// with the message shown, when the write failed or the instrument refused it.
bool WriteTitleBlock(const TDataTableType& record);

}  // namespace brevik
