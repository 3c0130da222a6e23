// An Office Open XML package (a zip file) held in memory: read with limits
// that make untrusted files safe, written whole through an atomic save.
// Entries are never extracted to disk.
#pragma once

#include "office/error.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace office {

// Limits for packages the suite did not write itself.
constexpr qint64 kMaxEntryBytes = 64LL * 1024 * 1024;     // one entry, uncompressed
constexpr qint64 kMaxPackageBytes = 256LL * 1024 * 1024;  // the zip file and all entries together
constexpr int kMaxEntries = 10000;

class Package {
 public:
  // True when the bytes start like a zip file.
  static bool looksLikeZip(const QByteArray& bytes);

  bool readFile(const QString& path, Error* error = nullptr);
  bool readBytes(const QByteArray& zip, const QString& name, Error* error = nullptr);

  bool contains(const QString& name) const;
  // The entry's bytes; an empty array when it is not there.
  QByteArray entry(const QString& name) const;
  // Replaces or appends an entry (appended entries keep their order).
  void setEntry(const QString& name, const QByteArray& bytes);
  void removeEntry(const QString& name);
  const std::vector<std::pair<QString, QByteArray>>& entries() const { return entries_; }

  // The package as zip bytes (deflated entries).
  bool toZip(QByteArray* out, Error* error = nullptr) const;
  // Written to a temporary file beside `path`, then renamed over it.
  bool save(const QString& path, Error* error = nullptr) const;

 private:
  std::vector<std::pair<QString, QByteArray>> entries_;
};

}  // namespace office
