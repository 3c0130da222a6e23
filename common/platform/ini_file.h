// Ini files with the semantics of the Windows private-profile calls: sections
// and keys match without regard to case, values are trimmed (and one pair of
// surrounding quotes removed), a missing file, section or key or a value that
// is not a number gives the default. Keys keep the order in which they were
// first written; the file is GBK on disk. Lines the program does not change
// are written back byte for byte (NUL bytes, bytes that are not GBK and their
// own line ends included); only the keys it sets change. One class serves
// every settings and translation file of the suite.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

class IniFile {
 public:
  IniFile() = default;
  // Reads the file at once; a missing or unreadable file is an empty one, and
  // so is a file larger than kSettingsFileLimit (tooLarge() then says so).
  // A file that is there but was not read (too large, no regular file,
  // unreadable) is never written over by save().
  explicit IniFile(const QString& path);

  const QString& path() const { return path_; }
  bool load(const QString& path);  // false when the file could not be read
  bool loadFromBytes(const QByteArray& gbkBytes);
  // The whole file, GBK: kept lines as they were read, new lines with CR LF.
  QByteArray toBytes() const;
  // The last load refused the file for its size; the settings are defaults.
  bool tooLarge() const { return tooLarge_; }
  // The last load found a file there that it did not read (tooLarge() among
  // others); the settings are defaults.
  bool notRead() const { return !notReadPath_.isEmpty(); }
  // Writes the file through a temporary file and a rename; false on failure
  // (the old file is then left as it was), and false without writing when
  // the file is the one that load() found there and did not read.
  bool save() const;
  bool saveAs(const QString& path);

  QString readString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, or hexadecimal written "$1F" or "0x1F"; anything else gives def.
  int readInteger(const QString& section, const QString& key, int def) const;
  bool readBool(const QString& section, const QString& key, bool def) const;
  // A decimal number with '.' as the separator, whatever the desktop's locale.
  double readFloat(const QString& section, const QString& key, double def) const;

  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);
  void writeBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  void writeFloat(const QString& section, const QString& key, double value);

  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;
  void deleteKey(const QString& section, const QString& key);
  void eraseSection(const QString& section);
  bool isModified() const { return modified_; }

 private:
  struct Line {
    QByteArray raw;  // the line's bytes without its end, rebuilt only when the value changes
    QByteArray eol;  // "\r\n", "\n", or empty for a last line without one
    QString key;     // for an entry
    QString value;   // for an entry, as read (untrimmed)
    bool isEntry = false;
  };
  struct Section {
    QString name;
    QByteArray header;  // the "[name]" line as read
    QByteArray eol = "\r\n";
    std::vector<Line> lines;
  };
  const Section* findSection(const QString& name) const;
  Section* findSection(const QString& name);
  const Line* findKey(const QString& section, const QString& key) const;

  QString path_;
  std::vector<Line> preamble_;  // lines before the first section
  std::vector<Section> sections_;
  bool modified_ = false;
  bool tooLarge_ = false;
  QString notReadPath_;
};

}  // namespace platform
