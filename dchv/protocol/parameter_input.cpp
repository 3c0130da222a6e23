/*
 * Checks the operator's four texts against the layout of the test mode and produces the numbers
 * for buildParameterFrame. checkParameters takes the stage first, then the fields in input order,
 * and stops at the first failure. Decimal texts pass through parseDecimalText and scaleTenths,
 * integer texts through parseIntegerText and a range test, so each value fits 16 bits before it is
 * stored.
 */
#include "protocol/parameter_input.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace plorn {
namespace {

ParameterLayout makeLayout(TestMode mode) {
  ParameterLayout l;
  l.mode = mode;
  if (mode == TestMode::Arrester) {
    l.fields = {ParameterField{QStringLiteral("过压整定"), true, QStringLiteral("0000.0")},
                ParameterField{QStringLiteral("限定电流"), false, QStringLiteral("0")},
                ParameterField{QStringLiteral("加压时间"), false, QStringLiteral("0")},
                ParameterField{QStringLiteral("0.75%时间"), false, QStringLiteral("0")}};
    // The arrester form has no test voltage field, so the current moves up from index 2 to 1.
    l.currentField = 1;
  } else {
    l.fields = {ParameterField{QStringLiteral("试验电压"), true, QStringLiteral("0.0")},
                ParameterField{QStringLiteral("过压整定"), true, QStringLiteral("0.0")},
                ParameterField{QStringLiteral("限定电流"), false, QStringLiteral("0")},
                ParameterField{QStringLiteral("加压时间"), false, QStringLiteral("0")}};
    l.currentField = 2;
  }
  return l;
}

// strtod follows the process locale; where the decimal sign is a comma it would stop at the "12"
// of "12.5". The locale object is made once and kept for the whole run.
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

const ParameterLayout& parameterLayout(TestMode mode) {
  static const ParameterLayout manual = makeLayout(TestMode::Manual);
  static const ParameterLayout automatic = makeLayout(TestMode::Automatic);
  static const ParameterLayout arrester = makeLayout(TestMode::Arrester);
  switch (mode) {
    case TestMode::Automatic: return automatic;
    case TestMode::Arrester: return arrester;
    // TestMode::None also gets the manual layout.
    default: return manual;
  }
}

bool parseDecimalText(const QString& text, float* out) {
  // The pattern must cover the whole text because strtod alone would also take "inf", "nan", hex
  // numbers or a number with trailing letters. "12.", ".5" and "1e3" pass; "." and "12a" do not.
  static const QRegularExpression re(
      QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  const QString t = text.trimmed();
  if (!re.match(t).hasMatch()) return false;
  const QByteArray b = t.toLatin1();
  const double d = strtod_l(b.constData(), nullptr, cLocale());
  // Rejects what a float cannot hold, such as 1e39, before the narrowing cast.
  if (!std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
  *out = static_cast<float>(d);
  return true;
}

bool parseIntegerText(const QString& text, qint64* out) {
  // A minus sign is let through so that "-5" is reported as out of range, not as no integer.
  static const QRegularExpression re(QStringLiteral("^[+-]?\\d{1,10}$"));
  const QString t = text.trimmed();
  if (!re.match(t).hasMatch()) return false;
  bool ok = false;
  const qint64 v = t.toLongLong(&ok);
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  *out = v;
  return true;
}

bool scaleTenths(float kv, int* out) {
  // volatile forces the product to be rounded to float. 0.7f is slightly below 0.7: in single
  // precision the product rounds to 7, but kept in wider precision it would be 6.9999999 and
  // truncate to 6.
  volatile float scaled = kv * 10.0f;  // single precision, as the instrument expects
  const float s = scaled;
  // The negated comparisons also refuse NaN. 6553.5 gives 65535 and passes; -0.01 is refused
  // instead of being truncated to 0.
  if (!(s >= 0.0f) || !(s < 65536.0f)) return false;
  const int v = static_cast<int>(std::trunc(s));
  if (v < 0) return false;
  *out = v;
  return true;
}

ParameterCheck checkParameters(TestMode mode, int stage, const QStringList& texts) {
  const ParameterLayout& l = parameterLayout(mode);
  ParameterCheck c;
  c.values.mode = mode;
  if (stage < 0 || stage > 3) {
    c.badField = 4;
    c.message = QStringLiteral("请选择“倍压节数”！");
    return c;
  }
  c.values.stage = stage;
  for (int i = 0; i < 4; ++i) {
    const ParameterField& f = l.fields[static_cast<size_t>(i)];
    // value(i) gives an empty text when the list is too short, which then fails as not a number.
    const QString text = texts.value(i);
    int value = 0;
    if (f.decimal) {
      float kv = 0;
      if (!parseDecimalText(text, &kv)) {
        c.badField = i;
        c.message = QStringLiteral("“%1”不是小数，请重新输入！").arg(f.name);
        c.resetField = true;
        return c;
      }
      if (!scaleTenths(kv, &value)) {
        c.badField = i;
        c.message = QStringLiteral("“%1”超出范围(0～6553.5)，请重新输入！").arg(f.name);
        return c;
      }
    } else {
      qint64 n = 0;
      if (!parseIntegerText(text, &n)) {
        c.badField = i;
        c.message = QStringLiteral("“%1”不是整数，请重新输入！").arg(f.name);
        c.resetField = true;
        return c;
      }
      // Must precede the cast to uint16_t below, which would turn 65536 into 0.
      if (n < 0 || n > 65535) {
        c.badField = i;
        c.message = QStringLiteral("“%1”超出范围(0～65535)，请重新输入！").arg(f.name);
        return c;
      }
      value = static_cast<int>(n);
    }
    c.values.fields[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
  }
  // Field 0 is the test voltage in manual and automatic mode, but the overvoltage setting in
  // arrester mode.
  c.setVoltageTenths = c.values.fields[0];
  c.currentLimit = c.values.fields[static_cast<size_t>(l.currentField)];
  // Set only after all four fields pass; on an early return values may be partly filled.
  c.ok = true;
  return c;
}

}  // namespace plorn
