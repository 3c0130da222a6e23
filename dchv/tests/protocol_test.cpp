/*
 * Checks the protocol layer with plain values, without a port or a window. The tests follow the
 * data: a chunk is classified by length and key bytes, frames are built and decoded, typed texts
 * become frame fields, and status codes become texts, lamps and progress. Most tests loop over a
 * table of cases, so a new rule usually means a new row. The tests share no state and can run in
 * any order.
 */
#include "protocol/frames.h"
#include "protocol/parameter_input.h"
#include "protocol/reply_classifier.h"
#include "protocol/test_state.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plorn;

namespace {

// Takes ints so that values above 0x7F can be listed; the cast keeps their bit pattern, where a
// braced list of char would reject them as narrowing.
QByteArray bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(static_cast<char>(v));
  return out;
}

// Everything but bytes 2 and 3 is zero, so those two alone decide how the 16-byte chunk is
// classified.
QByteArray frame16(int b2, int b3) {
  QByteArray f(16, '\0');
  f[2] = static_cast<char>(b2);
  f[3] = static_cast<char>(b3);
  return f;
}

// The 18-byte counterpart; byte 3 matters only to the case showing that a mode letter there does
// not make an echo.
QByteArray frame18(int b2, int b3 = 0) {
  QByteArray f(18, '\0');
  f[2] = static_cast<char>(b2);
  f[3] = static_cast<char>(b3);
  return f;
}

}  // namespace

