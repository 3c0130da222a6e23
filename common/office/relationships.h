// The relationships of a package part (its "_rels/<name>.rels"), with the
// targets resolved to entry names of the package.
#pragma once

#include "office/error.h"
#include "office/package.h"

#include <QMap>
#include <QString>

namespace office {

struct Relationships {
  QMap<QString, QString> targetById;         // "rId3" -> "xl/worksheets/sheet1.xml"
  QMap<QString, QString> firstTargetByType;  // last segment of the type ("sharedStrings") -> target
  QMap<QString, QString> idByTypeTarget;     // "type|target" -> id
};

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for "".
QString relationshipsPart(const QString& part);
// A target relative to the folder of `fromPart` ("../media/x.png"), or from
// the package root when it starts with "/".
QString resolvePart(const QString& fromPart, const QString& target);

// An absent relationships part is no error (no relationships).
bool readRelationships(const Package& package, const QString& part, Relationships* out,
                       Error* error = nullptr);

}  // namespace office
