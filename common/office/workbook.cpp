/*
 * Keeps a workbook in memory as sheets of individually stored cells and writes it as an .xlsx file
 * through libxlsxwriter. The Sheet setters change memory only and drop or clip positions outside
 * the sheet without a report; errors come from Workbook::save. That method checks the sheet names,
 * has writeSheet pass each sheet to the library, and copies the finished file from a temporary
 * folder to its target. All sheets of one save share a FormatCache, so equal styles become one
 * format. Rows and columns count from 1 here and from 0 in the library, hence the - 1 in the
 * calls.
 */
#include "office/workbook.h"

#include "office/xml_text.h"
#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>

namespace office {

namespace {

// The most characters Excel accepts in one cell; cellText counts them in UTF-16 units.
constexpr int kMaxCellText = 32767;

bool inSheet(int row, int column) {
  return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// Only the far end is cut. A range that begins beyond the sheet comes back with its last row or
// column before its first, so callers test the result again.
CellRange clipped(const CellRange& r) {
  if (!r.isValid()) return {};
  return {r.firstRow, r.firstColumn, qMin(r.lastRow, kMaxRows), qMin(r.lastColumn, kMaxColumns)};
}

QString cellText(const QString& text) {
  QString safe = xmlSafe(text);
  if (safe.size() > kMaxCellText) {
    safe.truncate(kMaxCellText);
    // The cut can fall between the two halves of a surrogate pair. A lone high half has no UTF-8
    // form, so it goes too and 32766 units remain.
    if (safe.back().isHighSurrogate()) safe.chop(1);
  }
  return safe;
}

// Sign, digits without a leading zero (a lone 0 is fine), a point and
// digits; at most 15 digits in all, so the value survives as a double.
bool isPlainDecimal(const QString& text, int* decimals) {
  // Texts such as "007", "1e5" or "1,000" do not match and therefore stay text. "-12.50" matches
  // with "12" and "50": four digits, two decimals. Without a fraction the third group is empty and
  // the count of decimals is 0.
  static const QRegularExpression re(QStringLiteral("^[+-]?(0|[1-9][0-9]*)(\\.([0-9]+))?$"));
  QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  if (m.captured(1).size() + m.captured(3).size() > 15) return false;
  *decimals = int(m.captured(3).size());
  return true;
}

}  // namespace

// ---- Sheet ----

template <typename F>
void Sheet::forRange(const CellRange& range, F f) {
  // Visits every position of the clipped range, whether it has content or not, so the cost grows
  // with the area. A format for a whole sheet belongs in the sheet-wide settings that writeSheet
  // reads, not here.
  CellRange r = clipped(range);
  if (!r.isValid()) return;
  for (int row = r.firstRow; row <= r.lastRow; ++row)
    for (int c = r.firstColumn; c <= r.lastColumn; ++c) f(at(row, c));
}

void Sheet::setText(int row, int column, const QString& text) {
  if (!inSheet(row, column)) return;
  Cell& c = at(row, column);
  c.text = cellText(text);
  // Clearing the flag matters when the cell held a number before: writeSheet would otherwise
  // convert the new text to a double. The style stays as it was.
  c.number = false;
}

void Sheet::setNumber(int row, int column, const QString& text) {
  if (!inSheet(row, column)) return;
  int decimals = 0;
  QString t = text.trimmed();
  // Anything that is not a plain decimal is stored as text, and as given, with its outer blanks. "
  // 12.5 " becomes the number "12.5", while " 007 " keeps its blanks and zeros.
  if (!isPlainDecimal(t, &decimals)) return setText(row, column, text);
  Cell& c = at(row, column);
  // The digits are kept as typed, because writeSheet derives the number of decimals from them.
  c.text = t;
  c.number = true;
}

QString Sheet::text(int row, int column) const {
  // value() returns a default cell for an unknown position and adds no entry, so reading does not
  // make the sheet grow.
  return cells_.value(qMakePair(row, column)).text;
}
bool Sheet::isNumber(int row, int column) const {
  return cells_.value(qMakePair(row, column)).number;
}

void Sheet::setFont(const CellRange& range, const QString& name, double size) {
  forRange(range, [&](Cell& c) {
    // An empty name or a size of 0 leaves that half of the font alone, so name and size can be set
    // by separate calls.
    if (!name.isEmpty()) c.style.fontName = name;
    if (size > 0) c.style.fontSize = size;
  });
}

void Sheet::setAlignment(const CellRange& range, HAlign align) {
  forRange(range, [&](Cell& c) { c.style.align = align; });
}

void Sheet::setFill(const CellRange& range, Rgb color) {
  // The top byte is forced to one value so that colours differing only there share a format;
  // lookup masks it off again.
  forRange(range, [&](Cell& c) { c.style.fill = color | 0xFF000000u; });
}

void Sheet::setBorder(const CellRange& range, Edge edge, Line line) {
  // Edge values 1 to 4 become slots 0 to 3, which FormatCache::lookup reads as left, right, top
  // and bottom. Other values are ignored.
  int i = int(edge) - 1;
  if (i < 0 || i > 3) return;
  forRange(range, [&](Cell& c) { c.style.edges[i] = line; });
}

void Sheet::setBorders(const CellRange& range, Line line) {
  // Each cell gets all four lines, so the range shows a full grid and not just an outline.
  for (Edge e : {Edge::Left, Edge::Right, Edge::Top, Edge::Bottom}) setBorder(range, e, line);
}

void Sheet::setNumberFormat(const CellRange& range, const QString& format) {
  forRange(range, [&](Cell& c) { c.style.numberFormat = format; });
}

void Sheet::setRowFont(int row, const QString& name, double size) {
  if (row < 1 || row > kMaxRows) return;
  // The font is stored with the row and not copied into cells. writeSheet applies it to cells
  // without a font of their own, so it does not matter whether the cells are filled before or
  // after this call.
  Row& r = rows_[row];
  if (!name.isEmpty()) r.fontName = name;
  if (size > 0) r.fontSize = size;
}

void Sheet::merge(const CellRange& range) {
  CellRange r = clipped(range);
  // A single cell is no merge, and the library would refuse it and fail the save.
  if (!r.isValid() || (r.firstRow == r.lastRow && r.firstColumn == r.lastColumn)) return;
  // Merged ranges must not overlap in the file, so the newest one wins: after C5:D6, a merge of
  // D6:E6 removes C5:D6 completely.
  merges_.erase(
      std::remove_if(merges_.begin(), merges_.end(), [&](const CellRange& m) { return m.overlaps(r); }),
      merges_.end());
  merges_.push_back(r);
  // Only the top left cell of a merge is shown. The others lose their text but keep their style,
  // so borders along the merged area are still written. Only texts present at this moment are
  // cleared; one set later in a covered cell stays.
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    int row = it.key().first, col = it.key().second;
    if (r.contains(row, col) && !(row == r.firstRow && col == r.firstColumn)) {
      it->text.clear();
      it->number = false;
    }
  }
}

void Sheet::addListValidation(int row, int column, const QString& items) {
  if (!inSheet(row, column)) return;
  QStringList list;
  for (const QString& s : items.split(QLatin1Char(','))) list << cellText(s);
  // A cell has at most one validation, so a later call replaces the earlier list.
  validations_.erase(std::remove_if(validations_.begin(), validations_.end(),
                                    [&](const Validation& v) { return v.row == row && v.column == column; }),
                     validations_.end());
  validations_.push_back({row, column, list});
}

void Sheet::insertPicture(const QByteArray& png, double left, double top, double width, double height) {
  // Position and size are in points, measured from the top left corner of the sheet. The image
  // data is not examined until save.
  pictures_.push_back({png, left, top, width, height});
}

// ---- Workbook ----

Sheet& Workbook::addSheet(const QString& name) {
  QString n = name;
  if (n.isEmpty()) {
    QSet<QString> used;
    for (const auto& s : sheets_) used.insert(s->name().toLower());
    // Counting starts after the present number of sheets and skips names in use, in any case. With
    // "Data" and "Sheet3" present, k starts at 3, finds sheet3 taken and gives "Sheet4".
    for (int k = int(sheets_.size()) + 1;; ++k) {
      n = QStringLiteral("Sheet%1").arg(k);
      if (!used.contains(n.toLower())) break;
    }
  }
  // Each sheet has its own allocation, so references returned earlier stay valid when the vector
  // grows.
  sheets_.push_back(std::make_unique<Sheet>(n));
  return *sheets_.back();
}

namespace {

// PNG width, height and resolution (dots per inch, 96 when not given).
bool pngInfo(const QByteArray& png, int* w, int* h, double* xdpi, double* ydpi) {
  // Reads four bytes, highest first. The casts to quint8 keep bytes above 127 from being
  // sign-extended; the caller must make sure that all four bytes exist.
  auto be32 = [&](int at) {
    return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16) |
           (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
  };
  // 24 bytes cover the signature (8), the length and type of the first chunk (4 + 4), and width
  // and height (4 + 4).
  if (png.size() < 24 || !png.startsWith("\x89PNG\r\n\x1a\n") || png.mid(12, 4) != "IHDR") return false;
  *w = int(be32(16));
  *h = int(be32(20));
  *xdpi = *ydpi = 96;
  int at = 8;
  // Each chunk is a length, a type, the data and a checksum, so the next one starts 12 bytes plus
  // the data length further on.
  while (at + 8 <= png.size()) {
    quint32 len = be32(at);
    QByteArray type = png.mid(at + 4, 4);
    if (type == "pHYs" && len >= 9 && at + 8 + 9 <= png.size()) {
      quint32 xppu = be32(at + 8), yppu = be32(at + 12);
      // Unit 1 means pixels per metre, and an inch is 0.0254 m: 3780 gives about 96 dpi. With
      // another unit or a zero value the 96 set above remains.
      if (quint8(png[at + 16]) == 1 && xppu && yppu) {
        *xdpi = xppu * 0.0254;
        *ydpi = yppu * 0.0254;
      }
      break;
    }
    // pHYs has to come before the image data, so the search can end at IDAT. A length larger than
    // the whole image also ends it, before it is used as a step.
    if (type == "IDAT" || len > quint32(png.size())) break;
    at += 12 + int(len);
  }
  // writeSheet divides by both sizes, so zero must not pass. A value too large for int turns
  // negative and is refused as well.
  return *w > 0 && *h > 0;
}

// Gives equal styles the same lxw_format, since each workbook_add_format call would add another
// one to the file. The workbook owns the formats and frees them in workbook_close, so pointers
// from here must not be used after that.
class FormatCache {
 public:
  explicit FormatCache(lxw_workbook* wb) : wb_(wb) {}

