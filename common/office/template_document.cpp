/*
 * Edits a Word document held in memory as a package plus the parsed tree of its main part. Opening
 * fills both; cell texts then change only the tree, while placing a picture changes the tree and
 * also the media, relationships and content type entries of the package. Saving writes the tree
 * back into its entry and stores the package. Editing and saving need a successful open first. The
 * text search joins the pieces of each paragraph into one string and maps a match back to the
 * nodes it came from.
 */
#include "office/template_document.h"

#include "office/xml_part.h"
#include "office/xml_text.h"

#include <QSet>

#include <cmath>
#include <vector>

namespace office {

namespace {

const char kDocumentPart[] = "word/document.xml";
const char kDocumentRels[] = "word/_rels/document.xml.rels";
const char kNsRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kNsWp[] = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char kImageRelType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
// An inch has 914400 EMU and 72 points, which gives 12700 EMU per point.
constexpr double kEmuPerPoint = 12700.0;

// One w:t of a paragraph and where its text stands in the paragraph's text.
struct Segment {
  pugi::xml_node t;
  // Offsets count QChars of ParagraphText::text. Text "ab", a tab and text "c" give "ab c" with
  // the segments (0, 2) and (3, 1); the space for the tab belongs to no segment.
  int start;
  int length;
};

struct ParagraphText {
  pugi::xml_node p;
  QString text;
  std::vector<Segment> segments;
};

// Appends in document order and descends into every element not named here, such as runs and
// hyperlinks, so a word split over several runs reads as one. Deleted text, field codes and text
// boxes add nothing.
void collectRuns(pugi::xml_node node, ParagraphText* out) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    const char* n = c.name();
    if (!std::strcmp(n, "w:t")) {
      QString s = QString::fromUtf8(c.text().get());
      out->segments.push_back({c, int(out->text.size()), int(s.size())});
      out->text += s;
    } else if (!std::strcmp(n, "w:tab") || !std::strcmp(n, "w:br") || !std::strcmp(n, "w:cr")) {
      out->text += QLatin1Char(' ');
    } else if (!std::strcmp(n, "w:p") || !std::strcmp(n, "w:txbxContent") || !std::strcmp(n, "w:delText") ||
               !std::strcmp(n, "w:instrText") || !std::strcmp(n, "w:pPr") || !std::strcmp(n, "w:rPr")) {
      continue;
    } else {
      collectRuns(c, out);
    }
  }
}

// Every paragraph under `node` in document order (tables included, text
// boxes left out).
void collectParagraphs(pugi::xml_node node, std::vector<ParagraphText>* out) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() != pugi::node_element) continue;
    if (isElement(c, "w:p")) {
      ParagraphText pt;
      pt.p = c;
      collectRuns(c, &pt);
      // A paragraph found is not searched for further paragraphs, which is what keeps text boxes
      // out; tables are reached because they stand beside paragraphs, not in them.
      out->push_back(std::move(pt));
    } else if (!isElement(c, "w:sectPr")) {
      collectParagraphs(c, out);
    }
  }
}

// The children named `name`, also those wrapped in content controls or
// custom XML (w:sdt/w:sdtContent, w:customXml).
void childrenThrough(pugi::xml_node node, const char* name, std::vector<pugi::xml_node>* out) {
  // A match is not searched further, and other elements are passed over. Asked for the rows of a
  // table, it therefore leaves out the rows of a table nested in a cell.
  for (pugi::xml_node c : node.children()) {
    if (isElement(c, name))
      out->push_back(c);
    else if (isElement(c, "w:sdt"))
      childrenThrough(c.child("w:sdtContent"), name, out);
    else if (isElement(c, "w:customXml"))
      childrenThrough(c, name, out);
  }
}

bool isWordChar(QChar c) {
  // Letters of every script count, so in a text where a Chinese character directly touches the
  // marker word, the word does not stand alone.
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString cellText(pugi::xml_node tc) {
  std::vector<ParagraphText> ps;
  collectParagraphs(tc, &ps);
  QStringList lines;
  for (const auto& p : ps) lines << p.text;
  return lines.join(QLatin1Char('\n'));
}

// Text runs for `text`: tabs as w:tab, line ends as w:br.
void appendText(pugi::xml_node run, const QString& text) {
  QString safe = xmlSafe(text);
  QString piece;
  // Writes the text gathered so far as one w:t and clears it; nothing is added between two
  // adjacent separators.
  auto flush = [&] {
    if (piece.isEmpty()) return;
    pugi::xml_node t = run.append_child("w:t");
    // Without this attribute Word drops spaces at the start and end of the text.
    t.append_attribute("xml:space") = "preserve";
    t.append_child(pugi::node_pcdata).set_value(piece.toUtf8().constData());
    piece.clear();
  };
  for (int i = 0; i < safe.size(); ++i) {
    QChar c = safe[i];
    if (c == QLatin1Char('\t')) {
      flush();
      run.append_child("w:tab");
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      flush();
      // CR LF is one line end: "a\r\nb" becomes text, a single w:br, text.
      if (c == QLatin1Char('\r') && i + 1 < safe.size() && safe[i + 1] == QLatin1Char('\n')) ++i;
      run.append_child("w:br");
    } else {
      piece += c;
    }
  }
  flush();
}

}  // namespace

