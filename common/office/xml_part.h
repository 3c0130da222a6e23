// XML parts of a package, parsed and written the same way everywhere in the
// layer: no DTD is ever processed or expanded, whitespace-only texts are
// kept where they are the whole content of an element (a blank in a cell).
#pragma once

#include "office/error.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <cstring>

namespace office {

bool loadXmlPart(const QByteArray& bytes, pugi::xml_document* doc, const QString& name,
                 Error* error = nullptr);
// UTF-8 with the usual declaration (standalone="yes").
QByteArray saveXmlPart(pugi::xml_document& doc);

// Element children only, as a list that survives moving nodes around.
inline bool isElement(const pugi::xml_node& n, const char* name) {
  return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

}  // namespace office
