/*
 * Reads a zip package into a list of name and bytes pairs in memory and builds a zip from that
 * list again. Reading goes from the file through a size check to the zip bytes, then entry by
 * entry into the list, with bounds on the entry count, each entry and the total. Writing goes the
 * other way: the zip is assembled in a memory buffer first, and only a complete one is handed to
 * the file writer. The list holds each name once.
 */
#include "office/package.h"

#include "platform/atomic_file.h"

#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace office {

namespace {

// Discards instead of closing: the archive is opened only for reading, so there is nothing to
// write back, and every early return in readBytes still releases it.
struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};

}  // namespace

// "PK" 3 4 starts the first local file header; "PK" 5 6 is the end record, which comes first when
// the zip has no entries.
bool Package::looksLikeZip(const QByteArray& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
         ((bytes[2] == 3 && bytes[3] == 4) || (bytes[2] == 5 && bytes[3] == 6));
}

bool Package::readFile(const QString& path, Error* error) {
  QFileInfo info(path);
  if (!info.isFile()) return fail(error, Error::Kind::Read, QStringLiteral("%1 does not exist").arg(path));
  // Checked before reading, so that an oversized file is never loaded into memory.
  if (info.size() > kMaxPackageBytes)
    return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 is too large").arg(path));
  QByteArray bytes;
  QString why;
  if (!platform::readWholeFile(path, &bytes, &why))
    return fail(error, Error::Kind::Read, QStringLiteral("%1 cannot be read: %2").arg(path, why));
  return readBytes(bytes, path, error);
}

bool Package::readBytes(const QByteArray& zip, const QString& name, Error* error) {
  // The old entries go first. A failure further down leaves those read so far in place, so callers
  // must go by the result.
  entries_.clear();
  if (!looksLikeZip(zip))
    return fail(error, Error::Kind::Format, QStringLiteral("%1 is not an Office Open XML package").arg(name));
  zip_error_t ze;
  zip_error_init(&ze);
  // The 0 tells libzip not to take over the memory: the source reads straight from `zip`, which
  // must outlive the archive.
  zip_source_t* src = zip_source_buffer_create(zip.constData(), zip.size(), 0, &ze);
  if (!src) {
    zip_error_fini(&ze);
    return fail(error, Error::Kind::Start, QStringLiteral("no memory to read %1").arg(name));
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(src, ZIP_RDONLY, &ze));
  if (!archive) {
    // libzip takes over the source only when the open succeeds; here it is still ours to free.
    zip_source_free(src);
    QString why = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return fail(error, Error::Kind::Format,
                QStringLiteral("%1 is not a readable zip package: %2").arg(name, why));
  }
  zip_error_fini(&ze);
  zip_int64_t n = zip_get_num_entries(archive.get(), 0);
  if (n > kMaxEntries)
    return fail(error, Error::Kind::TooLarge, QStringLiteral("%1 has too many entries").arg(name));
  qint64 total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* entryName = zip_get_name(archive.get(), i, ZIP_FL_ENC_GUESS);
    if (!entryName) continue;
    QString ename = QString::fromUtf8(entryName);
    if (ename.endsWith('/')) continue;  // a folder entry
    zip_file_t* f = zip_fopen_index(archive.get(), i, 0);
    if (!f)
      return fail(error, Error::Kind::Format,
                  QStringLiteral("entry %1 of %2 cannot be read (%3)")
                      .arg(ename, name, QString::fromUtf8(zip_strerror(archive.get()))));
    // Read at most one byte more than the cap, whatever the entry claims.
    QByteArray data;
    // The bytes are counted as they are inflated, because the size noted in the zip can be false.
    char buf[65536];
    bool entryTooLarge = false, allTooLarge = false, bad = false;
    for (;;) {
      zip_int64_t got = zip_fread(f, buf, sizeof buf);
      if (got < 0) {
        bad = true;
        break;
      }
      if (got == 0) break;
      entryTooLarge = data.size() + got > kMaxEntryBytes;
      allTooLarge = total + data.size() + got > kMaxPackageBytes;
      // Stops before appending, so `data` never grows past either bound.
      if (entryTooLarge || allTooLarge) break;
      data.append(buf, int(got));
    }
    zip_fclose(f);
    if (entryTooLarge)
      return fail(error, Error::Kind::TooLarge,
                  QStringLiteral("entry %1 of %2 is larger than %3 MiB")
                      .arg(ename, name)
                      .arg(kMaxEntryBytes / (1024 * 1024)));
    if (allTooLarge)
      return fail(error, Error::Kind::TooLarge,
                  QStringLiteral("the entries of %1 come to more than %2 MiB (at entry %3)")
                      .arg(name)
                      .arg(kMaxPackageBytes / (1024 * 1024))
                      .arg(ename));
    if (bad)
      return fail(error, Error::Kind::Format, QStringLiteral("entry %1 of %2 is damaged").arg(ename, name));
    total += data.size();
    // A name that occurs twice in the zip keeps its first position and gets the later bytes;
    // `total` counts both.
    setEntry(ename, data);
  }
  return true;
}