// After opening, the tree is the current state of the main part; the package's own entry for it
// stays as it was read until save replaces it.
struct TemplateDocument::Impl {
  Package package;
  pugi::xml_document document;
  bool opened = false;

  pugi::xml_node body() const { return document.child("w:document").child("w:body"); }

  pugi::xml_node table1() const {
    std::vector<pugi::xml_node> tables;
    childrenThrough(body(), "w:tbl", &tables);
    return tables.empty() ? pugi::xml_node() : tables.front();
  }

  QString uniqueMediaName() const {
    // Takes the lowest free number, so an image already in the template is not overwritten.
    for (int n = 1;; ++n) {
      QString name = QStringLiteral("word/media/image%1.png").arg(n);
      if (!package.contains(name)) return name;
    }
  }

  // One more than the highest id on any docPr or cNvPr element, whatever its prefix, so a new
  // drawing does not repeat an id. A document without drawings gives 1.
  unsigned nextDrawingId() const {
    unsigned top = 0;
    struct Walker : pugi::xml_tree_walker {
      unsigned* top;
      bool for_each(pugi::xml_node& n) override {
        const char* name = n.name();
        const char* colon = std::strchr(name, ':');
        const char* local = colon ? colon + 1 : name;
        if (!std::strcmp(local, "docPr") || !std::strcmp(local, "cNvPr")) {
          unsigned v = n.attribute("id").as_uint();
          if (v > *top) *top = v;
        }
        return true;
      }
    } w;
    w.top = &top;
    // pugixml's traverse is not a const method; the walker only reads.
    const_cast<pugi::xml_document&>(document).traverse(w);
    return top + 1;
  }
};

TemplateDocument::TemplateDocument() : d(new Impl) {}
// Defined here because unique_ptr can delete Impl only where the type is complete.
TemplateDocument::~TemplateDocument() = default;

bool TemplateDocument::open(const QString& path, Error* error) {
  d->opened = false;
  // Read into a local package first, so a failed read leaves the held package as it was; the
  // document still counts as closed.
  Package p;
  if (!p.readFile(path, error)) return false;
  d->package = std::move(p);
  // The null array tells openBytes that the package is already in place. An empty array that is
  // not null is read as zip bytes.
  return openBytes(QByteArray(), path, error);
}

bool TemplateDocument::openBytes(const QByteArray& bytes, const QString& name, Error* error) {
  d->opened = false;
  if (!bytes.isNull()) {
    Package p;
    if (!p.readBytes(bytes, name, error)) return false;
    d->package = std::move(p);
  }
  if (!d->package.contains(QLatin1String(kDocumentPart)))
    return fail(error, Error::Kind::Format,
                QStringLiteral("%1 is not a Word document (no %2)").arg(name, kDocumentPart));
  if (!loadXmlPart(d->package.entry(QLatin1String(kDocumentPart)), &d->document, name + ": " + kDocumentPart,
                   error))
    return false;
  if (!d->body())
    return fail(error, Error::Kind::Format, QStringLiteral("%1 has no document body").arg(name));
  pugi::xml_node root = d->document.child("w:document");
  // The picture run uses the prefixes r and wp without declaring them, so the root must. The
  // prefixes a and pic are declared inside the run itself.
  if (!root.attribute("xmlns:r")) root.append_attribute("xmlns:r") = kNsRel;
  if (!root.attribute("xmlns:wp")) root.append_attribute("xmlns:wp") = kNsWp;
  // Set only after every check has passed; a failure above leaves the editing methods refusing to
  // work.
  d->opened = true;
  return true;
}

