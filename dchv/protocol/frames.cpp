/*
 * Turns the link's frames into typed values and back, and formats field values as text. The
 * decoders read through byteAt and wordAt, so a short chunk gives zeros instead of a read past its
 * end. They do not check the length or the A4 01 start, so the decoder has to be picked by the
 * kind that classifyReply reports. The builders fill a zeroed buffer of fixed size and close it
 * with 0xFE. Decoder and builder hold the same offsets separately; a layout change must touch
 * both.
 */
#include "protocol/frames.h"

namespace plorn {

QString testModeText(TestMode m) {
  switch (m) {
    case TestMode::Manual: return QStringLiteral("手动试验");
    case TestMode::Automatic: return QStringLiteral("自动试验");
    case TestMode::Arrester: return QStringLiteral("MOA试验");
    case TestMode::None: break;
  }
  return QString();
}

TestMode testModeFromText(const QString& text) {
  // Compares against testModeText itself, so the two directions cannot drift apart when a text
  // changes.
  for (TestMode m : {TestMode::Manual, TestMode::Automatic, TestMode::Arrester})
    if (text == testModeText(m)) return m;
  return TestMode::None;
}

char modeLetter(TestMode m) {
  switch (m) {
    case TestMode::Manual: return 'M';
    case TestMode::Automatic: return 'A';
    case TestMode::Arrester: return 'O';
    case TestMode::None: break;
  }
  return 0;
}

TestMode modeFromLetter(char c) {
  switch (c) {
    case 'M': return TestMode::Manual;
    case 'A': return TestMode::Automatic;
    case 'O': return TestMode::Arrester;
  }
  return TestMode::None;
}

// The cast to unsigned char matters where char is signed: 0xBB would otherwise read as -69 and not
// match kResultKey. A missing byte cannot be told from a real 0.
int byteAt(const QByteArray& bytes, int n) {
  return n >= 0 && n < bytes.size() ? static_cast<unsigned char>(bytes[n]) : 0;
}

uint16_t wordAt(const QByteArray& bytes, int n) {
  // Bytes 34 12 give 0x34 + 256 * 0x12 = 0x1234. If just the low byte is present, the high one
  // counts as 0.
  return static_cast<uint16_t>(byteAt(bytes, n) + 256 * byteAt(bytes, n + 1));
}

void putWord(QByteArray& bytes, int n, uint16_t value) {
  // Writes both bytes or neither: in a 16-byte frame n = 14 is the last offset accepted, and
  // anything beyond is dropped silently.
  if (n < 0 || n + 1 >= bytes.size()) return;
  bytes[n] = static_cast<char>(value & 0xFF);
  bytes[n + 1] = static_cast<char>(value >> 8);
}

QString tenthsText(int tenths) {
  const bool neg = tenths < 0;
  // The sign is split off first because / and % truncate toward zero: -3 / 10 is 0 and would lose
  // the minus. So -3 becomes a = 3 and gives "-0.3".
  const int a = neg ? -tenths : tenths;
  QString t = QString::number(a / 10);
  if (a % 10) t += QLatin1Char('.') + QString::number(a % 10);
  return neg && a ? QLatin1Char('-') + t : t;
}

QString tenthsFixedText(int tenths) {
  const bool neg = tenths < 0;
  const int a = neg ? -tenths : tenths;
  QString t = QString::number(a / 10) + QLatin1Char('.') + QString::number(a % 10);
  return neg && a ? QLatin1Char('-') + t : t;
}

QString signedText(uint16_t value) {
  // Two's complement reading: 0xFF38 is 65336, and 65536 - 65336 = 200 gives "-200". The
  // subtraction runs in int, so 65536 fits.
  if (value > 32767) return QLatin1Char('-') + QString::number(65536 - value);
  return QString::number(value);
}

QString unsignedText(uint16_t value) { return QString::number(value); }

// Does no range check of its own: the stage is cut to its low byte and the words go out as given,
// so the values should come from a checkParameters result that is ok. A field of 12.5 kV arrives
// here as 125 and is sent as 7D 00.
QByteArray buildParameterFrame(const ParameterValues& v) {
  QByteArray f(kShortFrameSize, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  // The same byte as kStatusKey; only the mode letter in byte 3 sets this frame apart from a
  // status. With mode None byte 3 is 0 and classifyReply would report Status.
  f[2] = 0x0B;
  f[3] = modeLetter(v.mode);
  f[4] = 'S';
  f[5] = static_cast<char>(v.stage & 0xFF);
  for (int i = 0; i < 4; ++i) putWord(f, 6 + 2 * i, v.fields[static_cast<size_t>(i)]);
  f[14] = 0x00;
  f[15] = static_cast<char>(0xFE);
  return f;
}

ParameterEcho decodeParameterEcho(const QByteArray& frame) {
  ParameterEcho e;
  // A letter other than 'M', 'A' or 'O' gives TestMode::None rather than an error.
  e.mode = modeFromLetter(static_cast<char>(byteAt(frame, 3)));
  e.stage = byteAt(frame, 5);
  for (int i = 0; i < 4; ++i) e.fields[static_cast<size_t>(i)] = wordAt(frame, 6 + 2 * i);
  return e;
}

QByteArray encodeParameterEcho(const ParameterEcho& e) {
  ParameterValues v;
  v.mode = e.mode;
  v.stage = e.stage;
  v.fields = e.fields;
  // The echo has the layout of the host's parameter frame, so one builder serves both.
  return buildParameterFrame(v);
}

StatusFrame decodeStatusFrame(const QByteArray& frame) {
  StatusFrame s;
  // Byte 2 decides the kind here, not the length of the chunk.
  s.withTime = byteAt(frame, 2) == kStatusTimeKey;
  s.displayMode = s.withTime ? 0 : byteAt(frame, 3);
  s.protection = byteAt(frame, 4);
  s.state = byteAt(frame, 5);
  s.voltage = wordAt(frame, 6);
  s.totalCurrent = wordAt(frame, 8);
  s.objectCurrent = wordAt(frame, 10);
  s.time = wordAt(frame, 12);
  // In the 16-byte kind bytes 14-15 are the end of the frame; 00 FE there would read as a current
  // of 65024, so the "none" value is set instead.
  s.secondCurrent = s.withTime ? wordAt(frame, 14) : kNoSecondCurrent;
  return s;
}

QByteArray encodeStatusFrame(const StatusFrame& s) {
  // withTime chooses size, key and position of the end byte together; classifyReply needs the size
  // and key to agree.
  QByteArray f(s.withTime ? kLongFrameSize : kShortFrameSize, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = static_cast<char>(s.withTime ? kStatusTimeKey : kStatusKey);
  f[3] = static_cast<char>(s.displayMode);
  f[4] = static_cast<char>(s.protection);
  f[5] = static_cast<char>(s.state);
  putWord(f, 6, s.voltage);
  putWord(f, 8, s.totalCurrent);
  putWord(f, 10, s.objectCurrent);
  putWord(f, 12, s.time);
  if (s.withTime) {
    putWord(f, 14, s.secondCurrent);
    f[17] = static_cast<char>(0xFE);
  } else {
    f[15] = static_cast<char>(0xFE);
  }
  return f;
}

ResultFrame decodeResultFrame(const QByteArray& frame) {
  ResultFrame r;
  // Five date bytes fill 3 to 7, which is why the values start at 8.
  r.date = {byteAt(frame, 3), byteAt(frame, 4), byteAt(frame, 5), byteAt(frame, 6),
            byteAt(frame, 7)};
  r.value1 = wordAt(frame, 8);
  r.value2 = wordAt(frame, 10);
  r.value3 = wordAt(frame, 12);
  return r;
}

QByteArray encodeResultFrame(const ResultFrame& r) {
  QByteArray f(kShortFrameSize, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = static_cast<char>(kResultKey);
  f[3] = static_cast<char>(r.date.year);
  f[4] = static_cast<char>(r.date.month);
  f[5] = static_cast<char>(r.date.day);
  f[6] = static_cast<char>(r.date.hour);
  f[7] = static_cast<char>(r.date.minute);
  putWord(f, 8, r.value1);
  putWord(f, 10, r.value2);
  putWord(f, 12, r.value3);
  f[15] = static_cast<char>(0xFE);
  return f;
}

RecordFrame decodeRecordFrame(const QByteArray& frame) {
  RecordFrame r;
  r.number = byteAt(frame, 3);
  // Kept as the raw number, because its codes are not those of TestMode: 0 is manual here, while
  // TestMode::None is 0. A plain cast would be off by one.
  r.mode = byteAt(frame, 4);
  r.date = {byteAt(frame, 5), byteAt(frame, 6), byteAt(frame, 7), byteAt(frame, 8),
            byteAt(frame, 9)};
  // Number and mode come before the date, so the values sit two bytes later than in a result
  // frame.
  r.value1 = wordAt(frame, 10);
  r.value2 = wordAt(frame, 12);
  r.value3 = wordAt(frame, 14);
  return r;
}

QByteArray encodeRecordFrame(const RecordFrame& r) {
  QByteArray f(kLongFrameSize, '\0');
  f[0] = static_cast<char>(0xA4);
  f[1] = 0x01;
  f[2] = static_cast<char>(kRecordKey);
  f[3] = static_cast<char>(r.number);
  f[4] = static_cast<char>(r.mode);
  f[5] = static_cast<char>(r.date.year);
  f[6] = static_cast<char>(r.date.month);
  f[7] = static_cast<char>(r.date.day);
  f[8] = static_cast<char>(r.date.hour);
  f[9] = static_cast<char>(r.date.minute);
  putWord(f, 10, r.value1);
  putWord(f, 12, r.value2);
  putWord(f, 14, r.value3);
  f[17] = static_cast<char>(0xFE);
  return f;
}

}  // namespace plorn
