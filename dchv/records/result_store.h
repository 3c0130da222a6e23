// Where finished tests and uploaded records are kept on the computer: one
// GBK text file per test in the folder Data, and a row in the SQLite database
// Felvar.db (tables ZLNY and YHXBLQ, six columns written by position), both
// beside the program. The folder, the database and the tables are created
// when missing. Every text file is written through a temporary file and a
// rename; a second result of the same minute with a different text gets a
// suffix instead of replacing the first. An uploaded record is given a row
// only when its table has none like it.
#pragma once

#include "records/result_text.h"

#include <QSqlDatabase>
#include <QString>

namespace plorn {

class ResultStore {
 public:
  // folder: the program's folder.
  explicit ResultStore(QString folder);
  ~ResultStore();
  ResultStore(const ResultStore&) = delete;
  ResultStore& operator=(const ResultStore&) = delete;

  QString folder() const { return folder_; }
  QString dataFolder() const;    // folder/Data
  QString databasePath() const;  // folder/Felvar.db

  enum class FileResult { Written, FolderFailed, WriteFailed };
  // How many files one stem can have: stem.txt and stem_2.txt .. stem_999.txt.
  static constexpr int kMaxFilesPerStem = 999;
  // Writes stem + ".txt" (or stem + "_n.txt" when a different text already
  // holds that name); *path receives the file written. When every name of
  // the stem holds another text, nothing is written (WriteFailed).
  FileResult writeTextFile(const QString& stem, const QString& text, QString* path = nullptr,
                           QString* error = nullptr);

  // Opens the database (creating it and its tables); false with *error set.
  bool open(QString* error = nullptr);
  // Inserts the row with the serial number (row count + 1) in one
  // transaction; false with *error set, nothing written.
  bool insertRow(const ResultRow& row, QString* error = nullptr);
  // The same for a record that may have been stored before (an upload done
  // again): when the table already holds a row with the same columns 1..5,
  // nothing is written, *alreadyStored is set and the result is true.
  bool insertRowOnce(const ResultRow& row, bool* alreadyStored, QString* error = nullptr);
  // The open database for the grid; invalid when it cannot be opened.
  QSqlDatabase database();
  QString connectionName() const { return connection_; }
  // The column titles of a table, for the grid.
  static QStringList columnTitles(ResultTable t);

 private:
  bool insert(const ResultRow& row, bool once, bool* alreadyStored, QString* error);

  QString folder_;
  QString connection_;
  bool opened_ = false;
};

}  // namespace plorn
