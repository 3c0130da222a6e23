/*
 * Changes an existing .xlsx workbook in place by editing the XML of the parts it touches and
 * carrying the other package entries along. Opening reads the package, the workbook part and its
 * relationships into a list of sheets; a sheet's own XML is parsed the first time a change asks
 * for it. Edits then work on that tree through a row index kept in step with it, and note on the
 * sheet and the workbook what saving must still put right: the dimension and the calculation
 * chain. Saving writes the parsed trees back into the package, then the package to disk. A
 * successful open has to come before any edit or save.
 */
#include "office/workbook_patcher.h"

#include "office/package.h"
#include "office/relationships.h"
#include "office/xml_part.h"
#include "office/xml_text.h"

#include <QRegularExpression>

#include <map>
#include <vector>

namespace office {

namespace {

// Element names are compared without their namespace prefix, so "x:row" and "row" both match
// "row". The result points into the node's own name and lives no longer than that.
const char* localName(const pugi::xml_node& n) {
  const char* name = n.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

bool isLocal(const pugi::xml_node& n, const char* local) {
  return n.type() == pugi::node_element && std::strcmp(localName(n), local) == 0;
}

// Returns the first match, or a null node when there is none. pugixml lets a null node be asked
// for children or attributes and answers with empty ones, so callers chain calls on the result
// without a test.
pugi::xml_node childLocal(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node c : parent.children())
    if (isLocal(c, local)) return c;
  return {};
}

// The prefix of an element ("x:" in "x:worksheet", "" without one).
std::string prefixOf(const pugi::xml_node& n) {
  // The colon is kept in the result, so that prefix + "row" is a complete element name. New
  // elements take the prefix of the document's root and thereby land in the same namespace as
  // their neighbours.
  const char* name = n.name();
  const char* colon = std::strchr(name, ':');
  return colon ? std::string(name, size_t(colon - name + 1)) : std::string();
}

// Column letters are a base-26 number without a zero digit, hence the c - 1 in both steps. For 28:
// 27 % 26 = 1 gives "B", 27 / 26 = 1 gives "A", so "AB"; 26 gives "Z" and stops. A column below 1
// gives an empty text.
QString upperColumn(int c) {
  QString s;
  while (c > 0) {
    s.prepend(QChar('A' + (c - 1) % 26));
    c = (c - 1) / 26;
  }
  return s;
}

QString cellName(int row, int column) {
  return upperColumn(column) + QString::number(row);
}

// A single cell's reference ("B12", "$B$12"), read without building a text:
// it is met once for every cell of a sheet.
bool parseCell(const char* ref, int* row, int* column) {
  // On failure *row and *column are left as they were, so callers set them to 0 first. "AB12"
  // reads as column 1 * 26 + 2 = 28 and row 12; a range such as "A1:B2" is refused because text
  // follows the digits.
  const char* p = ref;
  if (*p == '$') ++p;
  int c = 0, letters = 0;
  for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) {
    // The limits on letters and digits stop long input before the int sums could overflow; the
    // real sheet limits are tested after each loop.
    if (++letters > 3) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so both cases count from 'a'.
    c = c * 26 + ((*p | 0x20) - 'a' + 1);
  }
  if (letters == 0 || c > kMaxColumns) return false;
  if (*p == '$') ++p;
  int r = 0, digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (++digits > 7) return false;
    r = r * 10 + (*p - '0');
  }
  if (digits == 0 || *p != '\0' || r < 1 || r > kMaxRows) return false;
  *row = r;
  *column = c;
  return true;
}

// Children of a worksheet, in the order the file format wants them, up to
// mergeCells.
const char* const kBeforeMergeCells[] = {
    "sheetPr",    "dimension",   "sheetViews",      "sheetFormatPr",   "cols",
    "sheetData",  "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios",
    "autoFilter", "sortState",   "dataConsolidate", "customSheetViews"};

