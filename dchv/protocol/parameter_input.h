// The operator's four parameter texts of one mode, checked and turned into
// the values of the parameter frame. A decimal field (kV) is read as a
// single-precision number, multiplied by 10 in single precision and
// truncated toward zero; an integer field is sent as it stands. A value that
// does not fit the frame's 16 bits (or is negative) is refused, never sent
// modulo 65536: these are settings of a high-voltage generator.
#pragma once

#include "protocol/frames.h"

#include <QString>
#include <QStringList>

#include <array>

namespace plorn {

struct ParameterField {
  QString name;       // "试验电压", used in the messages
  bool decimal = false;
  QString resetText;  // written into the field when its text is not a number
};

// The four fields of the mode's form, in input order, and which of them is
// the current (the divisor of the current progress).
struct ParameterLayout {
  TestMode mode = TestMode::None;
  std::array<ParameterField, 4> fields;
  int currentField = 2;  // index of the current input
};
const ParameterLayout& parameterLayout(TestMode mode);

struct ParameterCheck {
  bool ok = false;
  int badField = -1;     // 0..3 the input that failed; 4 the stage choice
  QString message;       // the box text when not ok
  bool resetField = false;  // put the layout's reset text into the bad input
  ParameterValues values;
  int setVoltageTenths = 0;  // MaskEdit1 in tenths of kV, as sent
  int currentLimit = 0;      // uA (arrester: the test current)
};

// texts: MaskEdit1..MaskEdit4; stage: the selected index, -1 when none.
ParameterCheck checkParameters(TestMode mode, int stage, const QStringList& texts);

// The conversions on their own, for the tests.
bool parseDecimalText(const QString& text, float* out);
bool parseIntegerText(const QString& text, qint64* out);
// float(text) * 10.0f truncated toward zero; false when not in 0..65535.
bool scaleTenths(float kv, int* out);

}  // namespace plorn
