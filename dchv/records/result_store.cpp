/*
 * Keeps test results in two forms under one folder: GBK text files in Data and rows in a SQLite
 * database. The database is opened on demand, and opening it also creates the missing tables, so
 * inserts need no earlier call to open(). Inserts share one transaction routine that can first
 * look for an equal row. Failures come back as return values with an optional error text.
 */
#include "records/result_store.h"

#include "platform/atomic_file.h"
#include "platform/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace plorn {
namespace {

// Qt keeps its connections in one list by name for the whole process, so each store needs a name
// of its own; the first gets plorn-felvar-1.
std::atomic<int> gConnections{0};

QString createStatement(ResultTable t) {
  const QStringList titles = ResultStore::columnTitles(t);
  QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(QLatin1String(tableName(t)));
  for (int i = 0; i < titles.size(); ++i) {
    if (i) sql += QStringLiteral(", ");
    // The titles are quoted because names such as 0.75U are not valid bare SQL identifiers.
    sql += QLatin1Char('"') + titles[i] + QLatin1Char('"') +
           (i == 0 ? QStringLiteral(" INTEGER") : QStringLiteral(" TEXT"));
  }
  return sql + QLatin1Char(')');
}

}  // namespace

ResultStore::ResultStore(QString folder)
    : folder_(std::move(folder)),
      connection_(QStringLiteral("plorn-felvar-%1").arg(++gConnections)) {}

ResultStore::~ResultStore() {
  {
    // The inner scope ends this handle before removeDatabase, which must not run while a handle to
    // the connection is alive. The false keeps the lookup from opening a closed connection.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid()) db.close();
  }
  if (QSqlDatabase::contains(connection_)) QSqlDatabase::removeDatabase(connection_);
}

QString ResultStore::dataFolder() const { return folder_ + QStringLiteral("/Data"); }
QString ResultStore::databasePath() const { return folder_ + QStringLiteral("/Felvar.db"); }

// The order is a contract: tables are created from it, the duplicate check pairs titles 1 to 5
// with row.columns, and the INSERT names no columns. A table that already exists keeps its old
// columns.
QStringList ResultStore::columnTitles(ResultTable t) {
  if (t == ResultTable::YHXBLQ)
    return {QStringLiteral("序号"), QStringLiteral("试验模式"), QStringLiteral("U1mA"),
            QStringLiteral("0.75U"), QStringLiteral("I0.75u"), QStringLiteral("试验时间")};
  return {QStringLiteral("序号"),     QStringLiteral("试验模式"), QStringLiteral("试验电压"),
          QStringLiteral("试验电流"), QStringLiteral("加压时间"), QStringLiteral("试验时间")};
}

ResultStore::FileResult ResultStore::writeTextFile(const QString& stem, const QString& text,
                                                   QString* path, QString* error) {
  const QString dir = dataFolder();
  if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
    if (error) *error = QStringLiteral("cannot make the folder %1").arg(dir);
    return FileResult::FolderFailed;
  }
  const QByteArray bytes = platform::toGbk(text);
  // The first name that is free or already holds this very text; a file
  // with another text is never replaced.
  QString target;
  // The names run stem.txt, stem_2.txt, stem_3.txt and so on. Saving the same text again picks the
  // file that holds it, so no second copy appears; a file that cannot be read counts as taken.
  for (int n = 1; n <= kMaxFilesPerStem && target.isEmpty(); ++n) {
    const QString name =
        dir + QLatin1Char('/') + stem + (n == 1 ? QStringLiteral(".txt") : QStringLiteral("_%1.txt").arg(n));
    QByteArray old;
    if (!QFileInfo::exists(name) || (platform::readWholeFile(name, &old) && old == bytes)) target = name;
  }
  if (target.isEmpty()) {
    // The last arg() call fills both places in one pass, so a percent sequence inside stem is not
    // expanded.
    if (error)
      *error = QStringLiteral("%1 results of %2 are already in %3").arg(kMaxFilesPerStem).arg(stem, dir);
    return FileResult::WriteFailed;
  }
  if (!platform::writeFileAtomically(target, bytes, error)) return FileResult::WriteFailed;
  if (path) *path = target;
  return FileResult::Written;
}

