// What failed in the office layer, in words. Callers map the kind to their
// own message texts (for instance "模板格式不匹配！" for Format) and may show
// or log the text.
#pragma once

#include <QString>

namespace office {

struct Error {
  enum class Kind {
    None,      // nothing failed
    Start,     // the writer could not begin (no memory, no temporary file)
    Read,      // the file could not be opened or read
    Format,    // not the expected kind of file, or a part it must have is missing
    TooLarge,  // an entry or the rows of a package exceed what the layer reads
    NotFound,  // a table, cell, sheet or word the call needs is not there
    Write,     // the document could not be stored (full disk, read-only folder)
  };
  Kind kind = Kind::None;
  QString text;  // what failed, in English words, with the file or part named

  bool failed() const { return kind != Kind::None; }
  explicit operator bool() const { return failed(); }
};

// Sets *error (when given) and returns false, so a failing step reads
// `return fail(error, Error::Kind::Read, "...")`.
inline bool fail(Error* error, Error::Kind kind, const QString& text) {
  if (error) *error = Error{kind, text};
  return false;
}

}  // namespace office
