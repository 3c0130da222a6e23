// Helpers for the office layer's tests: packages read with libzip directly
// (not through the layer), XML parsed with pugixml, small pictures.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

#include <zip.h>
#include <pugixml.hpp>

#include <ostream>

// Readable QString values in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace officetest {

// Every entry of a zip file, read with libzip alone.
inline QMap<QString, QByteArray> zipEntries(const QString& path) {
  // A file that does not open gives an empty map, and an entry that cannot be looked up or opened
  // is left out, so a test sees a missing key and no error. Of two entries with the same name the
  // later one stays.
  QMap<QString, QByteArray> out;
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return out;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) continue;
    // The array takes the unpacked length from the directory; after a short read it is cut to the
    // bytes that came.
    QByteArray data(int(st.size), '\0');
    zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got >= 0) data.resize(int(got));
    out.insert(QString::fromUtf8(st.name), data);
  }
  zip_close(z);
  return out;
}

// Writes a zip file with the given entries (stored as given).
inline bool writeZip(const QString& path, const QMap<QString, QByteArray>& entries) {
  int err = 0;
  // ZIP_TRUNCATE drops what a file at this path held, so one test can write the same name again.
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // With 0 as its last argument zip_source_buffer leaves the buffer to the caller, so the bytes
    // live on the heap. The vector below owns them; when it grows, its pointers move but the
    // arrays libzip refers to do not.
    QByteArray* keep = new QByteArray(it.value());
    zip_source_t* s = zip_source_buffer(z, keep->constData(), zip_uint64_t(keep->size()), 0);
    zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    // libzip reads the buffers at zip_close; they are freed after it.
    static thread_local std::vector<std::unique_ptr<QByteArray>> held;
    held.emplace_back(keep);
  }
  // The entries are packed and written here, so a write error shows up in this result.
  return zip_close(z) == 0;
}

inline bool parse(const QByteArray& xml, pugi::xml_document* doc) {
  // load_buffer copies the bytes, so xml may go while doc stays in use. parse_ws_pcdata_single
  // keeps white space that is an element's one child, such as a w:t of one space, and drops it
  // between elements.
  return bool(doc->load_buffer(xml.constData(), size_t(xml.size()),
                               pugi::parse_default | pugi::parse_ws_pcdata_single));
}

inline QByteArray pngBytes(int w, int h, QColor color = Qt::blue) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(color);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return out;
}

// The smallest Word package around a body.
inline QMap<QString, QByteArray> wordPackage(const QByteArray& bodyXml) {
  // bodyXml goes in unchecked, so broken XML gives a broken document part. Just the prefix w is
  // declared, and there is no word/_rels/document.xml.rels and no png content type; code that adds
  // a picture has to supply them.
  QMap<QString, QByteArray> e;
  e["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></"
      "Types>";
  e["_rels/.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";
  e["word/document.xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
      bodyXml + "</w:body></w:document>";
  return e;
}

}  // namespace officetest
