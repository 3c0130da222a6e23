/*
 * Turns a workbook into one map per sheet, row to column to text, and answers the lookups from
 * those maps alone once it is open. Both open calls reset the state, then choose a parser by the
 * first eight bytes: the zip path walks relationships, shared strings and sheet parts in this
 * process, while the OLE2 path forks a child that sends its result back through a pipe. Both paths
 * store only non-empty texts, under numbers from 1, so row and column extents count values and not
 * formatting. A lookup outside the sheets or cells gives an empty or default answer, not an error.
 */
#include "office/workbook_reader.h"

#include "office/excel_codes.h"
#include "office/package.h"
#include "office/relationships.h"
#include "office/xml_part.h"
#include "platform/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <freexl.h>

#include <QDataStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <cmath>

namespace office {

namespace {

// The OLE2 signature. The array also holds a terminating zero, so comparisons pass the length 8.
const char kOle2Magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The visible text of a string item: its t, or its runs' t (phonetic runs
// left out).
QString itemText(pugi::xml_node si) {
  if (pugi::xml_node t = si.child("t")) return QString::fromUtf8(t.text().get());
  QString s;
  for (pugi::xml_node r : si.children("r")) s += QString::fromUtf8(r.child("t").text().get());
  return s;
}

// "B12" -> row 12, column 2.
bool cellRef(const char* ref, int* row, int* column) {
  // Letters count in base 26 without a zero digit: "AB7" gives 1 * 26 + 2 = 28, so column 28, row
  // 7. The mask 0xDF folds lower case to upper. The caps of three letters and seven digits keep
  // both sums well inside an int, and the outputs stay untouched when the reference is refused.
  int c = 0, r = 0;
  const char* p = ref;
  int letters = 0;
  while (*p && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'))) {
    c = c * 26 + ((*p & 0xDF) - 'A' + 1);
    ++p;
    if (++letters > 3) return false;
  }
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    r = r * 10 + (*p - '0');
    ++p;
    if (++digits > 7) return false;
  }
  if (*p || letters == 0 || digits == 0 || c > kMaxColumns || r < 1) return false;
  *row = r;
  *column = c;
  return true;
}

}  // namespace

QString numberText(double v) {
  if (!std::isfinite(v)) return QString::number(v);
  // The bound keeps the cast to qint64 in range and the whole number exact. 1e15 itself falls
  // through to the loop and comes out as "1e+15".
  if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
  // Tries ever more digits until the text parses back to the same double: 12.5 fails with one and
  // two digits and stops at three. Seventeen digits are enough for any finite double.
  for (int precision = 1; precision <= 17; ++precision) {
    QString s = QString::number(v, 'g', precision);
    if (s.toDouble() == v) return s;
  }
  return QString::number(v, 'g', 17);
}

QString WorkbookReader::sheetName(int sheet) const {
  if (sheet < 1 || sheet > sheetCount()) return {};
  return sheets_[size_t(sheet - 1)].name;
}

QString WorkbookReader::text(int sheet, int row, int column) const {
  if (sheet < 1 || sheet > sheetCount()) return {};
  const auto& rows = sheets_[size_t(sheet - 1)].rows;
  auto it = rows.find(row);
  if (it == rows.end()) return {};
  return it->value(column);
}

// Returns a reference into sheets_, or to a shared empty map for a bad sheet number. The next open
// clears sheets_, so callers must not keep the reference across it.
const QMap<int, QMap<int, QString>>& WorkbookReader::cells(int sheet) const {
  static const QMap<int, QMap<int, QString>> none;
  if (sheet < 1 || sheet > sheetCount()) return none;
  return sheets_[size_t(sheet - 1)].rows;
}

int WorkbookReader::lastRow(int sheet) const {
  const auto& rows = cells(sheet);
  return rows.isEmpty() ? 0 : rows.lastKey();
}

int WorkbookReader::lastColumn(int sheet) const {
  if (sheet < 1 || sheet > sheetCount()) return 0;
  return sheets_[size_t(sheet - 1)].lastColumn;
}

// Counts from the first used row, not from row 1: values in rows 3 to 10 give 8, while lastRow
// gives 10.
int WorkbookReader::usedRowCount(int sheet) const {
  const auto& rows = cells(sheet);
  if (rows.isEmpty()) return 1;
  return rows.lastKey() - rows.firstKey() + 1;
}

