// A Word document (.docx) made from a template: open the package, write
// texts into the cells of its first table, put a picture where the template
// holds a marker word, save. What Word's Documents.Open, Tables(1).Cell().
// Range.Text, Find "whole word" and InlineShapes.AddPicture did for the
// breaker analyzer's report.
//
//   office::TemplateDocument doc;
//   office::Error err;
//   if (!doc.open(target, &err) || !doc.setTableCellText(1, 2, type, &err) ||
//       !doc.replaceWordWithPicture("pic", png, 469, 350, nullptr, &err) || !doc.save(target, &err))
//     ... show the caller's own message for err.kind ...
#pragma once

#include "office/error.h"
#include "office/package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace office {

class TemplateDocument {
 public:
  TemplateDocument();
  ~TemplateDocument();
  TemplateDocument(const TemplateDocument&) = delete;
  TemplateDocument& operator=(const TemplateDocument&) = delete;

  // Reads the package. Fails (Format) when the file is not a zip package or
  // has no readable word/document.xml; TooLarge past the layer's limits.
  bool open(const QString& path, Error* error = nullptr);
  // The same from bytes already in memory; `name` names them in errors.
  bool openBytes(const QByteArray& bytes, const QString& name, Error* error = nullptr);

  // Sets the text of cell (row, column), both from 1, of table 1: the first
  // table of the body (also one inside a content control). A cell spanning
  // several grid columns counts as one cell. The cell keeps its first
  // paragraph's properties and its first run's character properties; its old
  // content goes. Tabs stay tabs, line ends become line breaks. NotFound when
  // there is no table 1 or no such row or cell.
  bool setTableCellText(int row, int column, const QString& text, Error* error = nullptr);

  // The texts of the cells of table 1, row by row (for checks and tests);
  // empty when there is no table.
  QList<QStringList> tableTexts() const;

  // Finds `word` as a whole word (no letter, digit or underscore on either
  // side), ignoring case, across runs, in body order (tables included), and
  // replaces its first occurrence by an inline PNG picture of the given size
  // in points. When the word is not there the picture goes to the start of
  // the body, where Word's selection stands after opening; *found says which.
  bool replaceWordWithPicture(const QString& word, const QByteArray& png, double widthPt, double heightPt,
                              bool* found = nullptr, Error* error = nullptr);

  // The body's text, paragraphs joined by "\n" (for checks and tests).
  QString bodyText() const;

  // Writes the package to `path` (the opened file or another): to a
  // temporary file in its folder, then renamed over it.
  bool save(const QString& path, Error* error = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// A Word document holding `text`: CR LF (or a lone CR or LF) ends a
// paragraph, a tab stays a tab. For the record texts that the transformer and
// DC-resistance testers typed into a new Word document.
bool writeTextDocument(const QString& path, const QString& text, Error* error = nullptr);
// The same document as bytes.
bool textDocumentBytes(const QString& text, QByteArray* out, Error* error = nullptr);

}  // namespace office