// The node members are handles into trees owned elsewhere: data and rows into doc, node into the
// workbook's document. Holding doc by pointer keeps its address, and so those handles, valid when
// the vector of entries moves its elements.
struct SheetEntry {
  QString name;
  QString part;
  pugi::xml_node node;                      // in workbook.xml
  std::unique_ptr<pugi::xml_document> doc;  // loaded when first changed
  pugi::xml_node data;                      // its sheetData
  std::map<int, pugi::xml_node> rows;       // row number -> row element
  bool cellsChanged = false;                // its dimension is to be worked out again
};

// A row or cell element that says nothing beyond its place: no children
// and no attribute but the reference (a cell's default format 0, a row's
// span hint and the font descent hint say nothing either).
bool saysNothing(const pugi::xml_node& n) {
  // Decides whether an element may be deleted without losing anything. A cell with r="B2" s="0"
  // may go; one with s="3", or a row with a height, stays.
  if (n.first_child()) return false;
  for (pugi::xml_attribute a : n.attributes()) {
    const char* name = a.name();
    const char* colon = std::strchr(name, ':');
    const char* local = colon ? colon + 1 : name;
    // The font descent hint carries a namespace prefix, so it is matched by local name; the other
    // attributes have none and are matched whole.
    if (std::strcmp(name, "r") == 0 || std::strcmp(name, "spans") == 0 ||
        std::strcmp(local, "dyDescent") == 0)
      continue;
    if (std::strcmp(name, "s") == 0 && a.as_int(-1) == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

struct WorkbookPatcher::Impl {
  Package package;
  QString workbookPart;
  pugi::xml_document workbook;
  std::vector<SheetEntry> sheets;
  bool dropCalcChain = false;
  bool opened = false;

  // Finds a sheet by its number from 1 and parses it on first use. The pointer stays good until
  // the next open(), since the list of sheets grows nowhere else.
  SheetEntry* sheet(int index, Error* error) {
    if (!opened || index < 1 || index > int(sheets.size())) {
      fail(error, Error::Kind::NotFound, QStringLiteral("the workbook has no sheet %1").arg(index));
      return nullptr;
    }
    SheetEntry& s = sheets[size_t(index - 1)];
    if (!s.doc) {
      if (!package.contains(s.part)) {
        fail(error, Error::Kind::Format,
             QStringLiteral("sheet \"%1\" has no part in the package").arg(s.name));
        return nullptr;
      }
      // Parsed into a local document and handed to the entry after the checks pass, so a failed
      // load leaves s.doc null and the next call tries again.
      auto doc = std::make_unique<pugi::xml_document>();
      if (!loadXmlPart(package.entry(s.part), doc.get(), s.part, error)) return nullptr;
      if (!isLocal(doc->document_element(), "worksheet")) {
        fail(error, Error::Kind::Format, QStringLiteral("sheet \"%1\" is not a worksheet").arg(s.name));
        return nullptr;
      }
      s.doc = std::move(doc);
      normalize(s);
    }
    return &s;
  }

  // Gives every row and cell its reference, so that cells can be found and
  // placed by it, and indexes the rows.
  static void normalize(SheetEntry& s) {
    // The file format lets rows and cells leave out "r", in which case their place follows from
    // the one before. After row 5, a row without a number becomes 6; after cell B5, one without a
    // reference becomes C5. The other methods look cells up by "r" alone and rely on this having
    // run.
    s.data = sheetData(*s.doc);
    int rowNo = 0;
    for (pugi::xml_node row : s.data.children()) {
      if (!isLocal(row, "row")) continue;
      int r = row.attribute("r").as_int(0);
      rowNo = r > 0 ? r : rowNo + 1;
      if (r <= 0) {
        // Removed before it is appended, because append_attribute would add a second "r" next to
        // an unusable one.
        row.remove_attribute("r");
        row.append_attribute("r") = rowNo;
      }
      s.rows.emplace(rowNo, row);  // a second row of that number stays as it is
      int colNo = 0;
      for (pugi::xml_node c : row.children()) {
        if (!isLocal(c, "c")) continue;
        int cr = 0, cc = 0;
        if (parseCell(c.attribute("r").value(), &cr, &cc)) {
          colNo = cc;
        } else {
          ++colNo;
          c.remove_attribute("r");
          c.append_attribute("r") = cellName(rowNo, colNo).toLatin1().constData();
        }
      }
    }
  }

  // Returns the sheetData element, creating it when absent. The listed names stand before it in
  // the file format and are tried in that order, so `after` ends as the last one present; with
  // none of them it becomes the first child.
  static pugi::xml_node sheetData(pugi::xml_document& doc) {
    pugi::xml_node ws = doc.document_element();
    pugi::xml_node data = childLocal(ws, "sheetData");
    if (data) return data;
    std::string p = prefixOf(ws);
    pugi::xml_node after;
    for (const char* n : {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"})
      if (pugi::xml_node c = childLocal(ws, n)) after = c;
    return after ? ws.insert_child_after((p + "sheetData").c_str(), after)
                 : ws.prepend_child((p + "sheetData").c_str());
  }

  // The cell element, created in row and column order when `create`.
  static pugi::xml_node cell(SheetEntry& s, int row, int column, bool create) {
    pugi::xml_node rowNode;
    // Rows come from the index, not from a walk over the sheet. upper_bound gives the next higher
    // row, which is the one a new row must be placed before; without one the new row goes last.
    auto at = s.rows.find(row);
    if (at != s.rows.end()) {
      rowNode = at->second;
    } else {
      if (!create) return {};
      std::string p = prefixOf(s.doc->document_element());
      auto next = s.rows.upper_bound(row);
      rowNode = next != s.rows.end() ? s.data.insert_child_before((p + "row").c_str(), next->second)
                                     : s.data.append_child((p + "row").c_str());
      rowNode.append_attribute("r") = row;
      s.rows.emplace(row, rowNode);
    }
    // Cells are expected in ascending columns, so the search can stop at the first one past the
    // target. With cells A, B and E and column 4 asked for, it stops at E and the new D goes
    // before it.
    pugi::xml_node before;
    for (pugi::xml_node c : rowNode.children()) {
      if (!isLocal(c, "c")) continue;
      int cr = 0, cc = 0;
      parseCell(c.attribute("r").value(), &cr, &cc);
      if (cc == column) return c;
      if (cc > column) {
        before = c;
        break;
      }
    }
    if (!create) return {};
    std::string p = prefixOf(s.doc->document_element());
    rowNode.remove_attribute("spans");  // a hint only, and it would no longer hold
    pugi::xml_node c = before ? rowNode.insert_child_before((p + "c").c_str(), before)
                              : rowNode.append_child((p + "c").c_str());
    c.append_attribute("r") = cellName(row, column).toLatin1().constData();
    // Set when a cell is added, since that can widen the used range; refilling an existing cell
    // leaves the dimension alone.
    s.cellsChanged = true;
    return c;
  }

  // Takes away an emptied cell that has no format of its own, and its row
  // when nothing is left of it.
  static void dropIfBare(SheetEntry& s, int row, pugi::xml_node rowNode, pugi::xml_node c) {
    // Call this after clearValue, because a value or a "t" attribute still present makes the cell
    // count as saying something. A cell with a format stays as an empty formatted cell.
    if (!saysNothing(c)) return;
    rowNode.remove_child(c);
    rowNode.remove_attribute("spans");
    s.cellsChanged = true;
    for (pugi::xml_node n : rowNode.children())
      if (n.type() == pugi::node_element) return;
    if (!saysNothing(rowNode)) return;
    auto at = s.rows.find(row);
    // The index entry goes before the element does, so no handle to a removed row is left behind.
    // The comparison spares the entry when it belongs to a different row element with the same
    // number.
    if (at != s.rows.end() && at->second == rowNode) s.rows.erase(at);
    s.data.remove_child(rowNode);
  }

  // Empties the cells of a range (see clearRange), rows from the index.
  bool emptyCells(SheetEntry& s, const CellRange& range, bool keepFirst, Error* error) {
    // Walks the rows that exist, not the numbers in the range, so clearing a whole column costs no
    // more than the rows present. With keepFirst the top-left cell keeps its value, as a merge
    // needs.
    for (auto at = s.rows.lower_bound(range.firstRow); at != s.rows.end() && at->first <= range.lastRow;) {
      const int rowNo = at->first;
      pugi::xml_node rowNode = at->second;
      // Stepping on first matters: dropIfBare may erase this row from the map, which invalidates
      // the iterators to that entry and no others.
      ++at;  // the row may go
      for (pugi::xml_node c = rowNode.first_child(); c;) {
        // Taken before the cell can be removed, since a removed node no longer leads to its
        // sibling.
        pugi::xml_node next = c.next_sibling();
        int cr = 0, cc = 0;
        if (isLocal(c, "c") && parseCell(c.attribute("r").value(), &cr, &cc) && cc >= range.firstColumn &&
            cc <= range.lastColumn && !(keepFirst && cr == range.firstRow && cc == range.firstColumn)) {
          if (!clearValue(c, error)) return false;
          dropIfBare(s, rowNo, rowNode, c);
        }
        c = next;
      }
    }
    return true;
  }

  // The mergeCells element (created in its place when `create`).
  static pugi::xml_node mergeCells(SheetEntry& s, bool create) {
    // For a new element, the last of the listed children that is present marks the spot. There is
    // one to find, because loading the sheet made sure of a sheetData; Excel rejects worksheet
    // children that are out of order.
    pugi::xml_node ws = s.doc->document_element();
    pugi::xml_node merges = childLocal(ws, "mergeCells");
    if (merges || !create) return merges;
    pugi::xml_node after;
    for (const char* n : kBeforeMergeCells)
      if (pugi::xml_node c = childLocal(ws, n)) after = c;
    return ws.insert_child_after((prefixOf(ws) + "mergeCells").c_str(), after);
  }

  // Drops the merges that overlap `range`; the element goes with the last.
  static void dropMerges(SheetEntry& s, const CellRange& range) {
    pugi::xml_node merges = mergeCells(s, false);
    if (!merges) return;
    // Counts the merges that stay, to rewrite the "count" attribute. One shared cell is enough to
    // drop a merge whole: clearing C3 removes B2:D5.
    int count = 0;
    for (pugi::xml_node m = merges.first_child(); m;) {
      pugi::xml_node next = m.next_sibling();
      if (isLocal(m, "mergeCell")) {
        if (parseRange(QString::fromLatin1(m.attribute("ref").value())).overlaps(range)) {
          merges.remove_child(m);
          s.cellsChanged = true;
        } else {
          ++count;
        }
      }
      m = next;
    }
    merges.remove_attribute("count");
    if (count == 0)
      merges.parent().remove_child(merges);
    else
      merges.append_attribute("count") = count;
  }

  // Removes the value and formula of a cell, keeping its format.
  bool clearValue(pugi::xml_node c, Error* error) {
    // The cell that carries a shared formula's "ref" holds the text the others in its group refer
    // to, so removing it would leave them without a formula; it is refused before anything in the
    // cell changes. A cell that merely uses the shared formula can be cleared.
    if (pugi::xml_node f = childLocal(c, "f")) {
      if (QString::fromUtf8(f.attribute("t").value()) == QLatin1String("shared") && f.attribute("ref"))
        return fail(error, Error::Kind::Format,
                    QStringLiteral("cell %1 holds a shared formula that other cells use")
                        .arg(c.attribute("r").value()));
      dropCalcChain = true;
    }
    for (pugi::xml_node n = c.first_child(); n;) {
      pugi::xml_node next = n.next_sibling();
      if (isLocal(n, "f") || isLocal(n, "v") || isLocal(n, "is")) c.remove_child(n);
      n = next;
    }
    // "t" gives the type of the value just removed. Left in place it would misdescribe the cell,
    // and setText would append a second one. The format attribute "s" stays.
    c.remove_attribute("t");
    return true;
  }

  // The dimension names the used range: every cell element and merge that
  // is left ("A1" for a sheet without any, as Excel writes it).
  static void updateDimension(SheetEntry& s) {
    // A sheet without a dimension element is left without one, as the element is optional.
    pugi::xml_node dim = childLocal(s.doc->document_element(), "dimension");
    if (!dim) return;
    CellRange used;
    // Grows the box to take in each range. B2 followed by D5 gives rows 2 to 5 and columns 2 to 4,
    // so "B2:D5". Cells that hold a format and no value count too.
    auto add = [&used](const CellRange& r) {
      used = used.isValid()
                 ? CellRange{qMin(used.firstRow, r.firstRow), qMin(used.firstColumn, r.firstColumn),
                             qMax(used.lastRow, r.lastRow), qMax(used.lastColumn, r.lastColumn)}
                 : r;
    };
    for (const auto& [rowNo, rowNode] : s.rows)
      for (pugi::xml_node c : rowNode.children()) {
        int cr = 0, cc = 0;
        if (isLocal(c, "c") && parseCell(c.attribute("r").value(), &cr, &cc)) add(CellRange::cell(cr, cc));
      }
    for (pugi::xml_node m : mergeCells(s, false).children()) {
      const CellRange r = parseRange(QString::fromLatin1(m.attribute("ref").value()));
      if (isLocal(m, "mergeCell") && r.isValid()) add(r);
    }
    dim.remove_attribute("ref");
    dim.append_attribute("ref") =
        rangeText(used.isValid() ? used : CellRange::cell(1, 1)).toLatin1().constData();
  }
};

// The fresh Impl has `opened` false, so edits and save() before an open() fail with NotFound.
WorkbookPatcher::WorkbookPatcher() : d(new Impl) {}
// Defaulted here, where Impl is a complete type, as destroying it requires.
WorkbookPatcher::~WorkbookPatcher() = default;

bool WorkbookPatcher::open(const QString& path, Error* error) {
  // Starts from nothing, so changes to an earlier workbook that were not saved are discarded.
  // `opened` is set at the very end, which leaves the patcher closed after any failure on the way.
  d.reset(new Impl);
  if (!d->package.readFile(path, error)) {
    // A file that can be read but is no package gets a message naming the path; errors of another
    // kind keep their own text.
    if (error && error->kind == Error::Kind::Format)
      error->text = QStringLiteral("%1 is not an .xlsx workbook").arg(path);
    return false;
  }
  Relationships root;
  if (!readRelationships(d->package, QString(), &root, error)) return false;
  d->workbookPart = root.firstTargetByType.value(QStringLiteral("officeDocument"));
  if (d->workbookPart.isEmpty() || !d->package.contains(d->workbookPart))
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is not an .xlsx workbook").arg(path));
  if (!loadXmlPart(d->package.entry(d->workbookPart), &d->workbook, d->workbookPart, error)) return false;
  pugi::xml_node wb = d->workbook.document_element();
  if (!isLocal(wb, "workbook"))
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is not an .xlsx workbook").arg(path));
  Relationships rels;
  if (!readRelationships(d->package, d->workbookPart, &rels, error)) return false;
  for (pugi::xml_node s : childLocal(wb, "sheets").children()) {
    if (!isLocal(s, "sheet")) continue;
    SheetEntry e;
    e.name = QString::fromUtf8(s.attribute("name").value());
    QString rid;
    // The relationship id is recognised by a prefixed "id", whatever the prefix; "sheetId" has no
    // colon and is passed over. An id that leads nowhere gives an empty part name, which is
    // reported when that sheet is first changed and does not stop the open.
    for (pugi::xml_attribute a : s.attributes()) {
      const char* n = a.name();
      const char* colon = std::strchr(n, ':');
      if (colon && std::strcmp(colon + 1, "id") == 0) rid = QString::fromUtf8(a.value());
    }
    e.part = rels.targetById.value(rid);
    e.node = s;
    d->sheets.push_back(std::move(e));
  }
  d->opened = true;
  return true;
}

int WorkbookPatcher::sheetCount() const {
  return int(d->sheets.size());
}

QString WorkbookPatcher::sheetName(int sheet) const {
  if (sheet < 1 || sheet > sheetCount()) return {};
  return d->sheets[size_t(sheet - 1)].name;
}

// Returns the number from 1, or 0 when no sheet matches. Case is ignored, as Excel treats names
// differing in case alone as the same.
int WorkbookPatcher::findSheet(const QString& name) const {
  for (int i = 0; i < sheetCount(); ++i)
    if (d->sheets[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i + 1;
  return 0;
}

bool WorkbookPatcher::setText(int sheet, int row, int column, const QString& text, Error* error) {
  if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
    return fail(error, Error::Kind::NotFound,
                QStringLiteral("there is no cell (%1, %2)").arg(row).arg(column));
  SheetEntry* s = d->sheet(sheet, error);
  if (!s) return false;
  // Made fit for XML first and cut afterwards, so dropped characters do not use up the 32767 a
  // cell may hold.
  QString safe = xmlSafe(text).left(32767);
  // An empty text clears the cell and creates none; a cell without a format then disappears,
  // perhaps with its row.
  if (safe.isEmpty()) return d->emptyCells(*s, CellRange::cell(row, column), false, error);
  pugi::xml_node c = Impl::cell(*s, row, column, true);
  if (!d->clearValue(c, error)) return false;
  std::string p = prefixOf(s->doc->document_element());
  // The text is stored inside the cell, which leaves the workbook's shared string table untouched.
  // Being a string cell, "=A1" stays text and is not calculated.
  c.append_attribute("t") = "inlineStr";
  pugi::xml_node t = c.append_child((p + "is").c_str()).append_child((p + "t").c_str());
  // Without this, readers may strip spaces at the start and end of the text.
  t.append_attribute("xml:space") = "preserve";
  t.append_child(pugi::node_pcdata).set_value(safe.toUtf8().constData());
  return true;
}

bool WorkbookPatcher::merge(int sheet, const CellRange& range, Error* error) {
  if (!range.isValid() || range.lastRow > kMaxRows || range.lastColumn > kMaxColumns)
    return fail(error, Error::Kind::NotFound, QStringLiteral("the range is not on a sheet"));
  SheetEntry* s = d->sheet(sheet, error);
  if (!s) return false;
  // Merging one cell succeeds and changes nothing, though a bad sheet number has already been
  // reported by then.
  if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) return true;
  // The texts of the other cells go, as Excel drops them on a merge.
  if (!d->emptyCells(*s, range, true, error)) return false;
  Impl::dropMerges(*s, range);
  // Fetched after dropMerges, which removes the whole element along with its last merge; a handle
  // taken earlier could be dead.
  pugi::xml_node merges = Impl::mergeCells(*s, true);
  std::string p = prefixOf(s->doc->document_element());
  merges.append_child((p + "mergeCell").c_str()).append_attribute("ref") =
      rangeText(range).toLatin1().constData();
  int count = 0;
  for (pugi::xml_node m : merges.children())
    if (isLocal(m, "mergeCell")) ++count;
  merges.remove_attribute("count");
  merges.append_attribute("count") = count;
  s->cellsChanged = true;
  return true;
}

// Clears values and formulas but keeps formats: formatted cells stay, bare ones are removed.
// Merges touching the range go as a whole, even where they reach outside it.
bool WorkbookPatcher::clearRange(int sheet, const CellRange& range, Error* error) {
  if (!range.isValid() || range.lastRow > kMaxRows || range.lastColumn > kMaxColumns)
    return fail(error, Error::Kind::NotFound, QStringLiteral("the range is not on a sheet"));
  SheetEntry* s = d->sheet(sheet, error);
  if (!s) return false;
  if (!d->emptyCells(*s, range, false, error)) return false;
  Impl::dropMerges(*s, range);
  return true;
}

bool WorkbookPatcher::renameSheet(int sheet, const QString& name, Error* error) {
  if (!d->opened || sheet < 1 || sheet > sheetCount())
    return fail(error, Error::Kind::NotFound, QStringLiteral("the workbook has no sheet %1").arg(sheet));
  QString why;
  if (!isValidSheetName(name, &why))
    return fail(error, Error::Kind::Format, QStringLiteral("sheet name \"%1\": %2").arg(name, why));
  int other = findSheet(name);
  // Finding the sheet itself is allowed, so "data" can be renamed to "Data".
  if (other != 0 && other != sheet)
    return fail(error, Error::Kind::Format, QStringLiteral("another sheet is named \"%1\"").arg(name));
  SheetEntry& s = d->sheets[size_t(sheet - 1)];
  QString old = s.name;
  s.node.remove_attribute("name");
  s.node.append_attribute("name") = name.toUtf8().constData();
  s.name = name;
  // Defined names that point into the sheet follow it.
  auto quoted = [](const QString& n) {
    return QLatin1Char('\'') + QString(n).replace("'", "''") + QLatin1Char('\'');
  };
  for (pugi::xml_node dn : childLocal(d->workbook.document_element(), "definedNames").children()) {
    if (!isLocal(dn, "definedName")) continue;
    QString f = QString::fromUtf8(dn.text().get());
    QString changed = f;
    // Two spellings are handled: 'Old'!$A$1 here and Old!$A$1 by the expression below, both
    // becoming 'New'!$A$1. The character before an unquoted name must not be able to belong to a
    // name, so renaming Sheet1 leaves MySheet1!$A$1 alone; "\1" puts that character back. Results
    // of the first step have an apostrophe before the "!", so the second does not match them
    // again.
    changed.replace(quoted(old) + '!', quoted(name) + '!');
    changed.replace(
        QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9_.'])") + QRegularExpression::escape(old) + "!"),
        QStringLiteral("\\1") + quoted(name) + '!');
    if (changed != f) dn.text().set(changed.toUtf8().constData());
  }
  return true;
}

bool WorkbookPatcher::save(const QString& path, Error* error) {
  if (!d->opened) return fail(error, Error::Kind::NotFound, QStringLiteral("no workbook is open"));
  // Sheets that were not loaded have no tree, and their entries stay as they were read.
  for (SheetEntry& s : d->sheets) {
    if (!s.doc) continue;
    if (s.cellsChanged) Impl::updateDimension(s);
    d->package.setEntry(s.part, saveXmlPart(*s.doc));
  }
  d->package.setEntry(d->workbookPart, saveXmlPart(d->workbook));
  if (d->dropCalcChain) {
    // The calculation chain lists formula cells; one that no longer holds a
    // formula makes Excel repair the file. Excel rebuilds the chain itself.
    Relationships rels;
    // The chain is listed in three places, which must agree for the package to hold together: the
    // part itself, the workbook's relationships and the content types. On a later save() no
    // relationship is found any more and this step does nothing.
    if (!readRelationships(d->package, d->workbookPart, &rels, error)) return false;
    QString chain = rels.firstTargetByType.value(QStringLiteral("calcChain"));
    if (!chain.isEmpty()) {
      d->package.removeEntry(chain);
      QString relsPart = relationshipsPart(d->workbookPart);
      pugi::xml_document rd;
      if (!loadXmlPart(d->package.entry(relsPart), &rd, relsPart, error)) return false;
      for (pugi::xml_node r = rd.child("Relationships").first_child(); r;) {
        pugi::xml_node next = r.next_sibling();
        QString type = QString::fromUtf8(r.attribute("Type").value());
        if (type.endsWith(QLatin1String("/calcChain"))) rd.child("Relationships").remove_child(r);
        r = next;
      }
      d->package.setEntry(relsPart, saveXmlPart(rd));
      pugi::xml_document types;
      if (loadXmlPart(d->package.entry(QStringLiteral("[Content_Types].xml")), &types, "[Content_Types].xml",
                      error)) {
        // Content types name parts from the package root with a leading slash, while the package's
        // own entry names have none.
        QByteArray partName = ('/' + chain).toUtf8();
        for (pugi::xml_node o = types.child("Types").first_child(); o;) {
          pugi::xml_node next = o.next_sibling();
          if (std::strcmp(o.attribute("PartName").value(), partName.constData()) == 0)
            types.child("Types").remove_child(o);
          o = next;
        }
        d->package.setEntry(QStringLiteral("[Content_Types].xml"), saveXmlPart(types));
      }
    }
  }
  return d->package.save(path, error);
}

}  // namespace office