// The old sheets go before anything can fail, so a failed open never leaves the previous
// workbook's sheets behind.
bool WorkbookReader::open(const QString& path, Error* error) {
  sheets_.clear();
  active_ = 1;
  legacy_ = false;
  QFileInfo info(path);
  if (!info.isFile()) return fail(error, Error::Kind::Read, QStringLiteral("%1 does not exist").arg(path));
  // Checked before the file is loaded, so an oversized one never takes memory.
  if (info.size() > kMaxPackageBytes)
    return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 is too large").arg(path));
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return fail(error, Error::Kind::Read, QStringLiteral("%1 cannot be read: %2").arg(path, f.errorString()));
  // A file shorter than eight bytes gives a shorter array, which cannot equal the signature and so
  // goes to the zip path.
  QByteArray head = f.read(8);
  f.close();
  if (head == QByteArray(kOle2Magic, 8)) return readLegacy(path, path, error);
  QByteArray bytes;
  QString why;
  if (!platform::readWholeFile(path, &bytes, &why))
    return fail(error, Error::Kind::Read, QStringLiteral("%1 cannot be read: %2").arg(path, why));
  return readZip(bytes, path, error);
}

bool WorkbookReader::openBytes(const QByteArray& bytes, const QString& name, Error* error) {
  sheets_.clear();
  active_ = 1;
  legacy_ = false;
  if (bytes.startsWith(QByteArray(kOle2Magic, 8))) {
    // libfreexl reads files only: the bytes go to a private temporary file.
    QTemporaryDir tmp;
    if (!tmp.isValid())
      return fail(error, Error::Kind::Start, QStringLiteral("no temporary folder to read %1").arg(name));
    QString p = tmp.filePath(QStringLiteral("book.xls"));
    QString why;
    if (!platform::writeFileAtomically(p, bytes, &why))
      return fail(error, Error::Kind::Start, QStringLiteral("%1 cannot be staged: %2").arg(name, why));
    // The child has ended by the time readLegacy returns, so tmp outlives the parse and its
    // destructor then removes the folder. Messages carry the caller's name, not the temporary
    // path.
    return readLegacy(p, name, error);
  }
  return readZip(bytes, name, error);
}

