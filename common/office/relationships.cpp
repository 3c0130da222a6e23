/*
 * Works out which entry holds a part's relationships and turns their targets into package entry
 * names. readRelationships loads the entry that relationshipsPart names, passes each internal
 * target through resolvePart with the source part as base, and fills three lookup maps in one
 * pass.
 */
#include "office/relationships.h"

#include "office/xml_part.h"

#include <QStringList>

namespace office {

namespace {
QString folderOf(const QString& part) {
  int at = part.lastIndexOf('/');
  return at < 0 ? QString() : part.left(at);
}
}  // namespace

QString relationshipsPart(const QString& part) {
  QString folder = folderOf(part);
  QString name = part.mid(part.lastIndexOf('/') + 1);
  return (folder.isEmpty() ? QString() : folder + '/') + "_rels/" + name + ".rels";
}

QString resolvePart(const QString& fromPart, const QString& target) {
  QString t = target;
  QStringList parts;
  if (t.startsWith('/'))
    t = t.mid(1);
  else
    parts = folderOf(fromPart).split('/', Qt::SkipEmptyParts);
  for (const QString& p : t.split('/', Qt::SkipEmptyParts)) {
    if (p == QLatin1String(".")) continue;
    if (p == QLatin1String("..")) {
      // A ".." past the package root is ignored. From xl/worksheets/sheet1.xml, "../media/x.png"
      // drops "worksheets" and gives xl/media/x.png.
      if (!parts.isEmpty()) parts.removeLast();
    } else {
      parts << p;
    }
  }
  return parts.join('/');
}

bool readRelationships(const Package& package, const QString& part, Relationships* out, Error* error) {
  *out = Relationships();
  QString relsPart = relationshipsPart(part);
  if (!package.contains(relsPart)) return true;
  pugi::xml_document doc;
  if (!loadXmlPart(package.entry(relsPart), &doc, relsPart, error)) return false;
  for (pugi::xml_node r : doc.child("Relationships").children("Relationship")) {
    // External targets lie outside the package and have no entry name, so their ids are missing
    // from all three maps.
    if (QString::fromUtf8(r.attribute("TargetMode").value()) == QLatin1String("External")) continue;
    QString resolved = resolvePart(part, QString::fromUtf8(r.attribute("Target").value()));
    QString id = QString::fromUtf8(r.attribute("Id").value());
    QString type = QString::fromUtf8(r.attribute("Type").value());
    QString end = type.mid(type.lastIndexOf('/') + 1);
    out->targetById.insert(id, resolved);
    // The first relationship of a type wins here, while a repeated id overwrites the earlier one
    // in targetById.
    if (!out->firstTargetByType.contains(end)) out->firstTargetByType.insert(end, resolved);
    out->idByTypeTarget.insert(end + '|' + resolved, id);
  }
  return true;
}

}  // namespace office