bool TemplateDocument::setTableCellText(int row, int column, const QString& text, Error* error) {
  if (!d->opened) return fail(error, Error::Kind::NotFound, QStringLiteral("no document is open"));
  pugi::xml_node tbl = d->table1();
  if (!tbl) return fail(error, Error::Kind::NotFound, QStringLiteral("the document has no table"));
  std::vector<pugi::xml_node> rows;
  childrenThrough(tbl, "w:tr", &rows);
  if (row < 1 || row > int(rows.size()))
    return fail(error, Error::Kind::NotFound,
                QStringLiteral("table 1 has no row %1 (it has %2)").arg(row).arg(rows.size()));
  std::vector<pugi::xml_node> cells;
  childrenThrough(rows[size_t(row - 1)], "w:tc", &cells);
  if (column < 1 || column > int(cells.size()))
    return fail(error, Error::Kind::NotFound,
                QStringLiteral("row %1 of table 1 has no cell %2 (it has %3)")
                    .arg(row)
                    .arg(column)
                    .arg(cells.size()));
  pugi::xml_node tc = cells[size_t(column - 1)];

  pugi::xml_node firstP = tc.child("w:p");
  pugi::xml_node firstRun;
  {
    // Finds the first run in document order at any depth, also inside a hyperlink or content
    // control. With no run in the cell the node stays null and no character properties are copied.
    struct Finder : pugi::xml_tree_walker {
      pugi::xml_node found;
      bool for_each(pugi::xml_node& n) override {
        if (isElement(n, "w:r")) {
          found = n;
          return false;
        }
        return true;
      }
    } finder;
    tc.traverse(finder);
    firstRun = finder.found;
  }
  // The new paragraph is added while the old content still exists, because the properties to copy
  // live in that content. The copies go in before any text, as w:pPr and w:rPr must come first in
  // their parents.
  pugi::xml_node p = tc.append_child("w:p");
  if (pugi::xml_node ppr = firstP.child("w:pPr")) p.append_copy(ppr);
  pugi::xml_node r = p.append_child("w:r");
  if (pugi::xml_node rpr = firstRun.child("w:rPr")) r.append_copy(rpr);
  appendText(r, text);
  for (pugi::xml_node c = tc.first_child(); c;) {
    // Read before the removal, which destroys c.
    pugi::xml_node next = c.next_sibling();
    // w:tcPr holds the width and span of the cell and must survive for the table to keep its
    // shape.
    if (c != p && !isElement(c, "w:tcPr")) tc.remove_child(c);
    c = next;
  }
  return true;
}

// Reads the tree, so cell texts set since opening show before any save. Lines may differ in
// length, since a merged cell gives one text.
QList<QStringList> TemplateDocument::tableTexts() const {
  QList<QStringList> out;
  pugi::xml_node tbl = d->table1();
  if (!tbl) return out;
  std::vector<pugi::xml_node> rows;
  childrenThrough(tbl, "w:tr", &rows);
  for (pugi::xml_node tr : rows) {
    std::vector<pugi::xml_node> cells;
    childrenThrough(tr, "w:tc", &cells);
    QStringList line;
    for (pugi::xml_node tc : cells) line << cellText(tc);
    out << line;
  }
  return out;
}

QString TemplateDocument::bodyText() const {
  std::vector<ParagraphText> ps;
  collectParagraphs(d->body(), &ps);
  QStringList lines;
  for (const auto& p : ps) lines << p.text;
  return lines.join(QLatin1Char('\n'));
}

