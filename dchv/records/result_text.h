// The texts of a finished test and of a stored record: the report shown in
// the result view and written to the text file, the pager's page, the file
// name stem and the six database columns. Numbers are decimal without
// leading zeros; tenths are written without trailing zeros; seconds never
// travel, every time carries a fixed 30.
#pragma once

#include "protocol/frames.h"

#include <QString>

#include <array>

namespace plorn {

// "2010-8-18-14-5-30": the name of the text file without ".txt". The year is
// written with two digits after "20" (2005, not 205).
QString fileStem(const FrameDate& d);
// "2010-8-18 14:5:30"
QString fullTimeText(const FrameDate& d);
// "10-8-18 14:5:30": the time column of a row from a finished test.
QString shortTimeText(const FrameDate& d);

// The report of a finished test for the mode the program entered.
QString resultReport(const QString& testMode, const ResultFrame& r);
// The text of one stored record: the mode text and its values, then the time.
QString recordText(const RecordFrame& r);
// The text file of an uploaded record.
QString uploadedRecordReport(const RecordFrame& r);
// The pager's page; recordNo is the program's own count, not the frame's.
QString pagerText(int recordNo, const RecordFrame& r);

enum class ResultTable { ZLNY, YHXBLQ };
const char* tableName(ResultTable t);

// One row of the local database; column 0, the serial number, is given when
// the row is inserted.
struct ResultRow {
  ResultTable table = ResultTable::ZLNY;
  std::array<QString, 5> columns;  // columns 1..5
};
ResultRow liveResultRow(const QString& testMode, const ResultFrame& r);
ResultRow uploadedRecordRow(const RecordFrame& r);

}  // namespace plorn
