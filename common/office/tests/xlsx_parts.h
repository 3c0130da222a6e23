// Reads what a produced .xlsx holds with libzip + pugixml alone, to check the
// layer's files independently of its own reader.
#pragma once

#include "office_test_support.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace officetest {

// The look of one cell after its style references have been followed. A cell that is not stored in
// the sheet leaves these defaults in place.
struct CellLook {
  std::string type;  // the t attribute: "s", "n" (or ""), "inlineStr", ...
  QString value;     // the shared string or the number text
  bool formula = false;
  std::string font;
  double size = 0;
  std::string align;
  std::string fill;                      // ARGB as written, "" when none
  std::string left, right, top, bottom;  // border styles, "" when none
  std::string numFmt;
};

// Call load() before the other methods, and use one object for each package, because load()
// appends to strings and keeps sheets that were already parsed.
class XlsxFile {
 public:
  // Only a missing workbook part makes this fail. Without styles or shared strings the lookups
  // meet empty nodes, and the matching fields stay empty.
  bool load(const QString& path) {
    entries = zipEntries(path);
    if (!entries.contains("xl/workbook.xml")) return false;
    pugi::xml_document ss;
    if (parse(entries.value("xl/sharedStrings.xml"), &ss))
      for (pugi::xml_node si : ss.child("sst").children("si")) {
        QString s;
        // Takes the t elements at any depth, so the runs of a rich text are joined. An si without
        // text still adds an entry, because cells refer to strings by position.
        for (const pugi::xpath_node& t : si.select_nodes(".//t"))
          s += QString::fromUtf8(t.node().text().get());
        strings << s;
      }
    parse(entries.value("xl/styles.xml"), &styles);
    parse(entries.value("xl/workbook.xml"), &workbook);
    return true;
  }
  QStringList sheetNames() const {
    QStringList out;
    for (pugi::xml_node s : workbook.child("workbook").child("sheets").children("sheet"))
      out << QString::fromUtf8(s.attribute("name").value());
    return out;
  }
  // Parses a sheet on first use and keeps it. The index from 1 is put straight into the part name,
  // which fits packages that call their parts sheet1.xml, sheet2.xml and so on.
  pugi::xml_document& sheet(int index) {
    auto& d = sheets_[index];
    if (!d) {
      d = std::make_unique<pugi::xml_document>();
      parse(entries.value(QString("xl/worksheets/sheet%1.xml").arg(index)), d.get());
    }
    return *d;
  }
  // Finds the cell by its exact reference, so ref must be in upper case as in the file, then
  // follows its s attribute through the style tables.
  CellLook cell(int sheetIndex, const char* ref) {
    CellLook look;
    pugi::xml_node c =
        sheet(sheetIndex).child("worksheet").child("sheetData").find_node([&](pugi::xml_node n) {
          return std::string(n.name()) == "c" && std::string(n.attribute("r").value()) == ref;
        });
    if (!c) return look;
    look.type = c.attribute("t").value();
    look.formula = bool(c.child("f"));
    QString v = QString::fromUtf8(c.child("v").text().get());
    // For type "s" the v element holds an index into strings, and an index outside the list gives
    // an empty text.
    look.value = look.type == "s" ? strings.value(v.toInt()) : v;
    // A missing s attribute reads as 0, which is also the default style in the file format.
    int s = c.attribute("s").as_int();
    pugi::xml_node ss = styles.child("styleSheet");
    // The style index and the font, fill and border ids are positions from 0 in their lists, so
    // nth() resolves all of them.
    pugi::xml_node xf = nth(ss.child("cellXfs"), "xf", s);
    pugi::xml_node font = nth(ss.child("fonts"), "font", xf.attribute("fontId").as_int());
    look.font = font.child("name").attribute("val").value();
    look.size = font.child("sz").attribute("val").as_double();
    look.align = xf.child("alignment").attribute("horizontal").value();
    pugi::xml_node fill = nth(ss.child("fills"), "fill", xf.attribute("fillId").as_int());
    look.fill = fill.child("patternFill").child("fgColor").attribute("rgb").value();
    pugi::xml_node border = nth(ss.child("borders"), "border", xf.attribute("borderId").as_int());
    look.left = border.child("left").attribute("style").value();
    look.right = border.child("right").attribute("style").value();
    look.top = border.child("top").attribute("style").value();
    look.bottom = border.child("bottom").attribute("style").value();
    int numFmtId = xf.attribute("numFmtId").as_int();
    // Number formats go by id, not by position, and built-in ones need no entry here. Without an
    // entry the id itself is returned, such as "49".
    pugi::xml_node nf =
        ss.child("numFmts").find_child_by_attribute("numFmt", "numFmtId", std::to_string(numFmtId).c_str());
    look.numFmt = nf ? nf.attribute("formatCode").value() : std::to_string(numFmtId);
    return look;
  }
  QStringList merges(int sheetIndex) {
    QStringList out;
    for (pugi::xml_node m : sheet(sheetIndex).child("worksheet").child("mergeCells").children("mergeCell"))
      out << QString::fromUtf8(m.attribute("ref").value());
    return out;
  }

  QMap<QString, QByteArray> entries;
  QStringList strings;
  pugi::xml_document styles, workbook;

 private:
  // Counts only children with the given name, from 0. An index that is negative or past the end
  // gives a null node, on which further lookups yield empty values.
  static pugi::xml_node nth(pugi::xml_node parent, const char* name, int n) {
    for (pugi::xml_node c : parent.children(name))
      if (n-- == 0) return c;
    return {};
  }
  // An empty pointer marks a sheet that has not been parsed yet. Holding the documents by pointer
  // keeps the references from sheet() valid as more are added.
  std::map<int, std::unique_ptr<pugi::xml_document>> sheets_;
};

}  // namespace officetest