// Everything that can fail comes before the first change to the tree. Relationships and content
// types are edited in local documents and stored at the end, so a failed call leaves both tree and
// package unchanged.
bool TemplateDocument::replaceWordWithPicture(const QString& word, const QByteArray& png, double widthPt,
                                              double heightPt, bool* found, Error* error) {
  if (found) *found = false;
  if (!d->opened) return fail(error, Error::Kind::NotFound, QStringLiteral("no document is open"));
  if (png.size() < 8 || !png.startsWith("\x89PNG"))
    return fail(error, Error::Kind::Format, QStringLiteral("the picture is not a PNG image"));
  // Written as a negated condition so that NaN, for which each comparison is false, is refused
  // too.
  if (!(widthPt > 0 && heightPt > 0 && widthPt < 20000 && heightPt < 20000))
    return fail(error, Error::Kind::Format, QStringLiteral("the picture size is out of range"));

  // The relationships part, the content type and the media entry.
  pugi::xml_document rels;
  if (d->package.contains(QLatin1String(kDocumentRels))) {
    if (!loadXmlPart(d->package.entry(QLatin1String(kDocumentRels)), &rels, kDocumentRels, error))
      return false;
  }
  pugi::xml_node relsRoot = rels.child("Relationships");
  if (!relsRoot) {
    relsRoot = rels.append_child("Relationships");
    relsRoot.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
  }
  QSet<QString> ids;
  for (pugi::xml_node rel : relsRoot.children("Relationship"))
    ids.insert(QString::fromUtf8(rel.attribute("Id").value()));
  QString rid;
  // Takes the lowest free id: with rId1 and rId3 present the picture gets rId2.
  for (int n = 1;; ++n) {
    rid = QStringLiteral("rId%1").arg(n);
    if (!ids.contains(rid)) break;
  }
  QString media = d->uniqueMediaName();
  pugi::xml_node rel = relsRoot.append_child("Relationship");
  rel.append_attribute("Id") = rid.toUtf8().constData();
  rel.append_attribute("Type") = kImageRelType;
  rel.append_attribute("Target") = media.mid(5).toUtf8().constData();  // relative to word/

  pugi::xml_document types;
  if (!loadXmlPart(d->package.entry(QStringLiteral("[Content_Types].xml")), &types, "[Content_Types].xml",
                   error))
    return false;
  pugi::xml_node typesRoot = types.child("Types");
  if (!typesRoot) return fail(error, Error::Kind::Format, QStringLiteral("the package has no content types"));
  bool hasPng = false;
  for (pugi::xml_node def : typesRoot.children("Default"))
    if (QString::fromUtf8(def.attribute("Extension").value()).compare("png", Qt::CaseInsensitive) == 0)
      hasPng = true;
  // One Default element covers all entries with an extension, and an extension may be listed only
  // once.
  if (!hasPng) {
    pugi::xml_node def = typesRoot.prepend_child("Default");
    def.append_attribute("Extension") = "png";
    def.append_attribute("ContentType") = "image/png";
  }

  // The picture run.
  unsigned drawingId = d->nextDrawingId();
  // A picture of 469 by 350 points becomes 5956300 by 4445000 EMU.
  long long cx = std::llround(widthPt * kEmuPerPoint), cy = std::llround(heightPt * kEmuPerPoint);
  std::string cxs = std::to_string(cx), cys = std::to_string(cy), ids_ = std::to_string(drawingId);
  // Cuts off "word/media/" and leaves a name such as image1.png.
  std::string picName = media.mid(11).toStdString();
  // The run is built in a document of its own and copied into place later, so building it does not
  // depend on where the marker is found.
  pugi::xml_document pic;
  {
    pugi::xml_node r = pic.append_child("w:r");
    pugi::xml_node inl = r.append_child("w:drawing").append_child("wp:inline");
    for (const char* a : {"distT", "distB", "distL", "distR"}) inl.append_attribute(a) = "0";
    pugi::xml_node ext = inl.append_child("wp:extent");
    ext.append_attribute("cx") = cxs.c_str();
    ext.append_attribute("cy") = cys.c_str();
    pugi::xml_node eff = inl.append_child("wp:effectExtent");
    for (const char* a : {"l", "t", "r", "b"}) eff.append_attribute(a) = "0";
    pugi::xml_node docPr = inl.append_child("wp:docPr");
    docPr.append_attribute("id") = ids_.c_str();
    docPr.append_attribute("name") = ("Picture " + ids_).c_str();
    pugi::xml_node locks = inl.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    locks.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    locks.append_attribute("noChangeAspect") = "1";
    pugi::xml_node graphic = inl.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    pugi::xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node pp = data.append_child("pic:pic");
    pp.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    pugi::xml_node nv = pp.append_child("pic:nvPicPr");
    pugi::xml_node cnv = nv.append_child("pic:cNvPr");
    cnv.append_attribute("id") = ids_.c_str();
    cnv.append_attribute("name") = picName.c_str();
    nv.append_child("pic:cNvPicPr");
    pugi::xml_node fill = pp.append_child("pic:blipFill");
    // This id leads through the relationship added above to the media entry; the three must agree
    // or Word shows no picture.
    fill.append_child("a:blip").append_attribute("r:embed") = rid.toUtf8().constData();
    fill.append_child("a:stretch").append_child("a:fillRect");
    pugi::xml_node sp = pp.append_child("pic:spPr");
    pugi::xml_node xfrm = sp.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    pugi::xml_node aext = xfrm.append_child("a:ext");
    aext.append_attribute("cx") = cxs.c_str();
    aext.append_attribute("cy") = cys.c_str();
    pugi::xml_node geom = sp.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
  }
  pugi::xml_node picRun = pic.first_child();

  // Where it goes.
  std::vector<ParagraphText> paragraphs;
  collectParagraphs(d->body(), &paragraphs);
  bool placed = false;
  // An empty word would match at every position, so it goes straight to the fallback.
  if (!word.isEmpty()) {
    for (auto& pt : paragraphs) {
      int from = 0;
      int at = -1;
      while ((at = pt.text.indexOf(word, from, Qt::CaseInsensitive)) >= 0) {
        int end = at + int(word.size());
        bool before = at > 0 && isWordChar(pt.text[at - 1]);
        bool after = end < pt.text.size() && isWordChar(pt.text[end]);
        if (!before && !after) break;
        // A match inside a longer word is passed by one character. In "epic pic" the match at 1 is
        // refused because of the "e", and the one at 5 is taken.
        from = at + 1;
      }
      if (at < 0) continue;
      int end = at + int(word.size());
      // a becomes the segment holding the first character of the word and b the one where the word
      // ends. With "see p" and "ic." the word "pic" covers 4 to 7, so a is 0 and b is 1.
      size_t a = 0, b = 0;
      while (a < pt.segments.size() && pt.segments[a].start + pt.segments[a].length <= at) ++a;
      b = a;
      while (b < pt.segments.size() && pt.segments[b].start + pt.segments[b].length < end) ++b;
      if (a >= pt.segments.size() || b >= pt.segments.size()) continue;
      pugi::xml_node ta = pt.segments[a].t, tb = pt.segments[b].t;
      pugi::xml_node runA = ta.parent();
      if (!isElement(runA, "w:r") || !isElement(tb.parent(), "w:r")) continue;
      QString textA = pt.text.mid(pt.segments[a].start, pt.segments[a].length);
      QString textB = pt.text.mid(pt.segments[b].start, pt.segments[b].length);
      // In the same example "see " stays before the picture and "." after it.
      QString beforeText = textA.left(at - pt.segments[a].start);
      QString afterText = textB.mid(end - pt.segments[b].start);
      // Split the first run after its w:t: the rest of it moves to a new run
      // that follows the picture.
      pugi::xml_node rest = runA.parent().insert_child_after("w:r", runA);
      if (pugi::xml_node rpr = runA.child("w:rPr")) rest.append_copy(rpr);
      for (pugi::xml_node n = ta.next_sibling(); n;) {
        // Read before the move, which gives n new siblings. Later texts of the same run move along
        // and so stay behind the picture.
        pugi::xml_node next = n.next_sibling();
        rest.append_move(n);
        n = next;
      }
      ta.text().set(beforeText.toUtf8().constData());
      if (!ta.attribute("xml:space")) ta.append_attribute("xml:space") = "preserve";
      // Segments strictly between a and b lie wholly inside the word. Some may just have moved to
      // the new run, so the parent is looked up now; the node handles stay valid through a move.
      for (size_t k = a + 1; k < b; ++k) pt.segments[k].t.parent().remove_child(pt.segments[k].t);
      // When the word lies in one w:t, the remaining text needs a new one, placed after the run
      // properties and before the moved content. Otherwise the last segment already stands behind
      // the picture and is only shortened.
      if (a == b) {
        pugi::xml_node t = rest.child("w:rPr") ? rest.insert_child_after("w:t", rest.child("w:rPr"))
                                               : rest.prepend_child("w:t");
        t.append_attribute("xml:space") = "preserve";
        t.text().set(afterText.toUtf8().constData());
      } else {
        tb.text().set(afterText.toUtf8().constData());
      }
      // Inserting right after the first run puts the picture between it and the split-off rest.
      runA.parent().insert_copy_after(picRun, runA);
      placed = true;
      break;
    }
  }
  if (found) *found = placed;
  if (!placed) {
    if (!paragraphs.empty()) {
      // The picture goes behind w:pPr, which must remain the first child of its paragraph.
      pugi::xml_node p = paragraphs.front().p;
      if (pugi::xml_node ppr = p.child("w:pPr"))
        p.insert_copy_after(picRun, ppr);
      else
        p.prepend_copy(picRun);
    } else {
      d->body().prepend_child("w:p").append_copy(picRun);
    }
  }

  d->package.setEntry(media, png);
  d->package.setEntry(QLatin1String(kDocumentRels), saveXmlPart(rels));
  d->package.setEntry(QStringLiteral("[Content_Types].xml"), saveXmlPart(types));
  return true;
}

bool TemplateDocument::save(const QString& path, Error* error) {
  if (!d->opened) return fail(error, Error::Kind::NotFound, QStringLiteral("no document is open"));
  // The tree is kept, so the document can be edited further and saved again.
  d->package.setEntry(QLatin1String(kDocumentPart), saveXmlPart(d->document));
  return d->package.save(path, error);
}

}  // namespace office
