/*
 * Turns grid rows into GBK text or a one-sheet workbook and back again. Both readers return rows
 * of the full 21 texts with column 20 left empty, and replace the caller's list only on success.
 * The text writer takes its captions from the caller's header while the parser knows them from
 * kKeys, so the two must agree for a file to read back. A successful read can still yield no
 * measurement, which HoldsRecords tells apart.
 */
#include "records/record_files.h"

#include "office/workbook.h"
#include "office/workbook_reader.h"
#include "platform/program_folder.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QRegularExpression>

namespace ratoxa {

namespace {

QString u(const char* text) {
  return QString::fromUtf8(text);
}

// The keys of a text file and the grid column each one fills, in the order
// the old program tested them.
struct Key {
  const char* text;
  int column;
};
// The order matters for lines without an exact key: one that holds both KAB and 时间 fills column 5,
// as KAB stands first.
const Key kKeys[] = {{"序号", 0},      {"额定变比", 1},  {"组别号", 2},    {"分接档位", 3},
                     {"试品极性", 4},  {"KAB", 5},       {"KBC", 6},       {"KCA", 7},
                     {"Eab", 8},       {"Ebc", 9},       {"Eca", 10},      {"设备编号", 11},
                     {"测试人员", 12}, {"测试地点", 13}, {"时间", 14},     {"模式选择", 15},
                     {"高压侧", 16},   {"低压侧", 17},   {"每级调压", 18}, {"总分接点", 19}};

RecordRow emptyRow() {
  return RecordRow(kRecordColumns, QString());
}

}  // namespace

QString RecordFolder() {
  QString folder = platform::programFile(QStringLiteral("Ratoxa"), u("测试记录"));
  // mkdir also returns false for a folder that already exists, so the path is returned whatever it
  // reports.
  QDir().mkdir(folder);
  return folder;
}

QByteArray RecordTextBytes(const QStringList& header, const QList<RecordRow>& rows) {
  QString out;
  auto line = [&](int column, const RecordRow& row) {
    // A column missing from a short row gives an empty value through value(), so the line is still
    // written and the block keeps its length.
    out += header.value(column).trimmed() + '=' + row.value(column).trimmed() + "\r\n";
  };
  auto section = [&](const char* name) { out += '[' + u(name) + "]\r\n"; };
  for (const RecordRow& row : rows) {
    line(0, row);
    section("测试参数");
    for (int c = 1; c <= 10; ++c) line(c, row);
    section("系统设置");
    for (int c = 11; c <= 14; ++c) line(c, row);
    section("测试设置");
    for (int c = 15; c <= 19; ++c) line(c, row);
    // The two blank lines complete the block: 1 number line, 3 section lines, 19 value lines and
    // these 2 make 25.
    out += "\r\n\r\n";
  }
  return platform::toGbk(out);
}

bool ParseRecordText(const QByteArray& gbkText, QList<RecordRow>* rows) {
  const QString text = platform::fromGbk(gbkText);
  if (text.trimmed().isEmpty()) return false;
  // One row exists from the start, so that keys met before the first 序号 have a row to go to. Text
  // without a known key therefore returns true with a single empty row.
  QList<RecordRow> out{emptyRow()};
  int blocks = 0;
  const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (const QString& lineText : lines) {
    const int eq = lineText.indexOf('=');
    const QString exact = eq >= 0 ? lineText.left(eq).trimmed() : QString();
    const Key* key = nullptr;
    for (const Key& k : kKeys)
      if (exact == u(k.text)) key = &k;
    if (!key)
      for (const Key& k : kKeys)
        if (lineText.contains(u(k.text))) {
          key = &k;
          break;
        }
    // Section lines such as [测试参数] contain none of the keys and drop out here, as do blank lines.
    if (!key) continue;
    // The value is kept untrimmed, and a key without "=" gives an empty one. A key repeated within
    // a row overwrites the earlier value.
    const QString value = eq >= 0 ? lineText.mid(eq + 1) : QString();
    if (key->column == 0) {
      if (blocks > 0) out.append(emptyRow());
      ++blocks;
    }
    out.last()[key->column] = value;
  }
  *rows = out;
  return true;
}

bool WriteRecordWorkbook(const QString& path, const QStringList& header, const QList<RecordRow>& rows,
                         office::Error* error) {
  office::Workbook book;
  office::Sheet& s = book.addSheet(QStringLiteral("Sheet1"));
  s.setDefaultColumnWidth(9.5);
  s.setAllAlignment(office::alignmentFor(3));
  // "@" is the spreadsheet's text format; it keeps an entry such as 0.400 from being treated as
  // the number 0.4.
  s.setAllNumberFormat(QStringLiteral("@"));
  // The sheet declares the columns it holds, not every column a workbook can.
  s.setColumnCount(kFileColumns);
  // Sheet rows and columns count from 1 and row 1 is the header, so rows[0] lands in sheet row 2.
  for (int c = 0; c < kFileColumns; ++c) s.setText(1, c + 1, header.value(c).trimmed());
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < kFileColumns; ++c) s.setText(r + 2, c + 1, rows[r].value(c).trimmed());
  return book.save(path, error);
}

bool ReadRecordWorkbook(const QString& path, QList<RecordRow>* rows, office::Error* error) {
  office::WorkbookReader reader;
  if (!reader.open(path, error)) return false;
  // For a used row count of 0 or 1 the loop does not run, and the result is an empty list with
  // true.
  const int n = reader.usedRowCount() - 1;  // the first row holds the headers
  QList<RecordRow> out;
  for (int r = 1; r <= n; ++r) {
    RecordRow row = emptyRow();
    for (int c = 0; c < kFileColumns; ++c) row[c] = reader.text(r + 1, c + 1);
    out.append(row);
  }
  *rows = out;
  return true;
}

bool HoldsRecords(const QList<RecordRow>& rows) {
  for (const RecordRow& row : rows)
    for (int c = 1; c < kFileColumns; ++c)
      if (!row.value(c).trimmed().isEmpty()) return true;
  return false;
}

QStringList IndexCellsOf(const RecordRow& row) {
  // Grid columns 0, 14 and 11, in the order of IndexGridHeader.
  return {row.value(0), row.value(14), row.value(11)};
}

}  // namespace ratoxa
