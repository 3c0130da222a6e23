// The record files of the turns-ratio tester: every measurement row of the
// data grid (21 columns, column 0 the row number) written to and read from a
// sectioned key=value text file (GBK, CR LF, one 25-line block per row) or a
// workbook (one sheet: the header row, then one row per measurement, the grid
// columns 0 to 19 as text cells). Column 20 ("接线方式") is in neither.
#pragma once

#include "office/error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ratoxa {

// A data grid row: 21 texts.
using RecordRow = QStringList;
constexpr int kRecordColumns = 21;
constexpr int kFileColumns = 20;  // columns 0 to 19 go to the files

// The folder "测试记录" beside the program, created (one level) when missing.
QString RecordFolder();

// The text file of the rows under the grid's header texts.
QByteArray RecordTextBytes(const QStringList& header, const QList<RecordRow>& rows);

// The rows of a text file. A line's key is the trimmed text before its first
// "="; when that is none of the keys, the first key found anywhere in the
// line (in the order 序号, 额定变比, 组别号, 分接档位, 试品极性, KAB, KBC, KCA, Eab,
// Ebc, Eca, 设备编号, 测试人员, 测试地点, 时间, 模式选择, 高压侧, 低压侧, 每级调压,
// 总分接点). "序号" starts a new row (the first one fills the row that lines
// before it have begun); lines without a key are left out. False when the
// text holds nothing but blanks.
bool ParseRecordText(const QByteArray& gbkText, QList<RecordRow>* rows);

// The workbook: the header and the rows, columns 0 to 19, trimmed, every
// cell text; its 20 columns 9.5 wide, centred, text.
bool WriteRecordWorkbook(const QString& path, const QStringList& header, const QList<RecordRow>& rows,
                         office::Error* error);
// Rows 2 to the used rows of the workbook's active sheet, columns 1 to 20
// (an .xlsx or an old binary .xls).
bool ReadRecordWorkbook(const QString& path, QList<RecordRow>* rows, office::Error* error);

// True when a row holds anything beyond its number (columns 1 to 19): a
// file whose rows hold nothing more (an empty or header-only sheet, a text
// without record lines) holds no records.
bool HoldsRecords(const QList<RecordRow>& rows);

// The record list's three columns of a data row: number, time, device.
QStringList IndexCellsOf(const RecordRow& row);

}  // namespace ratoxa