bool WorkbookReader::readZip(const QByteArray& bytes, const QString& name, Error* error) {
  Package pkg;
  if (!pkg.readBytes(bytes, name, error)) {
    // Only a Format error gets the new wording; other kinds, such as a size limit, keep the text
    // the package reader gave.
    if (error && error->kind == Error::Kind::Format)
      error->text = QStringLiteral("%1 is neither a workbook nor an old binary workbook").arg(name);
    return false;
  }
  Relationships root;
  if (!readRelationships(pkg, QString(), &root, error)) return false;
  // The package's own relationships (empty part name) name the workbook part; the customary path
  // is the fallback when they do not.
  QString workbookPart = root.firstTargetByType.value(QStringLiteral("officeDocument"));
  if (workbookPart.isEmpty() && pkg.contains(QStringLiteral("xl/workbook.xml")))
    workbookPart = QStringLiteral("xl/workbook.xml");
  if (workbookPart.isEmpty() || !pkg.contains(workbookPart))
    return fail(error, Error::Kind::Format,
                QStringLiteral("%1 is not a workbook (no workbook part)").arg(name));
  pugi::xml_document wb;
  if (!loadXmlPart(pkg.entry(workbookPart), &wb, workbookPart, error)) return false;
  pugi::xml_node wbRoot = wb.first_element_by_path("workbook");
  if (!wbRoot) wbRoot = wb.document_element();
  Relationships wbRels;
  if (!readRelationships(pkg, workbookPart, &wbRels, error)) return false;

  QStringList strings;
  QString sstPart = wbRels.firstTargetByType.value(QStringLiteral("sharedStrings"));
  if (!sstPart.isEmpty() && pkg.contains(sstPart)) {
    pugi::xml_document sst;
    if (!loadXmlPart(pkg.entry(sstPart), &sst, sstPart, error)) return false;
    // Cells refer to these strings by position, so an item with empty text is still appended;
    // skipping it would shift every later index.
    for (pugi::xml_node si : sst.document_element().children("si")) {
      if (strings.size() >= kMaxReadCells)
        return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 holds too many strings").arg(name));
      strings << itemText(si);
    }
  }

  int activeTab = wbRoot.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
  int totalCells = 0;
  for (pugi::xml_node s : wbRoot.child("sheets").children("sheet")) {
    SheetData data;
    data.name = QString::fromUtf8(s.attribute("name").value());
    QString part = wbRels.targetById.value(QString::fromUtf8(s.attribute("r:id").value()));
    if (!part.isEmpty() && pkg.contains(part)) {
      pugi::xml_document sheet;
      if (!loadXmlPart(pkg.entry(part), &sheet, part, error)) return false;
      int rowNo = 0, rowsRead = 0;
      for (pugi::xml_node row : sheet.document_element().child("sheetData").children("row")) {
        int r = row.attribute("r").as_int(0);
        // A row without a number follows the one before it: after row 5 comes 6.
        rowNo = r > 0 ? r : rowNo + 1;
        // Both counts are needed: rows that repeat a low number would never trip the check on
        // rowNo alone.
        if (++rowsRead > kMaxReadRows || rowNo > kMaxReadRows)
          return fail(error, Error::Kind::TooLarge,
                      QStringLiteral("sheet \"%1\" of %2 has more than %3 rows")
                          .arg(data.name, name)
                          .arg(kMaxReadRows));
        int colNo = 0;
        for (pugi::xml_node c : row.children("c")) {
          int cr = 0, cc = 0;
          const char* ref = c.attribute("r").value();
          // Only the column is taken from the reference; the row comes from the enclosing row
          // element. A missing or malformed reference means the next column, so a cell without one
          // after "C4" lands in column 4.
          if (*ref && cellRef(ref, &cr, &cc)) {
            colNo = cc;
          } else {
            ++colNo;
          }
          if (colNo < 1 || colNo > kMaxColumns) continue;
          std::string t = c.attribute("t").value();
          QString value;
          if (t == "s") {
            pugi::xml_text v = c.child("v").text();
            // A missing v gives -1, and an index outside the list gives an empty text, so the cell
            // is skipped below and the import goes on.
            int idx = v ? v.as_int(-1) : -1;
            value = idx >= 0 && idx < strings.size() ? strings[idx] : QString();
          } else if (t == "inlineStr") {
            value = itemText(c.child("is"));
          } else if (t == "b") {
            value = c.child("v").text().as_int() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
          } else if (t == "str" || t == "e" || t == "d") {
            value = QString::fromUtf8(c.child("v").text().get());
          } else {
            // Numbers are normalised, so a stored "0.10000000000000001" reads "0.1". Cell styles
            // are not consulted: a date stored as a serial number stays that number here, whereas
            // the old binary path takes the library's date text.
            QString v = QString::fromUtf8(c.child("v").text().get()).trimmed();
            bool ok = false;
            double d = v.toDouble(&ok);
            value = ok ? numberText(d) : v;
          }
          // Skipped before data.rows[rowNo] can create an entry, so a row of blank cells does not
          // count in lastRow or usedRowCount.
          if (value.isEmpty()) continue;
          if (++totalCells > kMaxReadCells)
            return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 holds too many cells").arg(name));
          data.rows[rowNo].insert(colNo, value);
          data.lastColumn = qMax(data.lastColumn, colNo);
        }
      }
    }
    // A sheet whose part is absent is still added, without cells, so sheet numbers keep the
    // workbook's order.
    sheets_.push_back(std::move(data));
  }
  if (sheets_.empty()) return fail(error, Error::Kind::Format, QStringLiteral("%1 has no sheets").arg(name));
  // activeTab counts from 0: 1 becomes sheet 2, and 9 in a workbook of three sheets is held to 3.
  active_ = qBound(1, activeTab + 1, sheetCount());
  return true;
}