  lxw_format* get(const CellStyle& s) {
    // Neighbouring cells mostly look alike.
    if (hasLast_ && same(s, last_)) return lastFormat_;
    lxw_format* f = lookup(s);
    last_ = s;
    lastFormat_ = f;
    hasLast_ = true;
    return f;
  }

 private:
  // Has to compare every field that goes into the key in lookup. A field left out here would give
  // a cell the format of the cell before it.
  static bool same(const CellStyle& a, const CellStyle& b) {
    for (int i = 0; i < 4; ++i)
      if (a.edges[i] != b.edges[i]) return false;
    return a.fontSize == b.fontSize && a.align == b.align && a.fill == b.fill && a.fontName == b.fontName &&
           a.numberFormat == b.numberFormat;
  }

  lxw_format* lookup(const CellStyle& s) {
    QString key;
    key += s.fontName + '|' + QString::number(s.fontSize) + '|';
    key += s.align ? QString::number(int(*s.align)) : QStringLiteral("-");
    key += '|' + (s.fill ? QString::number(*s.fill, 16) : QStringLiteral("-"));
    for (const auto& e : s.edges) key += '|' + (e ? QString::number(int(*e)) : QStringLiteral("-"));
    key += '|' + s.numberFormat;
    // A style with nothing set needs no format; the library takes a null pointer as the default
    // one.
    if (key == empty_) return nullptr;
    auto it = cache_.find(key);
    if (it != cache_.end()) return *it;
    lxw_format* f = workbook_add_format(wb_);
    if (!s.fontName.isEmpty()) format_set_font_name(f, s.fontName.toUtf8().constData());
    if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
    if (s.align) {
      switch (*s.align) {
        case HAlign::Left:
          format_set_align(f, LXW_ALIGN_LEFT);
          break;
        case HAlign::Center:
          format_set_align(f, LXW_ALIGN_CENTER);
          break;
        case HAlign::Right:
          format_set_align(f, LXW_ALIGN_RIGHT);
          break;
        case HAlign::General:
          break;
      }
    }
    if (s.fill) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      lxw_color_t rgb = *s.fill & 0xFFFFFF;
      // The library reads colour 0 as not set, so black needs its own constant.
      format_set_bg_color(f, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
    }
    auto border = [](const std::optional<Line>& l) -> uint8_t {
      // An edge that was never set and a line other than Thick or Thin both end up without a
      // border.
      if (!l) return LXW_BORDER_NONE;
      return *l == Line::Thick ? LXW_BORDER_THICK : *l == Line::Thin ? LXW_BORDER_THIN : LXW_BORDER_NONE;
    };
    format_set_left(f, border(s.edges[0]));
    format_set_right(f, border(s.edges[1]));
    format_set_top(f, border(s.edges[2]));
    format_set_bottom(f, border(s.edges[3]));
    if (!s.numberFormat.isEmpty()) format_set_num_format(f, s.numberFormat.toUtf8().constData());
    cache_.insert(key, f);
    return f;
  }