// At 16 bytes a mode letter in byte 3 wins over the key in byte 2. In a result byte 3 is the year,
// so 65, the code of 'A', turns a result into an echo. The cases with 0, 2, 15, 17 and 32 bytes
// are Unknown: a chunk is neither split nor searched for a frame.
TEST(ReplyClassifier, ChunksByLengthAndKeyByteInTheDispatchOrder) {
  struct Case {
    QByteArray chunk;
    ReplyKind kind;
  };
  const std::vector<Case> cases = {
      {bytes({0x55}), ReplyKind::Connected},
      {bytes({0x00}), ReplyKind::StoreEmpty},
      {"M", ReplyKind::ParametersAccepted},
      {"A", ReplyKind::ParametersAccepted},
      {"O", ReplyKind::ParametersAccepted},
      {"R", ReplyKind::HighVoltageOn},
      {"G", ReplyKind::HighVoltageOff},
      {"Y", ReplyKind::ThreeQuarterU},
      {"x", ReplyKind::BackToMenu},
      {"X", ReplyKind::Unknown},  // 'X' is a command, never a reply
      {"b", ReplyKind::BackToPanel},
      {"s", ReplyKind::StoredInInstrument},
      {"g", ReplyKind::Unknown},
      {bytes({0xAA}), ReplyKind::Unknown},
      {"xx", ReplyKind::Unknown},  // two replies merged into one chunk
      {QByteArray(), ReplyKind::Unknown},
      {frame16(0x0B, 0), ReplyKind::Status},
      {frame16(0xBB, 10), ReplyKind::Result},
      {frame16(0x0B, 'M'), ReplyKind::ParameterEcho},
      {frame16(0xBB, 'A'), ReplyKind::ParameterEcho},  // a result of 2065 reads as an echo
      {frame16(0xBB, 77), ReplyKind::ParameterEcho},   // ... and of 2077 ('M')
      {frame16(0x0B, 'O'), ReplyKind::ParameterEcho},
      {frame16(0x0E, 0), ReplyKind::Unknown},
      {frame16(0x0D, 0), ReplyKind::Unknown},
      {frame18(0x0E), ReplyKind::StatusTime},
      {frame18(0x0D), ReplyKind::Record},
      {frame18(0x0E, 'M'), ReplyKind::StatusTime},  // the echo test is for 16 bytes only
      {frame18(0x0B), ReplyKind::Unknown},
      {frame18(0xBB), ReplyKind::Unknown},
      {QByteArray(15, '\x0B'), ReplyKind::Unknown},
      {frame16(0x0B, 0) + bytes({0x55}), ReplyKind::Unknown},  // 17: a frame with a stray byte
      {frame16(0x0B, 0) + frame16(0x0B, 0), ReplyKind::Unknown},
      {frame18(0x0D).left(17), ReplyKind::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classifyReply(c.chunk), c.kind)
        << c.chunk.toHex(' ').toStdString() << " taken for " << replyKindName(classifyReply(c.chunk));
}

TEST(Frames, WordsAreLowByteFirstAndTextsFollowTheDisplayRules) {
  const QByteArray f = bytes({0x7D, 0x00, 0x2C, 0x01, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F});
  // 7D 00 is 0x007D, 125, and 2C 01 is 0x012C, 300.
  EXPECT_EQ(wordAt(f, 0), 125);
  EXPECT_EQ(wordAt(f, 2), 300);
  EXPECT_EQ(wordAt(f, 4), 65535);
  EXPECT_EQ(wordAt(f, 9), 0x7F);  // the byte past the end reads 0
  struct T {
    int v;
    const char* tenths;
    const char* fixed;
  };
  // The two forms differ for whole numbers: 120 is "12" in the first and "12.0" in the second,
  // which keeps its decimal.
  for (const T& t : {T{125, "12.5", "12.5"}, T{120, "12", "12.0"}, T{3, "0.3", "0.3"},
                     T{0, "0", "0.0"}, T{65535, "6553.5", "6553.5"}, T{10, "1", "1.0"}}) {
    EXPECT_EQ(tenthsText(t.v), QString::fromLatin1(t.tenths)) << t.v;
    EXPECT_EQ(tenthsFixedText(t.v), QString::fromLatin1(t.fixed)) << t.v;
  }
  struct S {
    uint16_t v;
    const char* text;
  };
  // From 0x8000 upward 65536 is subtracted: 0x8001 is 32769, which gives -32767.
  for (const S& s : {S{0xFFFF, "-1"}, S{0x8000, "-32768"}, S{0x7FFF, "32767"}, S{0, "0"},
                     S{300, "300"}, S{0x8001, "-32767"}})
    EXPECT_EQ(signedText(s.v), QString::fromLatin1(s.text)) << s.v;
  // The same word that signedText() shows as -1.
  EXPECT_EQ(unsignedText(0xFFFF), "65535");
}

TEST(Frames, ParameterFrameHasItsFixedBytesAndLittleEndianFields) {
  ParameterValues v;
  v.mode = TestMode::Arrester;
  v.stage = 2;
  v.fields = {125, 1000, 60, 30};
  const QByteArray f = buildParameterFrame(v);
  // Byte 3 is the mode letter, 4f for 'O', and byte 5 the stage. Four words follow from byte 6: 7d
  // 00 is 125, e8 03 is 1000, 3c 00 is 60 and 1e 00 is 30.
  EXPECT_EQ(f.toHex(' '), QByteArray("a4 01 0b 4f 53 02 7d 00 e8 03 3c 00 1e 00 00 fe"));
  // The instrument's echo of that frame decodes to the same values.
  const ParameterEcho e = decodeParameterEcho(f);
  EXPECT_EQ(e.mode, TestMode::Arrester);
  EXPECT_EQ(e.stage, 2);
  EXPECT_EQ(e.fields, v.fields);
  // Byte 2 holds 0x0B, as in a 16-byte status frame; the letter in byte 3 is what makes this an
  // echo.
  EXPECT_EQ(classifyReply(f), ReplyKind::ParameterEcho);
}

// Encodes each kind of instrument frame and decodes it again, so the two directions have to agree
// on every field compared here.
TEST(Frames, InstrumentFramesRoundTrip) {
  StatusFrame s;
  // Selects the 18-byte form, which the size check and the StatusTime kind below depend on.
  s.withTime = true;
  s.protection = 2;
  s.state = 6;
  s.voltage = 125;
  s.totalCurrent = 300;
  s.objectCurrent = 0xFFFF;
  s.time = 60;
  // Has to read back equal to kNoSecondCurrent.
  s.secondCurrent = 0x0F0F;
  const QByteArray sf = encodeStatusFrame(s);
  ASSERT_EQ(sf.size(), 18);
  EXPECT_EQ(classifyReply(sf), ReplyKind::StatusTime);
  const StatusFrame d = decodeStatusFrame(sf);
  EXPECT_TRUE(d.withTime);
  EXPECT_EQ(d.protection, 2);
  EXPECT_EQ(d.state, 6);
  EXPECT_EQ(d.objectCurrent, 0xFFFF);
  EXPECT_EQ(d.secondCurrent, kNoSecondCurrent);

  ResultFrame r{{10, 8, 18, 14, 5}, 125, 300, 60};
  const QByteArray rf = encodeResultFrame(r);
  // Skips the first two bytes, then shows the key bb, the date 10, 8, 18, 14, 5 as one byte each,
  // and the words 125, 300 and 60 low byte first.
  EXPECT_EQ(rf.mid(2, 12).toHex(' '), QByteArray("bb 0a 08 12 0e 05 7d 00 2c 01 3c 00"));
  EXPECT_EQ(decodeResultFrame(rf).value2, 300);

  RecordFrame rec{7, 2, {10, 8, 18, 14, 5}, 125, 94, 0xFFFF};
  const QByteArray recf = encodeRecordFrame(rec);
  EXPECT_EQ(classifyReply(recf), ReplyKind::Record);
  const RecordFrame rd = decodeRecordFrame(recf);
  EXPECT_EQ(rd.number, 7);
  EXPECT_EQ(rd.mode, 2);
  EXPECT_EQ(rd.date.minute, 5);
  // The decoder hands back the raw word; whether it is shown as 65535 or -1 is up to the text
  // functions.
  EXPECT_EQ(rd.value3, 0xFFFF);
}

TEST(ParameterInput, ScalesDecimalsInSinglePrecisionAndTakesIntegersAsTheyStand) {
  struct Case {
    const char* text;
    bool ok;
    int tenths;
  };
  // 6553.5 gives 65535, the largest value a 16-bit field holds, and 6553.6 would need 65536. Even
  // -0.05 is refused, though it is only half a tenth below zero. 1e40 is beyond the range of a
  // float.
  for (const Case& c : {Case{"12.5", true, 125}, Case{"0.3", true, 3}, Case{"2.3", true, 23},
                        Case{"0.7", true, 7}, Case{" 60 ", true, 600}, Case{"6553.5", true, 65535},
                        Case{"6553.6", false, 0}, Case{"1e2", true, 1000}, Case{"-1", false, 0},
                        Case{"-0.05", false, 0}, Case{"abc", false, 0}, Case{"", false, 0},
                        Case{"1,5", false, 0}, Case{"inf", false, 0}, Case{"nan", false, 0},
                        Case{"0x10", false, 0}, Case{"1e40", false, 0}}) {
    float kv = 0;
    int tenths = -1;
    // A text that fails to parse is never scaled, so tenths keeps its -1. The table checks the two
    // steps together and does not tell which one refused.
    const bool ok = parseDecimalText(QString::fromLatin1(c.text), &kv) && scaleTenths(kv, &tenths);
    EXPECT_EQ(ok, c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(tenths, c.tenths) << c.text;
    }
  }
  qint64 n = 0;
  EXPECT_TRUE(parseIntegerText("1000", &n));
  EXPECT_EQ(n, 1000);
  // Negative numbers parse, so that checkParameters() can report them as out of range and not as
  // badly written.
  EXPECT_TRUE(parseIntegerText("-5", &n));
  EXPECT_FALSE(parseIntegerText("1000.5", &n));
  // Refused although a qint64 could hold it.
  EXPECT_FALSE(parseIntegerText("99999999999", &n));
  EXPECT_FALSE(parseIntegerText("", &n));
}

TEST(ParameterInput, ChecksInInputOrderWithTheFormsMessages) {
  // badField is the index of the text, 0 to 3, or 4 for the stage choice. reset is true for a text
  // that is not a number of the wanted kind, and false for a missing stage or a value out of
  // range.
  struct Case {
    TestMode mode;
    int stage;
    QStringList texts;
    int badField;
    const char* message;
    bool reset;
  };
  // When several texts are bad the first in input order is reported, as in the second row, where
  // field 1 hides fields 2 and 3. Manual and Automatic take two decimals and then two integers;
  // Arrester takes one decimal and three integers, so 1000.5 fails there in field 1.
  const std::vector<Case> cases = {
      {TestMode::Manual, 0, {"abc", "x", "x", "x"}, 0, "“试验电压”不是小数，请重新输入！", true},
      {TestMode::Manual, 0, {"12.5", "x", "x", "x"}, 1, "“过压整定”不是小数，请重新输入！", true},
      {TestMode::Automatic, 1, {"12.5", "14", "1.5", "x"}, 2, "“限定电流”不是整数，请重新输入！", true},
      {TestMode::Automatic, 1, {"12.5", "14", "300", "6e1"}, 3, "“加压时间”不是整数，请重新输入！", true},
      {TestMode::Arrester, 0, {"q", "1000", "60", "30"}, 0, "“过压整定”不是小数，请重新输入！", true},
      {TestMode::Arrester, 0, {"40", "1000.5", "60", "30"}, 1, "“限定电流”不是整数，请重新输入！", true},
      {TestMode::Arrester, 0, {"40", "1000", "z", "30"}, 2, "“加压时间”不是整数，请重新输入！", true},
      {TestMode::Arrester, 0, {"40", "1000", "60", ""}, 3, "“0.75%时间”不是整数，请重新输入！", true},
      {TestMode::Manual, -1, {"12.5", "14", "300", "60"}, 4, "请选择“倍压节数”！", false},
      {TestMode::Manual, 0, {"6553.6", "14", "300", "60"}, 0, "“试验电压”超出范围(0～6553.5)，请重新输入！", false},
      {TestMode::Manual, 0, {"-3", "14", "300", "60"}, 0, "“试验电压”超出范围(0～6553.5)，请重新输入！", false},
      {TestMode::Manual, 0, {"12", "14", "65536", "60"}, 2, "“限定电流”超出范围(0～65535)，请重新输入！", false},
      {TestMode::Arrester, 0, {"40", "-1", "60", "30"}, 1, "“限定电流”超出范围(0～65535)，请重新输入！", false},
  };
  for (const Case& c : cases) {
    const ParameterCheck r = checkParameters(c.mode, c.stage, c.texts);
    EXPECT_FALSE(r.ok) << c.texts.join('|').toStdString();
    EXPECT_EQ(r.badField, c.badField) << c.texts.join('|').toStdString();
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    EXPECT_EQ(r.resetField, c.reset);
  }
  // The text put back into a reset field depends on the mode as well.
  EXPECT_EQ(parameterLayout(TestMode::Arrester).fields[0].resetText, "0000.0");
  EXPECT_EQ(parameterLayout(TestMode::Manual).fields[0].resetText, "0.0");
}

TEST(ParameterInput, GoodTextsGiveTheFrameValuesAndTheProgressDivisors) {
  ParameterCheck m = checkParameters(TestMode::Manual, 3, {"12.5", "14.0", "300", "60"});
  ASSERT_TRUE(m.ok);
  // The decimals are scaled by ten, 12.5 to 125 and 14.0 to 140, while the integers go in
  // unchanged.
  EXPECT_EQ(m.values.fields, (std::array<uint16_t, 4>{125, 140, 300, 60}));
  EXPECT_EQ(m.values.stage, 3);
  EXPECT_EQ(m.setVoltageTenths, 125);
  // The divisors that computeProgress() takes are given out here too; for Manual the current limit
  // is field 2.
  EXPECT_EQ(m.currentLimit, 300);
  EXPECT_EQ(buildParameterFrame(m.values).toHex(' '),
            QByteArray("a4 01 0b 4d 53 03 7d 00 8c 00 2c 01 3c 00 00 fe"));

  ParameterCheck o = checkParameters(TestMode::Arrester, 0, {"40", "1000", "60", "30"});
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.values.fields, (std::array<uint16_t, 4>{400, 1000, 60, 30}));  // 1000 uA not x10
  // For Arrester the current limit is field 1, so 1000 is expected here and not the 60 in field 2.
  EXPECT_EQ(o.currentLimit, 1000);
  EXPECT_EQ(o.setVoltageTenths, 400);
}

