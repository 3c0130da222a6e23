/*
 * Builds a minimal Word document from plain text and delivers it either as bytes or as a saved
 * file. Both public functions go through one builder, which turns the text into paragraphs, runs
 * and tabs in a pugixml tree, serialises that tree and stores it in a Package beside constant
 * parts. The constants refer to one another by part name and relationship target, so a part that
 * is renamed, added or dropped has to change in the content types, the relationships and the
 * setEntry calls together.
 */
#include "office/template_document.h"
#include "office/xml_part.h"
#include "office/xml_text.h"

namespace office {

namespace {

// An Override wins over a Default: without its own entry, word/document.xml would count as plain
// application/xml by its extension.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "</Types>";

// The target is relative to the package root.
const char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "</Relationships>";

// Here the target is relative to the folder of document.xml, so "styles.xml" means
// word/styles.xml.
const char kDocumentRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// Word's usual defaults for a Chinese desktop: 10.5 pt (五号), SimSun for
// Chinese text, single spacing.
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"SimSun\" w:cs=\"Times "
    "New Roman\"/>"
    "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
    "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" "
    "w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "</w:styles>";

}  // namespace

namespace {

Package textPackage(const QString& text) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("w:document");
  root.append_attribute("xmlns:w") = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
  root.append_attribute("xmlns:r") = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  pugi::xml_node body = root.append_child("w:body");

  QString safe = xmlSafe(text);
  QStringList paragraphs;
  QString cur;
  for (int i = 0; i < safe.size(); ++i) {
    QChar c = safe[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // "\r\n" is one break, so its second half is skipped; "\r" and "\n" alone count too.
      // "a\n\nb" gives three paragraphs, the middle one empty.
      if (c == QLatin1Char('\r') && i + 1 < safe.size() && safe[i + 1] == QLatin1Char('\n')) ++i;
      paragraphs << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // What follows the last break is a paragraph even when empty: "a\n" gives two, and an empty text
  // gives one.
  paragraphs << cur;
  for (const QString& line : paragraphs) {
    pugi::xml_node p = body.append_child("w:p");
    // An empty line keeps its bare w:p, which is what shows as a blank line.
    if (line.isEmpty()) continue;
    pugi::xml_node r = p.append_child("w:r");
    const QStringList parts = line.split(QLatin1Char('\t'));
    for (int k = 0; k < parts.size(); ++k) {
      // The tab goes between parts: "\ta" splits into "" and "a", so the first part writes nothing
      // and the second writes a tab and then "a".
      if (k > 0) r.append_child("w:tab");
      if (parts[k].isEmpty()) continue;
      pugi::xml_node t = r.append_child("w:t");
      // Without this Word may drop spaces at the start and end of the text.
      t.append_attribute("xml:space") = "preserve";
      t.append_child(pugi::node_pcdata).set_value(parts[k].toUtf8().constData());
    }
  }
  // A4, margins of 1 inch at top and bottom and 1.25 inch at the sides.
  pugi::xml_node sect = body.append_child("w:sectPr");
  // Sizes are in twentieths of a point, 1440 to the inch, so 1800 is 1.25 inch.
  pugi::xml_node pgSz = sect.append_child("w:pgSz");
  pgSz.append_attribute("w:w") = "11906";
  pgSz.append_attribute("w:h") = "16838";
  pugi::xml_node mar = sect.append_child("w:pgMar");
  for (auto kv : {std::pair<const char*, const char*>{"w:top", "1440"},
                  {"w:right", "1800"},
                  {"w:bottom", "1440"},
                  {"w:left", "1800"},
                  {"w:header", "851"},
                  {"w:footer", "992"},
                  {"w:gutter", "0"}})
    mar.append_attribute(kv.first) = kv.second;

  // Entry names have no leading slash, while the PartName values in kContentTypes have one; apart
  // from that they must agree.
  Package package;
  package.setEntry(QStringLiteral("[Content_Types].xml"), kContentTypes);
  package.setEntry(QStringLiteral("_rels/.rels"), kPackageRels);
  package.setEntry(QStringLiteral("word/document.xml"), saveXmlPart(doc));
  package.setEntry(QStringLiteral("word/_rels/document.xml.rels"), kDocumentRels);
  package.setEntry(QStringLiteral("word/styles.xml"), kStyles);
  return package;
}

}  // namespace

bool textDocumentBytes(const QString& text, QByteArray* out, Error* error) {
  return textPackage(text).toZip(out, error);
}

bool writeTextDocument(const QString& path, const QString& text, Error* error) {
  return textPackage(text).save(path, error);
}

}  // namespace office