  lxw_workbook* wb_;
  CellStyle last_;
  lxw_format* lastFormat_ = nullptr;
  bool hasLast_ = false;
  QHash<QString, lxw_format*> cache_;
  // The key of an untouched style: no font name, size 0, six dashes for alignment, fill and four
  // edges, and no number format. It must change whenever the layout of the key in lookup changes.
  const QString empty_ = QStringLiteral("|0|-|-|-|-|-|-|");
};

QString lxwError(lxw_error e) {
  return QString::fromUtf8(lxw_strerror(e));
}

// Passes one sheet to the library and stops at the first refusal, with the sheet's name in the
// error. The sheet-wide style is worked out first because columns, rows and cells all build on it.
bool writeSheet(lxw_workbook* wb, lxw_worksheet* ws, const Sheet& sheet, FormatCache& formats, Error* error) {
  auto check = [&](lxw_error e, const char* what) {
    if (e == LXW_NO_ERROR) return true;
    return fail(error, Error::Kind::Format,
                QStringLiteral("sheet \"%1\": %2 failed: %3").arg(sheet.name(), what, lxwError(e)));
  };
  (void)wb;
  CellStyle sheetStyle;
  sheetStyle.align = sheet.allAlignment();
  // General is what a cell has anyway. Dropping it lets a sheet without other settings end up with
  // the null format, and so without needless column entries.
  if (sheetStyle.align == HAlign::General) sheetStyle.align.reset();
  sheetStyle.numberFormat = sheet.allNumberFormat();
  lxw_format* allFormat = formats.get(sheetStyle);

  // Columns: runs that do not overlap, as the file format wants.
  if (sheet.defaultColumnWidth() || allFormat || !sheet.columnWidths().isEmpty()) {
    const bool everyColumn = sheet.defaultColumnWidth() || allFormat;
    // A column count of 0 means that the default width and format apply to all columns of the
    // sheet.
    const int lastColumn = sheet.columnCount() > 0 ? qMin(sheet.columnCount(), kMaxColumns) : kMaxColumns;
    double def = sheet.defaultColumnWidth().value_or(LXW_DEF_COL_WIDTH);
    // next is the first column not yet written, which relies on the widths coming in ascending
    // order. With a default width, eight columns and an own width for column 3, the calls cover 1
    // to 2, then 3, then 4 to 8.
    int next = 1;
    for (auto it = sheet.columnWidths().begin(); it != sheet.columnWidths().end(); ++it) {
      int c = it.key();
      if (c < 1 || c > kMaxColumns) continue;
      const int runEnd = qMin(c - 1, lastColumn);
      if (everyColumn && runEnd >= next &&
          !check(worksheet_set_column(ws, lxw_col_t(next - 1), lxw_col_t(runEnd - 1), def, allFormat),
                 "column widths"))
        return false;
      // A column beyond the column count keeps its own width but does not get the sheet's format.
      if (!check(worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), it.value(),
                                      c <= lastColumn ? allFormat : nullptr),
                 "column width"))
        return false;
      next = c + 1;
    }
    if (everyColumn && next <= lastColumn &&
        !check(worksheet_set_column(ws, lxw_col_t(next - 1), lxw_col_t(lastColumn - 1), def, allFormat),
               "column widths"))
      return false;
  }

