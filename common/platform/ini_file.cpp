/*
 * Holds an INI file in memory as its raw GBK lines with the decoded names and values beside them,
 * so an edit touches one line and comments, blank lines and odd spacing are written back as they
 * were read. Loading splits the bytes into a preamble and sections; lookups ignore case and fall
 * back to the caller's default; writes change the lines in memory. The disk is changed by save
 * alone, which joins the lines again and replaces the file through writeFileAtomically.
 */
#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/c_format.h"
#include "platform/text_codec.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Blanks are spaces and tabs (and the line-end bytes), as the private-profile
// calls trim them: an ideographic space (U+3000) or another Unicode blank
// belongs to the value, so a value read and written back reads the same.
QString trimBlanks(const QString& v) {
  auto blank = [](QChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  qsizetype b = 0, e = v.size();
  while (b < e && blank(v[b])) ++b;
  while (e > b && blank(v[e - 1])) --e;
  return v.mid(b, e - b);
}

// Trims the outer blanks, then takes off one matching pair of quotes, so blanks inside the quotes
// survive. The length test keeps a lone quote mark, which both starts and ends its text, from
// being cut as a pair.
QString unquote(QString v) {
  v = trimBlanks(v);
  if (v.size() >= 2 && ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
    v = v.mid(1, v.size() - 2);
  return v;
}

}  // namespace

IniFile::IniFile(const QString& path) {
  load(path);
}

bool IniFile::load(const QString& path) {
  // Kept even when reading fails, so that a later save can create a file that was missing. A file
  // that is there but was not read is remembered in notReadPath_ instead, which blocks that save.
  path_ = path;
  preamble_.clear();
  sections_.clear();
  modified_ = false;
  tooLarge_ = false;
  notReadPath_.clear();
  QByteArray bytes;
  bool notRead = false;
  if (!readSettingsFile(path, &bytes, &tooLarge_, &notRead)) {
    if (notRead) notReadPath_ = path;
    return false;
  }
  return loadFromBytes(bytes);
}

bool IniFile::loadFromBytes(const QByteArray& gbkBytes) {
  preamble_.clear();
  sections_.clear();
  qsizetype start = 0;
  while (start < gbkBytes.size()) {
    qsizetype nl = gbkBytes.indexOf('\n', start);
    QByteArray raw, eol;
    if (nl < 0) {
      raw = gbkBytes.mid(start);
      start = gbkBytes.size();
    } else {
      raw = gbkBytes.mid(start, nl - start);
      eol = "\n";
      start = nl + 1;
    }
    // A CR belongs to the line end only before an LF. One that ends the file without an LF stays
    // in the raw bytes and is written back with them.
    if (raw.endsWith('\r') && !eol.isEmpty()) {
      raw.chop(1);
      eol = "\r\n";
    }
    // Decoded only to be understood; the bytes themselves are what is kept.
    const QString t = trimBlanks(fromGbk(raw));
    if (t.startsWith('[')) {
      int close = t.indexOf(']');
      Section s;
      // "[Port] x" and an unclosed "[Port" both give the name Port; the header's raw bytes keep
      // the rest.
      s.name = trimBlanks(close > 0 ? t.mid(1, close - 1) : t.mid(1));
      s.header = raw;
      s.eol = eol;
      sections_.push_back(s);
      continue;
    }
    // Chosen anew for each line, since adding a section can move the vector's elements and leave
    // an older reference dangling.
    std::vector<Line>& target = sections_.empty() ? preamble_ : sections_.back().lines;
    int eq = t.indexOf('=');
    // eq <= 0 covers a line without '=' and one with an empty key, such as "=5". These lines are
    // kept for writing back but no lookup finds them. Only ';' starts a comment here: "#a=1" is an
    // entry with the key "#a".
    if (t.isEmpty() || t.startsWith(';') || eq <= 0) {
      target.push_back(Line{raw, eol, QString(), QString(), false});
      continue;
    }
    // The value keeps its blanks and quotes; the read methods strip them through unquote.
    target.push_back(Line{raw, eol, trimBlanks(t.left(eq)), t.mid(eq + 1), true});
  }
  return true;
}

QByteArray IniFile::toBytes() const {
  QByteArray out;
  // A line read last without a line end gets one when more follows it.
  auto put = [&out](const QByteArray& raw, const QByteArray& eol) {
    if (!out.isEmpty() && !out.endsWith('\n')) out += "\r\n";
    out += raw;
    out += eol;
  };
  for (const Line& l : preamble_) put(l.raw, l.eol);
  for (const Section& s : sections_) {
    put(s.header, s.eol);
    for (const Line& l : s.lines) put(l.raw, l.eol);
  }
  return out;
}

bool IniFile::save() const {
  if (path_.isEmpty()) return false;
  // Defaults written over a file that was not read would lose it.
  if (path_ == notReadPath_) return false;
  return writeFileAtomically(path_, toBytes());
}

// The new path stays in place even when the write fails. The guard in save compares against this
// path, so content can go to another name after a file was not read, but not over that file.
bool IniFile::saveAs(const QString& path) {
  path_ = path;
  return save();
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
  for (const Section& s : sections_)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
  for (Section& s : sections_)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

// The first match wins for sections and keys alike: a key that stands only in a second section of
// the same name is not found.
const IniFile::Line* IniFile::findKey(const QString& section, const QString& key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  for (const Line& l : s->lines)
    if (l.isEntry && sameName(l.key, key)) return &l;
  return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
  const Line* l = findKey(section, key);
  return l ? unquote(l->value) : def;
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
  const Line* l = findKey(section, key);
  if (!l) return def;
  QByteArray v = unquote(l->value).toLatin1();
  if (v.isEmpty()) return def;
  bool neg = false;
  int pos = 0;
  // The sign is taken off before the base prefix, so "-$1F" leaves the digits "1F", read as 31 and
  // returned as -31.
  if (v[0] == '-' || v[0] == '+') {
    neg = v[0] == '-';
    pos = 1;
  }
  int base = 10;
  if (v.mid(pos, 1) == "$") {
    base = 16;
    pos += 1;
  } else if (v.mid(pos, 2).toLower() == "0x") {
    base = 16;
    pos += 2;
  }
  QByteArray digits = v.mid(pos);
  if (digits.isEmpty()) return def;
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(digits.constData(), &end, base);
  // strtoll would accept a sign of its own, so "0x-5" is turned down here. errno catches numbers
  // too large for long long, and *end catches trailing text such as "12a".
  if (errno != 0 || *end != '\0' || digits[0] == '-' || digits[0] == '+' || digits[0] == ' ') return def;
  if (neg) n = -n;
  // "$FFFFFFFF" is 4294967295 and comes back as -1, while the same number in decimal gives the
  // default.
  if (n < INT32_MIN || n > INT32_MAX) {
    // Hexadecimal texts may name the full 32-bit pattern, as the original's did.
    if (base == 16 && !neg && n <= 0xFFFFFFFFLL) return static_cast<int>(static_cast<uint32_t>(n));
    return def;
  }
  return static_cast<int>(n);
}

// Any number but 0 is true; a word such as "true" is no number and gives the default.
bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const {
  const Line* l = findKey(section, key);
  if (!l) return def;
  bool ok = false;
  double d = parseCDouble(unquote(l->value), &ok);
  return ok ? d : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  modified_ = true;
  Section* s = findSection(section);
  if (!s) {
    Section added;
    added.name = section;
    // No line end is set here; toBytes adds one when a line follows the header.
    added.header = toGbk('[' + section + ']');
    sections_.push_back(added);
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (l.isEntry && sameName(l.key, key)) {
      // The same value again leaves the line's bytes as they were.
      if (unquote(l.value) == value) return;
      const qsizetype eq = l.raw.indexOf('=');  // '=' is never the second byte of a GBK pair
      // The key keeps the file's spelling, but blanks around '=' and old quotes go: writing 4800
      // over Baud = "9600" gives Baud=4800. The line end is untouched.
      l.raw = l.raw.left(eq).trimmed() + '=' + toGbk(value);
      l.value = value;
      return;
    }
  }
  // New keys go after the last entry, before trailing blank lines.
  auto it = s->lines.end();
  while (it != s->lines.begin() && !(it - 1)->isEntry && (it - 1)->raw.trimmed().isEmpty()) --it;
  // A comment line stops the walk back, so the new key lands below a closing comment and above the
  // blank lines that separate the next section.
  s->lines.insert(it, Line{toGbk(key) + '=' + toGbk(value), "\r\n", key, value, true});
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value) {
  writeString(section, key, formatShortestDouble(value));
}

bool IniFile::sectionExists(const QString& section) const {
  return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const {
  return findKey(section, key) != nullptr;
}

QStringList IniFile::sections() const {
  QStringList out;
  for (const Section& s : sections_) out << s.name;
  return out;
}

QStringList IniFile::keys(const QString& section) const {
  QStringList out;
  if (const Section* s = findSection(section))
    for (const Line& l : s->lines)
      if (l.isEntry) out << l.key;
  return out;
}

void IniFile::deleteKey(const QString& section, const QString& key) {
  Section* s = findSection(section);
  if (!s) return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (it->isEntry && sameName(it->key, key)) {
      // Erasing invalidates the iterator, hence the return at once. A duplicate of the key further
      // down stays and is the one found from then on.
      s->lines.erase(it);
      modified_ = true;
      return;
    }
  }
}

void IniFile::eraseSection(const QString& section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (sameName(it->name, section)) {
      sections_.erase(it);
      modified_ = true;
      return;
    }
  }
}

}  // namespace platform