// libfreexl parses old binary workbooks in a child process: a damaged or
// crafted file that makes the library read out of bounds, run away or crash
// then costs the child, and the import fails with a message.
bool WorkbookReader::readLegacy(const QString& path, const QString& name, Error* error) {
  legacy_ = true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return fail(error, Error::Kind::Start, QStringLiteral("no pipe to read %1").arg(name));
  pid_t pid = fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return fail(error, Error::Kind::Start, QStringLiteral("no process to read %1").arg(name));
  }
  if (pid == 0) {
    ::close(fds[0]);
    // What the library or a sanitizer may say about a bad file is not the
    // program's output.
    int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devnull >= 0) ::dup2(devnull, STDERR_FILENO);
    // Thirty seconds of processor time; past that the signal ends the child and the parent reports
    // a damaged workbook.
    struct rlimit cpu = {30, 30};
    setrlimit(RLIMIT_CPU, &cpu);
    std::vector<SheetData> sheets;
    Error e;
    // The child's memory is its own copy after the fork, so it fills local variables and
    // serialises them; writing to sheets_ here would never reach the parent.
    bool ok = readLegacyHere(path, name, &sheets, &e);
    QByteArray out;
    {
      QDataStream ds(&out, QIODevice::WriteOnly);
      // The order and the integer widths must match the reads in the parent below.
      ds << ok << int(e.kind) << e.text << quint32(sheets.size());
      for (const SheetData& sd : sheets) ds << sd.name << qint32(sd.lastColumn) << sd.rows;
    }
    const char* at = out.constData();
    qint64 left = out.size();
    while (left > 0) {
      ssize_t n = ::write(fds[1], at, size_t(left));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(2);
      at += n;
      left -= n;
    }
    // A parse error also exits with 0, since it travels in the stream as ok, kind and text. _exit
    // skips the exit handlers and stdio flushing inherited from the parent.
    _exit(0);
  }
  ::close(fds[1]);
  // The parent's write end had to be closed first, or read would never see the end of the data.
  // Reading also comes before waitpid: a child with more output than the pipe holds would block in
  // write while the parent waited for it.
  QByteArray in;
  char buf[65536];
  bool tooMuch = false;
  for (;;) {
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (in.size() + n > kMaxPackageBytes) {
      tooMuch = true;
      break;
    }
    in.append(buf, int(n));
  }
  ::close(fds[0]);
  // Nobody reads the pipe any more, so the child is stopped before the wait that reaps it.
  if (tooMuch) ::kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (tooMuch) return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 holds too many cells").arg(name));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is a damaged old binary workbook").arg(name));
  QDataStream ds(in);
  bool ok = false;
  int kind = 0;
  QString text;
  quint32 count = 0;
  ds >> ok >> kind >> text >> count;
  if (ds.status() != QDataStream::Ok)
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is a damaged old binary workbook").arg(name));
  // The kind is held to the range up to Write before the cast, as it arrives as a plain int.
  if (!ok) return fail(error, Error::Kind(qBound(0, kind, int(Error::Kind::Write))), text);
  // The status check ends the loop at the first short read, whatever count says.
  for (quint32 i = 0; i < count && ds.status() == QDataStream::Ok; ++i) {
    SheetData sd;
    qint32 lastColumn = 0;
    ds >> sd.name >> lastColumn >> sd.rows;
    sd.lastColumn = lastColumn;
    sheets_.push_back(std::move(sd));
  }
  if (ds.status() != QDataStream::Ok || sheets_.empty()) {
    // Sheets decoded before the stream broke off are dropped, so the caller does not see half a
    // workbook.
    sheets_.clear();
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is a damaged old binary workbook").arg(name));
  }
  active_ = 1;
  return true;
}

bool WorkbookReader::readLegacyHere(const QString& path, const QString& name, std::vector<SheetData>* sheets,
                                    Error* error) {
  const void* handle = nullptr;
  QByteArray p = QFile::encodeName(path);
  int rc = freexl_open(p.constData(), &handle);
  // Closes the handle on every return below, the early failures included.
  struct Closer {
    const void* h;
    ~Closer() {
      if (h) freexl_close(h);
    }
  } closer{handle};
  if (rc != FREEXL_OK)
    return fail(error, Error::Kind::Format,
                QStringLiteral("%1 is not a readable old binary workbook (%2)").arg(name).arg(rc));
  unsigned int count = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0)
    return fail(error, Error::Kind::Format, QStringLiteral("%1 has no sheets").arg(name));
  int totalCells = 0;
  for (unsigned short s = 0; s < count && s < 1000; ++s) {
    SheetData data;
    const char* sheetName = nullptr;
    if (freexl_get_worksheet_name(handle, s, &sheetName) == FREEXL_OK && sheetName)
      data.name = QString::fromUtf8(sheetName);
    // The size and cell calls below act on the selected sheet, so this must come before them.
    if (freexl_select_active_worksheet(handle, s) != FREEXL_OK)
      return fail(error, Error::Kind::Format,
                  QStringLiteral("sheet %1 of %2 cannot be read").arg(s + 1).arg(name));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
      return fail(error, Error::Kind::Format,
                  QStringLiteral("sheet %1 of %2 cannot be read").arg(s + 1).arg(name));
    if (rows > unsigned(kMaxReadRows))
      return fail(
          error, Error::Kind::TooLarge,
          QStringLiteral("sheet \"%1\" of %2 has more than %3 rows").arg(data.name, name).arg(kMaxReadRows));
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < columns; ++c) {
        FreeXL_CellValue v;
        // A cell the library cannot give is passed over and does not fail the sheet.
        if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
        QString value;
        switch (v.type) {
          case FREEXL_CELL_INT:
            value = QString::number(v.value.int_value);
            break;
          case FREEXL_CELL_DOUBLE:
            value = numberText(v.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            value = v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
            break;
          default:
            break;
        }
        if (value.isEmpty()) continue;
        if (++totalCells > kMaxReadCells)
          return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 holds too many cells").arg(name));
        // The library counts from 0 and the maps from 1: r = 0, c = 2 is stored as row 1, column
        // 3.
        data.rows[int(r) + 1].insert(int(c) + 1, value);
        data.lastColumn = qMax(data.lastColumn, int(c) + 1);
      }
    }
    sheets->push_back(std::move(data));
  }
  return true;
}

}  // namespace office