  // Rows with a height or a font.
  for (auto it = sheet.rows().begin(); it != sheet.rows().end(); ++it) {
    // This format serves the row's cells that have no entry of their own. A row known only for its
    // font has no height and gets the library's default.
    CellStyle rs = sheetStyle;
    rs.fontName = it->fontName;
    rs.fontSize = it->fontSize;
    double height = it->height > 0 ? it->height : LXW_DEF_ROW_HEIGHT;
    if (!check(worksheet_set_row(ws, lxw_row_t(it.key() - 1), height, formats.get(rs)), "row height"))
      return false;
  }

  // Merges first: libxlsxwriter writes the merged cells, which the cells
  // below then overwrite with their own contents and formats.
  for (const CellRange& m : sheet.merges())
    if (!check(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                     lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1), "", nullptr),
               "merge"))
      return false;

  for (auto it = sheet.cells().begin(); it != sheet.cells().end(); ++it) {
    const Sheet::Cell& c = it.value();
    // A cell's format in the file replaces that of its row and column entirely. What the cell
    // leaves open is therefore filled in here: the font from the row, alignment and number format
    // from the sheet.
    CellStyle s = c.style;
    const Sheet::Row row = sheet.rows().value(it.key().first);
    if (s.fontName.isEmpty()) s.fontName = row.fontName;
    if (s.fontSize <= 0) s.fontSize = row.fontSize;
    if (!s.align) s.align = sheetStyle.align;
    if (s.align == HAlign::General) s.align.reset();
    if (s.numberFormat.isEmpty()) s.numberFormat = sheetStyle.numberFormat;
    int decimals = 0;
    // The number 1.50 would be shown as 1.5, so two decimals in the text give the format 0.00. A
    // format set for the cell or the sheet takes precedence.
    if (c.number && s.numberFormat.isEmpty() && isPlainDecimal(c.text, &decimals) && decimals > 0)
      s.numberFormat = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
    lxw_format* f = formats.get(s);
    lxw_row_t r = lxw_row_t(it.key().first - 1);
    lxw_col_t col = lxw_col_t(it.key().second - 1);
    lxw_error e;
    // Text is written as a string even when it begins with =, so it never becomes a formula. An
    // empty cell is written only for its format; the library skips a blank without one.
    if (c.number)
      e = worksheet_write_number(ws, r, col, c.text.toDouble(), f);
    else if (!c.text.isEmpty())
      e = worksheet_write_string(ws, r, col, c.text.toUtf8().constData(), f);
    else
      e = worksheet_write_blank(ws, r, col, f);
    if (!check(e, "a cell")) return false;
  }

  for (const Sheet::Validation& v : sheet.validations()) {
    if (v.items.isEmpty()) continue;
    // The library takes an array of C strings that ends with a null pointer. The pointers refer to
    // the bytes in utf8, so that vector must be complete before they are taken and must live until
    // the call returns. Lists longer than 255 characters in total are refused, which fails the
    // save.
    std::vector<QByteArray> utf8;
    for (const QString& s : v.items) utf8.push_back(s.toUtf8());
    std::vector<const char*> list;
    for (const QByteArray& b : utf8) list.push_back(b.constData());
    list.push_back(nullptr);
    lxw_data_validation dv = {};
    dv.validate = LXW_VALIDATION_TYPE_LIST;
    dv.value_list = const_cast<char**>(list.data());
    dv.error_type = LXW_VALIDATION_ERROR_TYPE_STOP;
    if (!check(worksheet_data_validation_cell(ws, lxw_row_t(v.row - 1), lxw_col_t(v.column - 1), &dv),
               "a list validation"))
      return false;
  }

  if (const std::optional<PageSetup>& page = sheet.pageSetup()) {
    if (page->a4) worksheet_set_paper(ws, 9);
    if (page->landscape)
      worksheet_set_landscape(ws);
    else
      worksheet_set_portrait(ws);
    // With only one of the two counts given, the other is 0 and the library uses as many pages as
    // needed in that direction.
    if (page->pagesWide > 0 || page->pagesTall > 0)
      worksheet_fit_to_pages(ws, uint16_t(qMax(0, page->pagesWide)), uint16_t(qMax(0, page->pagesTall)));
    // A negative margin leaves the library's margins in place; 12.7 mm becomes 0.5 inch.
    if (page->marginMm >= 0) {
      const double inches = page->marginMm / 25.4;
      worksheet_set_margins(ws, inches, inches, inches, inches);
    }
  }

  for (const Sheet::Picture& p : sheet.pictures()) {
    int w = 0, h = 0;
    double xdpi = 96, ydpi = 96;
    if (!pngInfo(p.png, &w, &h, &xdpi, &ydpi))
      return fail(error, Error::Kind::Format,
                  QStringLiteral("sheet \"%1\": the picture is not a PNG image").arg(sheet.name()));
    // Points become pixels at 96 per inch, so 60 points are 80 pixels. For an image 8 pixels wide
    // at 192 dpi the scale is 80 · 192 / 96 / 8 = 20, and the library shows 8 · 20 · 96 / 192 = 80
    // pixels again: the image's own resolution cancels out.
    lxw_image_options opt = {};
    opt.x_offset = int32_t(std::lround(p.left * 96.0 / 72.0));
    opt.y_offset = int32_t(std::lround(p.top * 96.0 / 72.0));
    // libxlsxwriter shows a picture at width · scale · 96 / dpi pixels.
    opt.x_scale = p.width * 96.0 / 72.0 * xdpi / 96.0 / w;
    opt.y_scale = p.height * 96.0 / 72.0 * ydpi / 96.0 / h;
    if (!check(worksheet_insert_image_buffer_opt(ws, 0, 0,
                                                 reinterpret_cast<const unsigned char*>(p.png.constData()),
                                                 size_t(p.png.size()), &opt),
               "a picture"))
      return false;
  }
  return true;
}

}  // namespace

