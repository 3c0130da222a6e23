/*
 * Gives the test record its value behaviour: title texts held as counted GBK bytes, comparison
 * field by field, and the channel and sample-factor rules that depend on its fields. Text enters
 * through setText, which encodes it and hands it to setBytes, and leaves through text, which
 * decodes what bytes returns. Comparing two records flattens both with the same key visitors that
 * the settings file uses.
 */
#include "records/test_record.h"

#include "platform/text_codec.h"
#include "records/record_keys.h"
#include "records/sample_arrays.h"

#include <algorithm>
#include <cstring>

namespace brevik {

const char* const kProductTitle = "Kelvo高压开关动特性测试仪";
const char* const kApplicationTitle = "Kelvo高压开关动特性测试仪(3.7)";

QString ProductTitle() { return QString::fromUtf8(kProductTitle); }

QByteArray TTitleText::bytes() const {
  const int n = std::min<int>(len, kCapacity);
  return QByteArray(reinterpret_cast<const char*>(chars), n);
}

QString TTitleText::text() const {
  QByteArray b = bytes();
  const int nul = b.indexOf('\0');
  if (nul >= 0) b.truncate(nul);
  // A lead byte whose trail byte did not fit is dropped, not shown as junk.
  int i = 0;
  // Walks from the start because a trail byte can look like a lead byte. With 13 bytes and a lead
  // byte at index 12, i + 1 reaches 13 and the text is cut to 12 bytes.
  while (i < b.size()) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c >= 0x81 && c <= 0xFE) {
      if (i + 1 >= b.size()) {
        b.truncate(i);
        break;
      }
      i += 2;
    } else {
      i += 1;
    }
  }
  return platform::fromGbk(b);
}

void TTitleText::setText(const QString& value) {
  QString v = value;
  v.remove(QLatin1Char('\r'));
  v.remove(QLatin1Char('\n'));
  setBytes(platform::toGbk(v));
}

void TTitleText::setBytes(const QByteArray& gbk) {
  // Seven double-byte characters make 14 bytes, so six stay and len becomes 12.
  const QByteArray cut = platform::cutGbk(gbk, kCapacity);
  // Zeroing first keeps the bytes past len at 0; operator== compares those too.
  std::memset(chars, 0, sizeof chars);
  std::memcpy(chars, cut.constData(), static_cast<size_t>(cut.size()));
  len = static_cast<uint8_t>(cut.size());
}

void TTitleText::clear() {
  len = 0;
  std::memset(chars, 0, sizeof chars);
}

bool TTitleText::operator==(const TTitleText& o) const {
  return len == o.len && std::memcmp(chars, o.chars, sizeof chars) == 0;
}

bool TTestDate::operator==(const TTestDate& o) const {
  return Year == o.Year && Month == o.Month && Day == o.Day && Hour == o.Hour &&
         Minute == o.Minute && Second == o.Second;
}

namespace {

// Gathers every field of a record into one byte string, so two records
// compare field by field without looking at padding.
struct FieldBytes {
  QByteArray out;
  void title(const char*, const TTitleText& t) {
    out.append(char(t.len));
    out.append(reinterpret_cast<const char*>(t.chars), TTitleText::kCapacity);
  }
  void u8(const char*, const uint8_t& b) { out.append(char(b)); }
  void i32(const char*, const int32_t& n) { out.append(reinterpret_cast<const char*>(&n), 4); }
  void boolean(const char*, const bool& b) { out.append(b ? '\1' : '\0'); }
};

// A field takes part in the comparison only if a visitor reaches it or it is appended here by
// hand, as bTimeBase and the date are.
QByteArray fieldBytes(const TDataTableType& r) {
  FieldBytes f;
  VisitRecordTitleKeys(r, f);
  VisitRecordParameterKeys(r, f);
  f.u8("bTimeBase", r.bTimeBase);
  const uint16_t d[6] = {r.TestDate.Year, r.TestDate.Month, r.TestDate.Day,
                         r.TestDate.Hour, r.TestDate.Minute, r.TestDate.Second};
  f.out.append(reinterpret_cast<const char*>(d), sizeof d);
  return f.out;
}

}  // namespace

bool TDataTableType::operator==(const TDataTableType& o) const {
  return fieldBytes(*this) == fieldBytes(o);
}

TDataTableType DefaultTestRecord() { return TDataTableType(); }

void SwitchChannelsByBreaks(TDataTableType& r) {
  std::fill(std::begin(r.iTimeDisplay), std::end(r.iTimeDisplay), uint8_t(0));
  // Channel numbers 1..12: A1..A4 = 1..4, B1..B4 = 5..8, C1..C4 = 9..12.
  int perPhase = 0;
  switch (r.iDuanKouShu) {
    case 1: perPhase = 1; break;
    case 2: perPhase = 2; break;
    case 3: perPhase = 4; break;
    default: perPhase = 0; break;
  }
  // Each phase owns four consecutive slots, so code 2 sets indexes 0, 1, 4, 5, 8 and 9; an unknown
  // code leaves all twelve off.
  for (int phase = 0; phase < 3; ++phase)
    for (int b = 0; b < perPhase; ++b) r.iTimeDisplay[phase * 4 + b] = 1;
}

// With bTimeBase 0 and decimated arrays this gives 1, while TimeBaseFactor still gives 10.
int SampleFactorOf(const TDataTableType& r) { return (r.bTimeBase || gbDecimated) ? 1 : 10; }

int TimeBaseFactor(const TDataTableType& r) { return r.bTimeBase ? 1 : 10; }

}  // namespace brevik