bool ResultStore::open(QString* error) {
  QSqlDatabase db = QSqlDatabase::contains(connection_)
                        ? QSqlDatabase::database(connection_, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
  // opened_ is set only after both tables exist, so an open handle alone is not enough. If the
  // connection was closed since, the whole setup runs again.
  if (opened_ && db.isOpen()) return true;
  db.setDatabaseName(databasePath());
  if (!db.open()) {
    if (error) *error = db.lastError().text();
    return false;
  }
  QSqlQuery q(db);
  for (ResultTable t : {ResultTable::ZLNY, ResultTable::YHXBLQ}) {
    if (!q.exec(createStatement(t))) {
      if (error) *error = q.lastError().text();
      db.close();
      return false;
    }
  }
  opened_ = true;
  return true;
}

// Gives an invalid handle when opening fails, so callers need to check it.
QSqlDatabase ResultStore::database() {
  if (!open()) return QSqlDatabase();
  return QSqlDatabase::database(connection_, false);
}

bool ResultStore::insertRow(const ResultRow& row, QString* error) {
  return insert(row, false, nullptr, error);
}

bool ResultStore::insertRowOnce(const ResultRow& row, bool* alreadyStored, QString* error) {
  return insert(row, true, alreadyStored, error);
}

bool ResultStore::insert(const ResultRow& row, bool once, bool* alreadyStored, QString* error) {
  // Cleared before the first return, so a failed call also leaves it false.
  if (alreadyStored) *alreadyStored = false;
  if (!open(error)) return false;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  // Reads the error before rolling back. The rollback's own result is ignored, since after a
  // failed BEGIN there is nothing to undo; after a later failure it frees the connection for the
  // next BEGIN.
  auto fail = [&](QSqlQuery& failed) {
    if (error) *error = failed.lastError().text();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return false;
  };
  // IMMEDIATE takes the write lock at once, so no other connection can add a row between the
  // duplicate check, the count and the insert.
  if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) return fail(q);
  const QString table = QLatin1String(tableName(row.table));
  if (once) {
    const QStringList titles = columnTitles(row.table);
    QString sql = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ");
    // Starts at 1 because the serial number differs between otherwise equal rows. IS also matches
    // NULL, which a null text is bound as, where = would not.
    for (int i = 1; i < 6; ++i)
      sql +=
          (i > 1 ? QStringLiteral(" AND \"") : QStringLiteral("\"")) + titles[i] + QStringLiteral("\" IS ?");
    QSqlQuery same(db);
    same.prepare(sql + QStringLiteral(" LIMIT 1"));
    for (const QString& c : row.columns) same.addBindValue(c);
    if (!same.exec()) return fail(same);
    const bool found = same.next();
    // Resets the SELECT so that it is no longer reading when the transaction ends.
    same.finish();
    if (found) {
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      // A duplicate counts as success: true means the row is in the table, and only this flag
      // tells that nothing was added.
      if (alreadyStored) *alreadyStored = true;
      return true;
    }
  }
  QSqlQuery count(db);
  if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !count.next())
    return fail(count);
  // An empty table gives 1, one with 41 rows gives 42.
  const qlonglong serial = count.value(0).toLongLong() + 1;
  count.finish();
  QSqlQuery insert(db);
  insert.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (?, ?, ?, ?, ?, ?)"));
  insert.addBindValue(serial);
  for (const QString& c : row.columns) insert.addBindValue(c);
  if (!insert.exec()) return fail(insert);
  insert.finish();
  QSqlQuery commit(db);
  if (!commit.exec(QStringLiteral("COMMIT"))) return fail(commit);
  return true;
}

}  // namespace plorn