bool Workbook::save(const QString& path, Error* error) const {
  QSet<QString> names;
  for (const auto& s : sheets_) {
    QString why;
    if (!isValidSheetName(s->name(), &why))
      return fail(error, Error::Kind::Format, QStringLiteral("sheet name \"%1\": %2").arg(s->name(), why));
    // Excel treats names that differ only in case as equal, hence the comparison in lower case.
    if (names.contains(s->name().toLower()))
      return fail(error, Error::Kind::Format, QStringLiteral("two sheets are named \"%1\"").arg(s->name()));
    names.insert(s->name().toLower());
  }
  // Holds the library's working files as well as the assembled book, and is deleted with its
  // contents when the method returns.
  QTemporaryDir tmp;
  if (!tmp.isValid())
    return fail(error, Error::Kind::Start, QStringLiteral("no temporary folder for the workbook"));
  QByteArray out = QFile::encodeName(tmp.filePath(QStringLiteral("book.xlsx")));
  QByteArray tmpdir = QFile::encodeName(tmp.path());
  lxw_workbook_options opt = {};
  // The option stores a bare pointer into tmpdir, which therefore has to outlive the workbook.
  opt.tmpdir = tmpdir.data();
  lxw_workbook* wb = workbook_new_opt(out.constData(), &opt);
  if (!wb) return fail(error, Error::Kind::Start, QStringLiteral("the workbook cannot be begun"));
  FormatCache formats(wb);
  bool ok = true;
  Error inner;
  // A workbook file needs at least one sheet, so an empty book gets a blank one.
  if (sheets_.empty()) {
    ok = workbook_add_worksheet(wb, "Sheet1") != nullptr;
  } else {
    int index = 0;
    for (const auto& s : sheets_) {
      ++index;
      lxw_worksheet* ws = workbook_add_worksheet(wb, s->name().toUtf8().constData());
      if (!ws) {
        ok = fail(&inner, Error::Kind::Format, QStringLiteral("sheet \"%1\" cannot be added").arg(s->name()));
        break;
      }
      // active_ counts from 1 like index; a value that matches no sheet leaves the choice to the
      // library.
      if (index == active_) worksheet_activate(ws);
      if (!writeSheet(wb, ws, *s, formats, &inner)) {
        ok = false;
        break;
      }
    }
  }
  // Must run after a failure too, since nothing else here frees the workbook. The error from
  // writeSheet waits in inner meanwhile and takes precedence over the result of closing.
  lxw_error closed = workbook_close(wb);  // also frees it
  if (!ok) {
    if (error) *error = inner;
    return false;
  }
  if (closed != LXW_NO_ERROR)
    return fail(error, Error::Kind::Write,
                QStringLiteral("the workbook cannot be assembled: %1").arg(lxwError(closed)));
  QByteArray bytes;
  QString why;
  if (!platform::readWholeFile(tmp.filePath(QStringLiteral("book.xlsx")), &bytes, &why))
    return fail(error, Error::Kind::Write, QStringLiteral("the workbook cannot be assembled: %1").arg(why));
  // The target path is first touched here, once the whole book is in memory, so a failure in any
  // earlier step leaves an existing file as it was.
  if (!platform::writeFileAtomically(path, bytes, &why))
    return fail(error, Error::Kind::Write, QStringLiteral("%1 cannot be written: %2").arg(path, why));
  return true;
}

}  // namespace office