// The same code can differ by mode in text, lamps and presence: 5 and 9 have no entry for
// Automatic, 7 and 8 none for Arrester, and 12 exists for Arrester alone. The measured voltage is
// taken only in state 6, and there for Manual and Arrester but not Automatic.
TEST(TestState, StateTextsAndLampsPerMode) {
  using P = LampPattern;
  struct Case {
    TestMode mode;
    int code;
    const char* text;  // nullptr: no entry
    P lamps;
    bool takes;
  };
  const TestMode M = TestMode::Manual, A = TestMode::Automatic, O = TestMode::Arrester;
  const std::vector<Case> cases = {
      {M, 0, "当前状态：高压断,可以进行试验", P::Off, false},
      {A, 0, "当前状态：高压断,可以进行试验", P::Off, false},
      {O, 0, "当前状态：高压断,可以进行试验", P::Off, false},
      {M, 3, "当前状态：高压通,可以进行试验", P::On, false},
      {A, 3, "当前状态：高压通,正在升压", P::On, false},
      {O, 3, "当前状态：高压通,正在升压", P::On, false},
      {M, 5, "当前状态：高压通,正在自动降压到0.75U", P::Low, false},
      {A, 5, nullptr, P::Off, false},
      {O, 5, "当前状态：高压通,正在自动降压到0.75U", P::Low, false},
      {M, 6, "当前状态：高压通,电压达到试验电压,正在倒计时", P::On, true},
      {A, 6, "当前状态：高压通,电压达到试验电压,正在倒计时", P::On, false},
      {O, 6, "当前状态：高压通,电流(1mA),正在倒计时", P::On, true},
      {M, 7, "当前状态：高压通,倒计时结束,正在自动降压", P::On, false},
      {A, 7, "当前状态：高压通,倒计时结束,正在自动降压", P::On, false},
      {O, 7, nullptr, P::Off, false},
      {M, 8, "当前状态：高压通,正在降压", P::On, false},
      {A, 8, "当前状态：高压通,正在自动降压", P::On, false},
      {O, 8, nullptr, P::Off, false},
      {M, 9, "当前状态：高压通,自动降到0.75U,正在倒计时", P::Low, false},
      {A, 9, nullptr, P::Off, false},
      {O, 9, "当前状态：高压通,降到0.75U,正在倒计时", P::Low, false},
      {M, 12, nullptr, P::Off, false},
      {A, 12, nullptr, P::Off, false},
      {O, 12, "当前状态：高压通,倒计时结束,正在自动降压", P::Low, false},
      {M, 1, nullptr, P::Off, false},
      {O, 255, nullptr, P::Off, false},
      {TestMode::None, 0, nullptr, P::Off, false},
  };
  for (const Case& c : cases) {
    const auto row = stateRow(c.mode, c.code);
    // An ASSERT, because the checks below dereference the row; a mismatch ends the whole test, not
    // just this case.
    ASSERT_EQ(row.has_value(), c.text != nullptr) << int(c.mode) << " " << c.code;
    if (!row) continue;
    EXPECT_EQ(row->text, QString::fromUtf8(c.text));
    EXPECT_EQ(row->lamps, c.lamps) << int(c.mode) << " " << c.code;
    EXPECT_EQ(row->takesMeasuredVoltage, c.takes) << int(c.mode) << " " << c.code;
  }
  const LampColors low = lampColors(P::Low);
  EXPECT_EQ(low.shape1, LampColor::Yellow);
  EXPECT_EQ(low.shape2, LampColor::Red);
  EXPECT_EQ(lampColors(P::Off).shape3, LampColor::Green);
}