bool Package::contains(const QString& name) const {
  for (const auto& e : entries_)
    if (e.first == name) return true;
  return false;
}

// An empty result can also mean an entry of no bytes; contains() tells the two apart.
QByteArray Package::entry(const QString& name) const {
  for (const auto& e : entries_)
    if (e.first == name) return e.second;
  return {};
}

void Package::setEntry(const QString& name, const QByteArray& bytes) {
  for (auto& e : entries_)
    if (e.first == name) {
      e.second = bytes;
      return;
    }
  entries_.emplace_back(name, bytes);
}

void Package::removeEntry(const QString& name) {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == name; }),
      entries_.end());
}

bool Package::toZip(QByteArray* out, Error* error) const {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) {
    zip_error_fini(&ze);
    return fail(error, Error::Kind::Start, QStringLiteral("no memory for the package"));
  }
  // A second reference: the archive owns one and gives it up when closed or discarded, while this
  // one keeps the buffer readable afterwards.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  zip_error_fini(&ze);
  if (!archive) {
    // With no archive to take over the first reference, both are ours, hence two calls.
    zip_source_free(buffer);
    zip_source_free(buffer);
    return fail(error, Error::Kind::Start, QStringLiteral("the package cannot be begun"));
  }
  // "[Content_Types].xml" first, as readers expect.
  std::vector<const std::pair<QString, QByteArray>*> order;
  for (const auto& e : entries_)
    if (e.first == QLatin1String("[Content_Types].xml")) order.push_back(&e);
  for (const auto& e : entries_)
    if (e.first != QLatin1String("[Content_Types].xml")) order.push_back(&e);
  bool ok = true;
  for (const auto* e : order) {
    // Not copied: libzip reads the entry's bytes only in zip_close, so entries_ must stay
    // unchanged until then.
    zip_source_t* s = zip_source_buffer(archive, e->second.constData(), zip_uint64_t(e->second.size()), 0);
    QByteArray n = e->first.toUtf8();
    if (!s) {
      ok = false;
      break;
    }
    zip_int64_t idx = zip_file_add(archive, n.constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      // A source that was not added still belongs to the caller.
      zip_source_free(s);
      ok = false;
      break;
    }
    zip_set_file_compression(archive, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
    zip_file_set_mtime(archive, zip_uint64_t(idx), 315532800 + 86400 * 366,
                       0);  // a fixed time: same input, same bytes
  }
  if (!ok) {
    zip_discard(archive);
    zip_source_free(buffer);
    return fail(error, Error::Kind::Start, QStringLiteral("the package cannot be assembled"));
  }
  // Compression and writing happen here. Success frees the archive; failure leaves it alive, so it
  // must be discarded.
  if (zip_close(archive) < 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    return fail(error, Error::Kind::Start, QStringLiteral("the package cannot be assembled"));
  }
  QByteArray bytes;
  if (zip_source_open(buffer) == 0) {
    char buf[65536];
    zip_int64_t got;
    while ((got = zip_source_read(buffer, buf, sizeof buf)) > 0) bytes.append(buf, int(got));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  // Also catches a buffer that could not be opened for reading.
  if (bytes.isEmpty()) return fail(error, Error::Kind::Start, QStringLiteral("the package came out empty"));
  *out = bytes;
  return true;
}

bool Package::save(const QString& path, Error* error) const {
  QByteArray bytes;
  // A package that cannot be assembled fails here, before `path` is touched.
  if (!toZip(&bytes, error)) return false;
  QString why;
  if (!platform::writeFileAtomically(path, bytes, &why))
    return fail(error, Error::Kind::Write, QStringLiteral("%1 cannot be written: %2").arg(path, why));
  return true;
}

}  // namespace office
