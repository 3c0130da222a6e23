/*
 * Parses the bytes of a package part into a pugixml document under one fixed set of options, and
 * turns such a document back into UTF-8 bytes. Saving edits the caller's document: its declaration
 * node is created or rewritten in place before the tree is serialized without indentation.
 */
#include "office/xml_part.h"

#include <cstring>
#include <sstream>

namespace office {

bool loadXmlPart(const QByteArray& bytes, pugi::xml_document* doc, const QString& name, Error* error) {
  // parse_doctype is left out: a DOCTYPE is skipped whole, and pugixml never
  // expands entities other than the five predefined and character references.
  unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol |
                     pugi::parse_ws_pcdata_single | pugi::parse_declaration;
  pugi::xml_parse_result r = doc->load_buffer(bytes.constData(), size_t(bytes.size()), options);
  if (!r)
    return fail(error, Error::Kind::Format,
                QStringLiteral("%1 is not well-formed XML (%2 at byte %3)")
                    .arg(name, QString::fromUtf8(r.description()))
                    .arg(qlonglong(r.offset)));
  return true;
}

QByteArray saveXmlPart(pugi::xml_document& doc) {
  pugi::xml_node decl = doc.first_child();
  if (decl.type() != pugi::node_declaration) {
    decl = doc.prepend_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
  }
  // Both are dropped and appended again so that they follow version in the order XML prescribes,
  // whatever the part declared before.
  decl.remove_attribute("encoding");
  decl.remove_attribute("standalone");
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  std::ostringstream out;
  // format_no_declaration suppresses just pugixml's default declaration; the node prepared above
  // is still written.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  std::string s = out.str();
  return QByteArray(s.data(), int(s.size()));
}

}  // namespace office