// The number of dots differs from text to text, so each is compared in full. The codes on either
// side of 1 to 4 give an empty text.
TEST(TestState, ProtectionTextsKeepTheirDots) {
  EXPECT_EQ(protectionText(1), QString::fromUtf8("当前状态：仪器低压过压保护........"));
  EXPECT_EQ(protectionText(2), QString::fromUtf8("当前状态：仪器低压过流保护....."));
  EXPECT_EQ(protectionText(3), QString::fromUtf8("当前状态：仪器高压压过压保护......."));
  EXPECT_EQ(protectionText(4), QString::fromUtf8("当前状态：仪器高压压过流保护........."));
  EXPECT_TRUE(protectionText(0).isEmpty());
  EXPECT_TRUE(protectionText(5).isEmpty());
}

// Manual, Automatic and None divide the voltage by the set voltage and truncate. Arrester divides
// the current by its limit in states 3 and 6, and the voltage by the set voltage in state 9.
TEST(TestState, ProgressRules) {
  const TestMode M = TestMode::Manual, A = TestMode::Automatic, O = TestMode::Arrester;
  struct Case {
    TestMode mode;
    int state, v, i, sv, cl;
    int position;
    const char* label;
  };
  // For Arrester the bar and the label round differently: 995 of 1000 is 99.5, which puts the bar
  // at 99 and the label at 100%. For the other modes 62 of 125 is 49.6 and both show 49. Labels
  // end in two spaces, which the comparison includes.
  const std::vector<Case> cases = {
      {M, 3, 125, 0, 125, 300, 100, "100%  "},  // measured = set: exactly 100
      {M, 3, 94, 0, 125, 300, 75, "75%  "},
      {M, 3, 130, 0, 125, 300, 100, "104%  "},  // the bar stops at 100, the text does not
      {A, 3, 62, 0, 125, 300, 49, "49%  "},     // 49.6 truncated
      {TestMode::None, 3, 62, 0, 125, 300, 49, "49%  "},
      {M, 3, 50, 0, 0, 300, 0, "0%  "},         // a zero set voltage shows 0
      {O, 3, 100, 333, 400, 1000, 33, "33%  "},  // by the current, 33.3
      {O, 6, 100, 995, 400, 1000, 99, "100%  "},  // 99.5 rounds half up
      {O, 6, 100, 1200, 400, 1000, 100, "120%  "},
      {O, 3, 100, 50, 400, 0, 0, "0%  "},       // a zero current limit shows 0
      {O, 9, 300, 0, 400, 1000, 75, "75%  "},   // by the voltage
      {O, 9, 301, 0, 400, 1000, 75, "75%  "},   // 75.25
      {O, 9, 302, 0, 400, 1000, 75, "76%  "},   // 75.5 rounds half up
      {O, 9, 500, 0, 400, 1000, 100, "125%  "},
  };
  for (const Case& c : cases) {
    const Progress p = computeProgress(c.mode, c.state, c.v, c.i, c.sv, c.cl);
    EXPECT_EQ(p.position, c.position) << c.v << "/" << c.sv << " " << c.i << "/" << c.cl;
    EXPECT_EQ(p.label, QString::fromLatin1(c.label)) << c.v << "/" << c.sv << " " << c.i << "/" << c.cl;
  }
}
